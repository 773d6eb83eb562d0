find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Widgets DBus)
target_sources(orlune_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FreedesktopNotifier.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SchemeRegistration.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayStatusItem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Workspace.cpp
)
target_link_libraries(orlune_platform PUBLIC Qt6::Gui Qt6::Widgets Qt6::DBus)
