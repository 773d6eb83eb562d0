#include "ConnectSheet.h"

#include "LocalConnectProbe.h"
#include "OrluneScreens.h"
#include "Workspace.h"

// Generated with the Orlune.Connect QML module. Registered by hand, as Orlune.Main is, so the
// static library's types are linked in and the engine looks for no plugin.
void qml_register_types_Orlune_Connect();

namespace ConnectSheet {

namespace {

ConnectEnvironment& registered() {
    static ConnectEnvironment environment;
    return environment;
}

} // namespace

void install(ConnectEnvironment environment) {
    static const bool types = [] {
        qml_register_types_Orlune_Connect();
        return true;
    }();
    Q_UNUSED(types);
    if (!environment.probe) {
        environment.probe = std::make_shared<LocalConnectProbe>();
    }
    if (!environment.client) {
        environment.client = std::make_shared<ServiceConnectClient>();
    }
    if (!environment.openUrl) {
        environment.openUrl = [](const QUrl& url) { return DesktopWorkspace().openUrl(url); };
    }
    registered() = std::move(environment);
    OrluneScreens::setConnectSheet(qml());
}

ConnectEnvironment environment() {
    return registered();
}

QUrl qml() {
    return QUrl(QStringLiteral("qrc:/orlune/Orlune/Connect/ConnectSheet.qml"));
}

} // namespace ConnectSheet
