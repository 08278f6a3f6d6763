# The Gauss chart without widgets: reading the data file, counting classes, the class table.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/statisticslogging.h ${CMAKE_CURRENT_LIST_DIR}/statisticslogging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gaussdata.h ${CMAKE_CURRENT_LIST_DIR}/gaussdata.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gaussclasses.h ${CMAKE_CURRENT_LIST_DIR}/gaussclasses.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gaussclasstable.h ${CMAKE_CURRENT_LIST_DIR}/gaussclasstable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gaussreport.h
    ${CMAKE_CURRENT_LIST_DIR}/gaussoption.h ${CMAKE_CURRENT_LIST_DIR}/gaussoption.cpp
)
# The Gauss dialog and its report page with the bar chart.
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/gaussgraphform.h ${CMAKE_CURRENT_LIST_DIR}/gaussgraphform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gaussgraphoptionwindow.h
    ${CMAKE_CURRENT_LIST_DIR}/gaussgraphoptionwindow.cpp
)
# The control chart drawn on any paint device, and as a printed page.
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/controlchartpainter.h
    ${CMAKE_CURRENT_LIST_DIR}/controlchartpainter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controlchartpage.h ${CMAKE_CURRENT_LIST_DIR}/controlchartpage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controlchartwindow.h
    ${CMAKE_CURRENT_LIST_DIR}/controlchartwindow.cpp
)
