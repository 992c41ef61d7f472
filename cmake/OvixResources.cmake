# ovix_resources(<target> [DIRECTORY <dir>] [TABLE <name>] [GENERATED <file>...])
#
# Compiles the files under <dir> (default: the layer's resources/ folder) into every program that links
# <target>. Files that the build makes are named by GENERATED (their custom command's outputs, in <dir>);
# a target with a second table gives it another TABLE name (default: the target's). A file <dir>/<TYPE>/<NAME>.<extension> becomes the resource NAME of type TYPE (RTL.Resources.h:
# FindResource, TResourceStream); names and types are letters, digits and '_' ('-' and '.' too in
# file names), and compare ignoring case, so two files that differ only in case or extension collide.
# The table is generated at build time, so a changed or added file rebuilds it.
set(OVIX_RESOURCE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/OvixResourceTable.cmake)
get_filename_component(OVIX_RTL_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../Platform/RTL ABSOLUTE)

function(ovix_resources target)
    cmake_parse_arguments(RES "" "DIRECTORY;TABLE" "GENERATED" ${ARGN})
    if(NOT RES_DIRECTORY)
        set(RES_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/resources)
    endif()
    if(NOT RES_TABLE)
        set(RES_TABLE ${target})
    endif()
    if(RES_GENERATED)
        set(files ${RES_GENERATED})
    else()
        file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false ${RES_DIRECTORY}/*)
    endif()
    if(NOT files)
        return()
    endif()
    string(MAKE_C_IDENTIFIER ${RES_TABLE} prefix)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/${RES_TABLE}_resources.cpp)
    add_custom_command(OUTPUT ${generated}
        COMMAND ${CMAKE_COMMAND} -DDIRECTORY=${RES_DIRECTORY} -DOUTPUT=${generated} -DPREFIX=${prefix}
                -P ${OVIX_RESOURCE_SCRIPT}
        DEPENDS ${files} ${OVIX_RESOURCE_SCRIPT}
        COMMENT "Compiling the resources of ${RES_TABLE}"
        VERBATIM)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        target_sources(${target} PRIVATE ${generated})
    else()
        # A library's table is linked as an object file into its users: from an archive the linker
        # would drop it, since no code refers to it.
        add_library(${RES_TABLE}_resources OBJECT ${generated})
        target_include_directories(${RES_TABLE}_resources PRIVATE ${OVIX_RTL_INCLUDE})
        target_link_libraries(${target} INTERFACE $<TARGET_OBJECTS:${RES_TABLE}_resources>)
        add_dependencies(${target} ${RES_TABLE}_resources)
    endif()
endfunction()
