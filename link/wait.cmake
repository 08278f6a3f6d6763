target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/waitservice.h ${CMAKE_CURRENT_LIST_DIR}/waitservice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/realwaitservice.h ${CMAKE_CURRENT_LIST_DIR}/realwaitservice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/virtualwaitservice.h ${CMAKE_CURRENT_LIST_DIR}/virtualwaitservice.cpp
)
