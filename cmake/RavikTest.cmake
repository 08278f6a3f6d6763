# ravik_add_test(<name> <source...> LIBS <targets...>)
# One executable per test file, registered with CTest, run headless.
function(ravik_add_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ravik_testsupport Qt6::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false"
        TIMEOUT 300)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ${RAVIK_SANITIZER_ENVIRONMENT})
endfunction()
