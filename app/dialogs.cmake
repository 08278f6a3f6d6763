target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/stationstyle.h ${CMAKE_CURRENT_LIST_DIR}/stationstyle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messagedialog.h ${CMAKE_CURRENT_LIST_DIR}/messagedialog.cpp
)
