# The headless "run" command.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/headlessoptions.h ${CMAKE_CURRENT_LIST_DIR}/headlessoptions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headlessreport.h ${CMAKE_CURRENT_LIST_DIR}/headlessreport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headlessrun.h ${CMAKE_CURRENT_LIST_DIR}/headlessrun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultscommands.h ${CMAKE_CURRENT_LIST_DIR}/resultscommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultsdatabase.h ${CMAKE_CURRENT_LIST_DIR}/resultsdatabase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subgroupoption.h ${CMAKE_CURRENT_LIST_DIR}/subgroupoption.cpp
    ${CMAKE_CURRENT_LIST_DIR}/headlessstation.h ${CMAKE_CURRENT_LIST_DIR}/headlessstation.cpp
)
