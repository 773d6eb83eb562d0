#pragma once

#include "OrluneScreens.h"
#include "ReadClient.h"
#include "ShareDialogs.h"

#include <functional>
#include <memory>

// The Read tab's registration with the main window.
namespace ReadScreen {

using ClientFactory = std::function<std::shared_ptr<ReadClient>()>;

// The screen: its QML and a factory whose view-model starts loading as it is created (the
// screen appears then). `client` gives each new screen its service client; the real service by
// default. "Save image…" asks through `shareDialogs`; the desktop's by default.
OrluneScreens::Screen screen(ClientFactory client = {},
                             std::shared_ptr<ShareDialogs> shareDialogs = {});

} // namespace ReadScreen
