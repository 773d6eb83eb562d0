find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets DBus)
orlune_add_test(tst_traymenu SOURCES tst_traymenu.cpp LIBS orlune_platform_desktop)
orlune_add_test(tst_notifier SOURCES tst_notifier.cpp LIBS orlune_platform_desktop
    WRAPPER ${PROJECT_SOURCE_DIR}/scripts/lib/with-notification-server)
orlune_add_test(tst_windowpresenter SOURCES tst_windowpresenter.cpp LIBS orlune_platform_desktop)
orlune_add_test(tst_schemeregistration SOURCES tst_schemeregistration.cpp LIBS orlune_platform)
target_compile_definitions(tst_schemeregistration PRIVATE ORLUNE_BUILD_DIR="${PROJECT_BINARY_DIR}")
# On an X display of its own (the XEmbed tray needs one, and Qt offers its D-Bus tray only on a
# desktop platform); it starts its own session bus. Qt picks its tray protocol once per process,
# so each kind of host runs in a process of its own.
find_library(ORLUNE_XCB_LIBRARY xcb REQUIRED)
set(xvfb xvfb-run -a -s "-nolisten tcp")
orlune_add_test(tst_trayhost SOURCES tst_trayhost.cpp LIBS orlune_platform_desktop ${ORLUNE_XCB_LIBRARY}
    WRAPPER ${xvfb} ENVIRONMENT QT_QPA_PLATFORM=xcb ORLUNE_TRAY_HOST=sni
    # libxkbcommon-x11 reads the keymap's names with strndup from counted, unterminated buffers,
    # which strict string checks report as an overflow.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=0)
get_test_property(tst_trayhost ENVIRONMENT environment)
list(TRANSFORM environment REPLACE "^ORLUNE_TRAY_HOST=sni$" "ORLUNE_TRAY_HOST=xembed")
add_test(NAME tst_trayhost_xembed COMMAND ${xvfb} $<TARGET_FILE:tst_trayhost>)
set_tests_properties(tst_trayhost_xembed PROPERTIES ENVIRONMENT "${environment}" LABELS platform)
# xvfb-run -a picks a free display by looking, so two started at once may pick the same one.
set_tests_properties(tst_trayhost tst_trayhost_xembed PROPERTIES RESOURCE_LOCK xvfb-run)
