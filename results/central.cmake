target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/centraloptions.h ${CMAKE_CURRENT_LIST_DIR}/centraloptions.cpp
)
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/centralwatch.h ${CMAKE_CURRENT_LIST_DIR}/centralwatch.cpp
)
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/replicationstatus.h ${CMAKE_CURRENT_LIST_DIR}/replicationstatus.cpp
)
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/centralbatch.h ${CMAKE_CURRENT_LIST_DIR}/centralbatch.cpp
)
