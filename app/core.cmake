target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/operator.h ${CMAKE_CURRENT_LIST_DIR}/operator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/consoleoperator.h ${CMAKE_CURRENT_LIST_DIR}/consoleoperator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stationfolder.h ${CMAKE_CURRENT_LIST_DIR}/stationfolder.cpp
)
