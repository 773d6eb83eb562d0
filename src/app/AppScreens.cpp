#include "AppScreens.h"

#include "ConnectSheet.h"
#include "OrluneScreens.h"
#include "ReadScreen.h"

namespace AppScreens {

void registerAll() {
    // Each tab shows the empty area until its screen is built.
    for (const OrluneTab tab : OrluneTabs::allCases()) {
        OrluneScreens::registerScreen(tab, OrluneScreens::emptyScreen());
    }
    OrluneScreens::registerScreen(OrluneTab::read, ReadScreen::screen());
    ConnectSheet::install();
}

} // namespace AppScreens
