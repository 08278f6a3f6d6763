find_package(benchmark QUIET)
if(benchmark_FOUND)
    add_executable(bench_datafile ${CMAKE_CURRENT_LIST_DIR}/bench_datafile.cpp)
    target_link_libraries(bench_datafile PRIVATE ravik_testsupport benchmark::benchmark)
    target_compile_definitions(bench_datafile PRIVATE
                               RAVIK_VIEW_BINARY="$<TARGET_FILE:ravik-view>")
    add_dependencies(bench_datafile ravik-view)
endif()
