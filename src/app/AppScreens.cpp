#include "AppScreens.h"

#include "ConnectSheet.h"
#include "KnowScreen.h"
#include "OrluneScreens.h"
#include "ReadScreen.h"
#include "TodayScreen.h"

namespace AppScreens {

void registerAll() {
    // Each tab shows the empty area until its screen is built.
    for (const OrluneTab tab : OrluneTabs::allCases()) {
        OrluneScreens::registerScreen(tab, OrluneScreens::emptyScreen());
    }
    OrluneScreens::registerScreen(OrluneTab::today, TodayScreen::screen());
    OrluneScreens::registerScreen(OrluneTab::read, ReadScreen::screen());
    OrluneScreens::registerScreen(OrluneTab::know, KnowScreen::screen());
    ConnectSheet::install();
}

} // namespace AppScreens
