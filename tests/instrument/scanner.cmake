set(scanner_test_support ${CMAKE_CURRENT_LIST_DIR}/scannertestsupport.h
                         ${CMAKE_CURRENT_LIST_DIR}/drivertestsupport.h
                         ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h)
ravik_add_test(tst_scannerswitching ${CMAKE_CURRENT_LIST_DIR}/tst_scannerswitching.cpp
               ${scanner_test_support} LIBS ravik_core)
ravik_add_test(tst_scannermeasurement ${CMAKE_CURRENT_LIST_DIR}/tst_scannermeasurement.cpp
               ${scanner_test_support} LIBS ravik_core)
ravik_add_test(tst_scannerstartinput ${CMAKE_CURRENT_LIST_DIR}/tst_scannerstartinput.cpp
               ${scanner_test_support} LIBS ravik_core)
ravik_add_test(tst_scannerpass ${CMAKE_CURRENT_LIST_DIR}/tst_scannerpass.cpp
               ${scanner_test_support} ${CMAKE_SOURCE_DIR}/tests/run/runharness.h LIBS ravik_core)
