target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/boundquery.h ${CMAKE_CURRENT_LIST_DIR}/boundquery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultsschema.h ${CMAKE_CURRENT_LIST_DIR}/resultsschema.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultsstore.h ${CMAKE_CURRENT_LIST_DIR}/resultsstore.cpp
)
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/centraldatabase.h ${CMAKE_CURRENT_LIST_DIR}/centraldatabase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/centralreplicator.h ${CMAKE_CURRENT_LIST_DIR}/centralreplicator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/centralcopy.h ${CMAKE_CURRENT_LIST_DIR}/centralcopy.cpp
)
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/resultslogging.h ${CMAKE_CURRENT_LIST_DIR}/resultslogging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultsreplication.h ${CMAKE_CURRENT_LIST_DIR}/resultsreplication.cpp
)
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/resultsquery.h ${CMAKE_CURRENT_LIST_DIR}/resultsquery.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultsalarms.h ${CMAKE_CURRENT_LIST_DIR}/resultsalarms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultsoverview.h ${CMAKE_CURRENT_LIST_DIR}/resultsoverview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultsseries.h ${CMAKE_CURRENT_LIST_DIR}/resultsseries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultsbaselines.h ${CMAKE_CURRENT_LIST_DIR}/resultsbaselines.cpp
)
