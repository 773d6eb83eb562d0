#include "TodayScreen.h"

#include "NativeTodayView.h"

// Generated with the Orlune.Today QML module. Registered by hand, as Orlune.Main is, so the
// static library's types are linked in and the engine looks for no plugin.
void qml_register_types_Orlune_Today();

namespace TodayScreen {

OrluneScreens::Screen screen(ClientFactory client) {
    static const bool registered = [] {
        qml_register_types_Orlune_Today();
        return true;
    }();
    Q_UNUSED(registered);
    if (!client) {
        client = [] { return std::make_shared<ServiceTodayClient>(); };
    }
    return {QUrl(QStringLiteral("qrc:/orlune/Orlune/Today/TodayScreen.qml")),
            [client](ScreenClock& clock, QObject* parent) -> QObject* {
                auto* view = new NativeTodayView(client(), clock, parent);
                view->start();
                return view;
            }};
}

} // namespace TodayScreen
