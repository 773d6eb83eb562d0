#include "OrluneKit.h"

#include "OrluneAccessibleItems.h"

#include <QQmlEngine>

// Generated with the Orlune.Kit QML module. Registering by hand keeps the static library's types
// linked in and lets the engine skip looking for a plugin.
void qml_register_types_Orlune_Kit();

namespace OrluneKit {

QString importPath() {
    return QStringLiteral("qrc:/orlune");
}

void prepareEngine(QQmlEngine* engine) {
    static const bool registered = [] {
        qml_register_types_Orlune_Kit();
        OrluneAccessibleItems::install();
        return true;
    }();
    Q_UNUSED(registered);
    engine->addImportPath(importPath());
}

} // namespace OrluneKit
