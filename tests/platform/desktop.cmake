find_package(Qt6 6.4 REQUIRED COMPONENTS Widgets DBus)
orlune_add_test(tst_traymenu SOURCES tst_traymenu.cpp LIBS orlune_platform)
orlune_add_test(tst_notifier SOURCES tst_notifier.cpp LIBS orlune_platform
    WRAPPER ${PROJECT_SOURCE_DIR}/scripts/lib/with-notification-server)
orlune_add_test(tst_schemeregistration SOURCES tst_schemeregistration.cpp LIBS orlune_platform)
target_compile_definitions(tst_schemeregistration PRIVATE ORLUNE_BUILD_DIR="${PROJECT_BINARY_DIR}")
