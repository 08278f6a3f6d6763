# The report store and the printed lists without widgets.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/reportlogging.h ${CMAKE_CURRENT_LIST_DIR}/reportlogging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reportdatabase.h ${CMAKE_CURRENT_LIST_DIR}/reportdatabase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datafilelines.h ${CMAKE_CURRENT_LIST_DIR}/datafilelines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/programlist.h ${CMAKE_CURRENT_LIST_DIR}/programlist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultlist.h ${CMAKE_CURRENT_LIST_DIR}/resultlist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pagedrows.h ${CMAKE_CURRENT_LIST_DIR}/pagedrows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reportlayout.h ${CMAKE_CURRENT_LIST_DIR}/reportlayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/programlistlayout.h
    ${CMAKE_CURRENT_LIST_DIR}/programlistlayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultlistlayout.h ${CMAKE_CURRENT_LIST_DIR}/resultlistlayout.cpp
)
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/printstatus.h ${CMAKE_CURRENT_LIST_DIR}/printstatus.cpp
)
# The report window, its page-range window and the list preview.
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/reportpreview.h ${CMAKE_CURRENT_LIST_DIR}/reportpreview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/selectpagewindow.h ${CMAKE_CURRENT_LIST_DIR}/selectpagewindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/printstatuswindow.h ${CMAKE_CURRENT_LIST_DIR}/printstatuswindow.cpp
)
