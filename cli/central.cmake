# The commands about the line's central database.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/resultsstatus.h ${CMAKE_CURRENT_LIST_DIR}/resultsstatus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultsupgrade.h ${CMAKE_CURRENT_LIST_DIR}/resultsupgrade.cpp
)
