// The entry point of the windows module, found by name when the tray process loads it.
#include "AppScreens.h"
#include "DesktopWindows.h"
#include "ModuleFile.h"

ORLUNE_MODULE_BUILD(ORLUNE_BUILD_IDENTITY);

extern "C" {

__attribute__((visibility("default"))) AppMainWindows*
orlune_create_windows(const AppWindows::Host* host) {
    static const bool registered = [] {
        AppScreens::registerAll();
        return true;
    }();
    Q_UNUSED(registered);
    return new DesktopWindows(*host);
}

} // extern "C"
