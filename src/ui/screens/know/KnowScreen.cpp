#include "KnowScreen.h"

#include "NativeKnowView.h"

// Generated with the Orlune.Know QML module. Registered by hand, as Orlune.Main is, so the static
// library's types are linked in and the engine looks for no plugin.
void qml_register_types_Orlune_Know();

namespace KnowScreen {

OrluneScreens::Screen screen(ClientFactory client) {
    static const bool registered = [] {
        qml_register_types_Orlune_Know();
        return true;
    }();
    Q_UNUSED(registered);
    if (!client) {
        client = [] { return std::make_shared<ServiceKnowClient>(); };
    }
    return {QUrl(QStringLiteral("qrc:/orlune/Orlune/Know/KnowScreen.qml")),
            [client](ScreenClock& clock, QObject* parent) -> QObject* {
                auto* view = new NativeKnowView(client(), clock, parent);
                view->loadKnows();
                return view;
            }};
}

} // namespace KnowScreen
