# The sweep window and its chart.
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/sweepchart.h ${CMAKE_CURRENT_LIST_DIR}/sweepchart.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphicwindow.h ${CMAKE_CURRENT_LIST_DIR}/graphicwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphicwindowlayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphsetupwindow.h ${CMAKE_CURRENT_LIST_DIR}/graphsetupwindow.cpp
)
