#pragma once

#include <QString>

class QQmlEngine;

// Makes the QML module Orlune.Kit importable.
namespace OrluneKit {

// The import path under which the app's QML modules live.
QString importPath();

// Registers the kit's types (once per process) and adds importPath() to the engine. GUI thread
// only.
void prepareEngine(QQmlEngine* engine);

} // namespace OrluneKit
