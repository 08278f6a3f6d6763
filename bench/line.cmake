# The line server over 10,000,000 measurements: its line page answer and its memory under
# ten polling browsers.
add_executable(bench_lineserver ${CMAKE_CURRENT_LIST_DIR}/bench_lineserver.cpp)
target_link_libraries(bench_lineserver PRIVATE ravik_testsupport ravik_ui)
target_compile_definitions(bench_lineserver PRIVATE RAVIK_VIEW_BINARY="$<TARGET_FILE:ravik-view>")
add_dependencies(bench_lineserver ravik-view)
