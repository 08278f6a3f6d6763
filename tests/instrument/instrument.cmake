set(driver_test_support ${CMAKE_CURRENT_LIST_DIR}/drivertestsupport.h
                        ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h)
ravik_add_test(tst_engineeringvalues ${CMAKE_CURRENT_LIST_DIR}/tst_engineeringvalues.cpp
               LIBS ravik_core)
ravik_add_test(tst_limitevaluation ${CMAKE_CURRENT_LIST_DIR}/tst_limitevaluation.cpp
               ${driver_test_support} LIBS ravik_core)
ravik_add_test(tst_settingcommand ${CMAKE_CURRENT_LIST_DIR}/tst_settingcommand.cpp
               LIBS ravik_core)
ravik_add_test(tst_driver7180 ${CMAKE_CURRENT_LIST_DIR}/tst_driver7180.cpp
               ${driver_test_support} LIBS ravik_core)
ravik_add_test(tst_settingscache ${CMAKE_CURRENT_LIST_DIR}/tst_settingscache.cpp
               ${driver_test_support} LIBS ravik_core)
ravik_add_test(tst_stepmeasurement ${CMAKE_CURRENT_LIST_DIR}/tst_stepmeasurement.cpp
               ${driver_test_support} LIBS ravik_core)
