set(with_keyring ${PROJECT_SOURCE_DIR}/scripts/lib/with-keyring)

orlune_add_test(tst_libsecretstore SOURCES tst_libsecretstore.cpp LIBS orlune_platform
                WRAPPER ${with_keyring})
orlune_add_test(tst_libsecretunavailable SOURCES tst_libsecretunavailable.cpp
                LIBS orlune_platform
                ENVIRONMENT DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/orlune-test-bus)
orlune_add_test(tst_libsecretnodefault SOURCES tst_libsecretnodefault.cpp LIBS orlune_platform
                WRAPPER ${with_keyring} --no-default-collection)
