ravik_add_test(tst_translations ${CMAKE_CURRENT_LIST_DIR}/tst_translations.cpp LIBS ravik_core)
ravik_add_test(tst_controltexts ${CMAKE_CURRENT_LIST_DIR}/tst_controltexts.cpp LIBS ravik_ui)
ravik_add_test(tst_languagecatalogue ${CMAKE_CURRENT_LIST_DIR}/tst_languagecatalogue.cpp
               LIBS ravik_core)
# The catalogue test scans the sources for the message texts they use.
target_compile_definitions(tst_languagecatalogue PRIVATE RAVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
