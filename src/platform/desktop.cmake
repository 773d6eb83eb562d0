find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets DBus)
target_sources(orlune_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FreedesktopNotifier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SchemeRegistration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayHostWatcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayPresence.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayStatusItem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowSystem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Workspace.cpp
)
target_link_libraries(orlune_platform PUBLIC Qt6::Gui Qt6::Widgets Qt6::DBus)
# Watching for an XEmbed tray host that starts after the app.
find_library(ORLUNE_XCB_LIBRARY xcb REQUIRED)
target_link_libraries(orlune_platform PRIVATE ${ORLUNE_XCB_LIBRARY})
