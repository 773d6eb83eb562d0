#pragma once

#include "OrluneScreens.h"
#include "TodayClient.h"

#include <functional>
#include <memory>

// The Today tab's registration with the main window.
namespace TodayScreen {

using ClientFactory = std::function<std::shared_ptr<TodayClient>()>;

// The screen: its QML and a factory whose view-model starts loading as it is created (the
// screen appears then). `client` gives each new screen its service client; the real service by
// default.
OrluneScreens::Screen screen(ClientFactory client = {});

} // namespace TodayScreen
