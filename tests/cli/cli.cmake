ravik_add_test(tst_headlessrun ${CMAKE_CURRENT_LIST_DIR}/tst_headlessrun.cpp
               ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h LIBS ravik_core)
