#include "ReadScreen.h"

#include "FdaChecker.h"
#include "NativeThreadView.h"

// Generated with the Orlune.Read QML module. Registered by hand, as Orlune.Main is, so the static
// library's types are linked in and the engine looks for no plugin.
void qml_register_types_Orlune_Read();

namespace ReadScreen {

OrluneScreens::Screen screen(ClientFactory client, std::shared_ptr<ShareDialogs> shareDialogs) {
    static const bool registered = [] {
        qml_register_types_Orlune_Read();
        return true;
    }();
    Q_UNUSED(registered);
    if (!client) {
        client = [] { return std::make_shared<ServiceReadClient>(); };
    }
    return {QUrl(QStringLiteral("qrc:/orlune/Orlune/Read/ReadScreen.qml")),
            [client, shareDialogs](ScreenClock& clock, QObject* parent) -> QObject* {
                auto* view = new NativeThreadView(client(), clock, FdaChecker::loadPersistedStatus,
                                                  shareDialogs, parent);
                view->start();
                return view;
            }};
}

} // namespace ReadScreen
