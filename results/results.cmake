target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/resultsschema.h ${CMAKE_CURRENT_LIST_DIR}/resultsschema.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultsstore.h ${CMAKE_CURRENT_LIST_DIR}/resultsstore.cpp
)
