ravik_add_test(tst_centralupgrade ${CMAKE_CURRENT_LIST_DIR}/tst_centralupgrade.cpp
               ${CMAKE_CURRENT_LIST_DIR}/olderstore.h LIBS ravik_core)
ravik_add_test(tst_centralcommands ${CMAKE_CURRENT_LIST_DIR}/tst_centralcommands.cpp
               ${CMAKE_CURRENT_LIST_DIR}/olderstore.h LIBS ravik_core)
# The commands are run as the operator runs them.
target_compile_definitions(tst_centralcommands PRIVATE RAVIK_VIEW_BINARY="$<TARGET_FILE:ravik-view>")
add_dependencies(tst_centralcommands ravik-view)
