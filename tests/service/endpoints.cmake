orlune_add_test(tst_endpoints SOURCES tst_endpoints.cpp LIBS orlune_service)
