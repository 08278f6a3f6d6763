# The production run's windows: result grid, result display panel, data file windows.
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ledmatrixlabel.h ${CMAKE_CURRENT_LIST_DIR}/ledmatrixlabel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultdisplaypanel.h
    ${CMAKE_CURRENT_LIST_DIR}/resultdisplaypanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultgridwidget.h ${CMAKE_CURRENT_LIST_DIR}/resultgridwidget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datainfowindow.h ${CMAKE_CURRENT_LIST_DIR}/datainfowindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dataconfirmwindow.h ${CMAKE_CURRENT_LIST_DIR}/dataconfirmwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datafilewindows.h ${CMAKE_CURRENT_LIST_DIR}/datafilewindows.cpp
)
