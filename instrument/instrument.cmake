# The analyser driver: engineering values.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/instrumentlogging.h ${CMAKE_CURRENT_LIST_DIR}/instrumentlogging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engineeringvalues.h ${CMAKE_CURRENT_LIST_DIR}/engineeringvalues.cpp
)
