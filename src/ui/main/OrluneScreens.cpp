#include "OrluneScreens.h"

#include <QQmlEngine>
#include <array>

// Generated with the Orlune.Main QML module. Registering by hand keeps the static library's types
// linked in and lets the engine skip looking for a plugin.
void qml_register_types_Orlune_Main();

namespace {

struct Registry {
    std::array<QUrl, 3> screens;
    QUrl connectSheet;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

namespace OrluneScreens {

void setScreen(OrluneTab tab, const QUrl& url) {
    registry().screens[OrluneTabs::raw(tab)] = url;
}

QUrl screen(OrluneTab tab) {
    return registry().screens[OrluneTabs::raw(tab)];
}

void setConnectSheet(const QUrl& url) {
    registry().connectSheet = url;
}

QUrl connectSheet() {
    return registry().connectSheet;
}

QString importPath() {
    return QStringLiteral("qrc:/orlune");
}

void prepareEngine(QQmlEngine* engine) {
    static const bool registered = [] {
        qml_register_types_Orlune_Main();
        return true;
    }();
    Q_UNUSED(registered);
    engine->addImportPath(importPath());
}

} // namespace OrluneScreens
