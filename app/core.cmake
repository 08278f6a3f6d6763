target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/passwordgate.h ${CMAKE_CURRENT_LIST_DIR}/passwordgate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mainwindowgeometry.h
    ${CMAKE_CURRENT_LIST_DIR}/applogging.h ${CMAKE_CURRENT_LIST_DIR}/applogging.cpp
)
