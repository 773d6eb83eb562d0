find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets DBus)
# The link handler's desktop entry needs no more than QtCore, so it sits with the secret store.
target_sources(orlune_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/SchemeRegistration.cpp)

# Everything that draws or talks to the desktop session: notifications, the tray, the workspace
# and the app's windows. A library of its own, so that the service layer never links QtWidgets.
add_library(orlune_platform_desktop STATIC
    ${CMAKE_CURRENT_LIST_DIR}/FreedesktopNotifier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayHostWatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayPresence.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayStatusItem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowPresenter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowPresenterWidgets.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowSystem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Workspace.cpp
)
target_include_directories(orlune_platform_desktop PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orlune_platform_desktop PUBLIC Qt6::Gui Qt6::Widgets Qt6::DBus)
# Watching for an XEmbed tray host that starts after the app.
find_library(ORLUNE_XCB_LIBRARY xcb REQUIRED)
target_link_libraries(orlune_platform_desktop PRIVATE ${ORLUNE_XCB_LIBRARY})
