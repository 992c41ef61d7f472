# ovix_resources(<target> [DIRECTORY <dir>])
#
# Compiles the files under <dir> (default: the layer's resources/ folder) into every program that links
# <target>. A file <dir>/<TYPE>/<NAME>.<extension> becomes the resource NAME of type TYPE (RTL.Resources.h:
# FindResource, TResourceStream); names and types are letters, digits and '_' ('-' and '.' too in
# file names), and compare ignoring case, so two files that differ only in case or extension collide.
# The table is generated at build time, so a changed or added file rebuilds it.
set(OVIX_RESOURCE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OvixResourceTable.cmake)
get_filename_component(OVIX_RTL_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../Platform/RTL ABSOLUTE)

function(ovix_resources target)
    cmake_parse_arguments(RES "" "DIRECTORY" "" ${ARGN})
    if(NOT RES_DIRECTORY)
        set(RES_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/resources)
    endif()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${RES_DIRECTORY}/*)
    if(NOT files)
        return()
    endif()
    string(MAKE_C_IDENTIFIER ${target} prefix)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
    add_custom_command(OUTPUT ${generated}
        COMMAND ${CMAKE_COMMAND} -DDIRECTORY=${RES_DIRECTORY} -DOUTPUT=${generated} -DPREFIX=${prefix}
                -P ${OVIX_RESOURCE_SCRIPT}
        DEPENDS ${files} ${OVIX_RESOURCE_SCRIPT}
        COMMENT "Compiling the resources of ${target}"
        VERBATIM)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        target_sources(${target} PRIVATE ${generated})
    else()
        # A library's table is linked as an object file into its users: from an archive the linker
        # would drop it, since no code refers to it.
        add_library(${target}_resources OBJECT ${generated})
        target_include_directories(${target}_resources PRIVATE ${OVIX_RTL_INCLUDE})
        target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${target}_resources>)
        add_dependencies(${target} ${target}_resources)
    endif()
endfunction()
