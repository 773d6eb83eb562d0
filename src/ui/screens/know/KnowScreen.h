#pragma once

#include "KnowClient.h"
#include "OrluneScreens.h"

#include <functional>
#include <memory>

// The Know tab's registration with the main window.
namespace KnowScreen {

using ClientFactory = std::function<std::shared_ptr<KnowClient>()>;

// The screen: its QML and a factory whose view-model starts loading as it is created (the
// screen appears then). `client` gives each new screen its service client; the real service by
// default.
OrluneScreens::Screen screen(ClientFactory client = {});

} // namespace KnowScreen
