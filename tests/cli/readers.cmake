ravik_add_test(tst_notregularfiles ${CMAKE_CURRENT_LIST_DIR}/tst_notregularfiles.cpp
               LIBS ravik_core Qt6::Network)
target_compile_definitions(tst_notregularfiles PRIVATE
                           RAVIK_VIEW_BINARY="$<TARGET_FILE:ravik-view>")
add_dependencies(tst_notregularfiles ravik-view)
