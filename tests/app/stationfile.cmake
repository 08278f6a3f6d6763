ravik_add_test(tst_stationfile ${CMAKE_CURRENT_LIST_DIR}/tst_stationfile.cpp LIBS ravik_ui)
ravik_add_test(tst_filelimits ${CMAKE_CURRENT_LIST_DIR}/tst_filelimits.cpp LIBS ravik_core)
