// The baseline: a minimal Qt Quick program that shows one window of the same size with a line
// of text, and exits at its first frame.
#include "FirstFrame.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\n"
        "Window {\n"
        "    width: 520; height: 800; color: '#050505'\n"
        "    Text { x: 64; y: 16; text: 'orlune'; color: 'white'; font.pixelSize: 15 }\n"
        "}\n",
        QUrl(QStringLiteral("qrc:/baseline/Main.qml")));
    auto* window = qobject_cast<QQuickWindow*>(component.create());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    FirstFrame::reportOn(window);
    window->show();
    return QGuiApplication::exec();
}
