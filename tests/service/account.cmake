orlune_add_test(tst_authstore SOURCES tst_authstore.cpp LIBS orlune_service)
orlune_add_test(tst_serviceclient SOURCES tst_serviceclient.cpp LIBS orlune_service)
orlune_add_test(tst_authclient SOURCES tst_authclient.cpp LIBS orlune_service)
orlune_add_test(tst_loginwindow SOURCES tst_loginwindow.cpp LIBS orlune_service)
orlune_add_test(tst_signinkeyring SOURCES tst_signinkeyring.cpp LIBS orlune_service
                WRAPPER ${PROJECT_SOURCE_DIR}/scripts/lib/with-keyring)
