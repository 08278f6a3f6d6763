set(run_test_support ${CMAKE_CURRENT_LIST_DIR}/runharness.h
                     ${CMAKE_SOURCE_DIR}/tests/instrument/drivertestsupport.h
                     ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h)
ravik_add_test(tst_runcontroller ${CMAKE_CURRENT_LIST_DIR}/tst_runcontroller.cpp
               ${run_test_support} LIBS ravik_ui)
ravik_add_test(tst_datafile ${CMAKE_CURRENT_LIST_DIR}/tst_datafile.cpp
               ${run_test_support} LIBS ravik_core)
# Its memory bound measures the reader, which the sanitizer build's shadow memory hides.
if(RAVIK_SANITIZE)
    target_compile_definitions(tst_datafile PRIVATE RAVIK_SANITIZED_BUILD)
endif()
ravik_add_test(tst_datastore ${CMAKE_CURRENT_LIST_DIR}/tst_datastore.cpp
               ${run_test_support} LIBS ravik_core)
ravik_add_test(tst_datafilewindows ${CMAKE_CURRENT_LIST_DIR}/tst_datafilewindows.cpp
               ${run_test_support} LIBS ravik_ui)
