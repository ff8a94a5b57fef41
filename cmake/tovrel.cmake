# Warnings for every target of the project.
function(tovrel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                             -Wno-missing-field-initializers)
    if(TOVREL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# One source folder, one logic library: every .cpp of the folder, public include root src/.
# DEPS lists the libraries it may use; the link lines keep the layers pointing down.
#
# SCREENS names the folder's widget files (base names, no extension): they build into a second
# library, <name>_screens, on the logic library and SCREEN_DEPS (platform_ui, Qt Widgets …).
# The logic library links no Widgets, so a logic file that includes a widget header does not
# compile; a new file is logic unless it is listed here.
function(tovrel_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;SCREENS;SCREEN_DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(screen_sources "")
    foreach(screen ${ARG_SCREENS})
        set(files ${sources})
        list(FILTER files INCLUDE REGEX "/${screen}\\.(cpp|h)$")
        if(NOT files)
            message(FATAL_ERROR "${name}: screen file ${screen} not found in ${CMAKE_CURRENT_SOURCE_DIR}")
        endif()
        list(APPEND screen_sources ${files})
    endforeach()
    if(screen_sources)
        list(REMOVE_ITEM sources ${screen_sources})
    endif()
    set(logic_cpp ${sources})
    list(FILTER logic_cpp INCLUDE REGEX "\\.cpp$")
    if(NOT logic_cpp)
        # A folder whose layer is still only headers.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    else()
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
        tovrel_warnings(${name})
    endif()
    if(screen_sources)
        add_library(${name}_screens STATIC ${screen_sources})
        target_include_directories(${name}_screens PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${name}_screens PUBLIC ${name} ${ARG_SCREEN_DEPS})
        tovrel_warnings(${name}_screens)
    endif()
endfunction()
