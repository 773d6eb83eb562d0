// The floor for a window's memory: a minimal Qt Quick window of the main window's size with one
// text, one button and one text area, drawn with the fonts the app draws with (DejaVu for text,
// Noto Color Emoji for emoji, the Material icon font for icons), on the scene graph the app picks
// (software unless QT_QUICK_BACKEND names another). It stays up until ended.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    QGuiApplication application(argc, argv);
    const int icons = QFontDatabase::addApplicationFont(QStringLiteral(
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
    const QString iconFamily = QFontDatabase::applicationFontFamilies(icons).value(0);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        QStringLiteral("import QtQuick\n"
                       "Window {\n"
                       "    width: 520; height: 800; color: '#050505'; visible: true\n"
                       "    Column {\n"
                       "        x: 64; y: 16; spacing: 12\n"
                       "        Text { text: 'orlune 🌱 today'; color: 'white';\n"
                       "               font.pixelSize: 15 }\n"
                       "        Text { text: '\\uE430'; color: 'white'; font.pixelSize: 24;\n"
                       "               font.family: '%1' }\n"
                       "        Rectangle {\n"
                       "            width: 120; height: 32; radius: 8; color: '#22D3EE'\n"
                       "            Text { anchors.centerIn: parent; text: 'Send' }\n"
                       "            MouseArea { anchors.fill: parent }\n"
                       "        }\n"
                       "        Rectangle {\n"
                       "            width: 380; height: 160; color: '#161618'\n"
                       "            TextEdit { anchors.fill: parent; anchors.margins: 8;\n"
                       "                       color: 'white'; wrapMode: TextEdit.Wrap;\n"
                       "                       text: 'what are you living by?' }\n"
                       "        }\n"
                       "    }\n"
                       "}\n")
            .arg(iconFamily)
            .toUtf8(),
        QUrl(QStringLiteral("qrc:/floor/Main.qml")));
    if (!qobject_cast<QQuickWindow*>(component.create())) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    return QGuiApplication::exec();
}
