# The text file editor: file handling (widget-free) and its window.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/textfile.h ${CMAKE_CURRENT_LIST_DIR}/textfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/textfileeditor.h ${CMAKE_CURRENT_LIST_DIR}/textfileeditor.cpp
)
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/editorwindow.h ${CMAKE_CURRENT_LIST_DIR}/editorwindow.cpp
)
