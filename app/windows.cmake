target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/groupbar.h ${CMAKE_CURRENT_LIST_DIR}/groupbar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mainwindow.h ${CMAKE_CURRENT_LIST_DIR}/mainwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mainwindowlayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/driftalarmpane.h ${CMAKE_CURRENT_LIST_DIR}/driftalarmpane.cpp
    ${CMAKE_CURRENT_LIST_DIR}/splashwindow.h ${CMAKE_CURRENT_LIST_DIR}/splashwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/aboutwindow.h ${CMAKE_CURRENT_LIST_DIR}/aboutwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/helpwindow.h ${CMAKE_CURRENT_LIST_DIR}/helpwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stationprogram.h ${CMAKE_CURRENT_LIST_DIR}/stationprogram.cpp
    ${CMAKE_CURRENT_LIST_DIR}/passwordprompt.h ${CMAKE_CURRENT_LIST_DIR}/passwordprompt.cpp
)
