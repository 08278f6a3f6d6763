# The step editor pages of the main window.
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/pagebinder.h ${CMAKE_CURRENT_LIST_DIR}/pagebinder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lcrpage.h ${CMAKE_CURRENT_LIST_DIR}/lcrpage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transformerpage.h ${CMAKE_CURRENT_LIST_DIR}/transformerpage.cpp
)
