ravik_add_test(tst_hostileprograms ${CMAKE_CURRENT_LIST_DIR}/tst_hostileprograms.cpp
               LIBS ravik_core)
target_compile_definitions(tst_hostileprograms PRIVATE
                           RAVIK_VIEW_BINARY="$<TARGET_FILE:ravik-view>")
add_dependencies(tst_hostileprograms ravik-view)
