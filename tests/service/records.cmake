foreach(record jsonread threadmoment provenancestep threadonboardingstatus todaypayload knowspayload
               syncstatusline)
    orlune_add_test(tst_${record} SOURCES tst_${record}.cpp LIBS orlune_service)
endforeach()
