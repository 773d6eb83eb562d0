// The entry point of the sign-in module, found by name when the tray process loads it.
#include "DesktopSignIn.h"
#include "ModuleFile.h"

ORLUNE_MODULE_BUILD(ORLUNE_BUILD_IDENTITY);

extern "C" {

__attribute__((visibility("default"))) AppSignInWindow* orlune_create_sign_in() {
    return new DesktopSignIn;
}

} // extern "C"
