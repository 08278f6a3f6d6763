find_package(benchmark QUIET)
if(benchmark_FOUND)
    add_executable(bench_headlesspass ${CMAKE_CURRENT_LIST_DIR}/bench_headlesspass.cpp)
    target_link_libraries(bench_headlesspass PRIVATE ravik_core benchmark::benchmark)
endif()
# The soak is a plain program: it checks its own figures and says what it measured.
add_executable(bench_soak ${CMAKE_CURRENT_LIST_DIR}/bench_soak.cpp)
target_link_libraries(bench_soak PRIVATE ravik_core)
# Start-up to the enabled main window with each link timing; a plain program like the soak.
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE ravik_ui)
# The results store: replication throughput and the step yield over a million measurements.
add_executable(bench_results ${CMAKE_CURRENT_LIST_DIR}/bench_results.cpp)
target_link_libraries(bench_results PRIVATE ravik_testsupport)
