# One static library per layer folder: every .cpp of the folder and of its area sub-folders
# (`OVIX/Tags`, `VOZ/Script`; main.cpp excepted) is a unit of the layer, and the folder and its areas
# are include directories. tests/, tools/ and resources/ are not areas. The layer's tests/*.cpp build
# its one test program, registered with CTest.
#
# Layers are linked whole (every object file), as units register their classes, formats and factories
# in static initializers that nothing else refers to. ovix_link does that for any target.

# Links LIBS to TARGET with SCOPE (PUBLIC, PRIVATE); layer libraries among them are linked whole.
function(ovix_link target scope)
    get_property(layers GLOBAL PROPERTY OVIX_LAYERS)
    set(items)
    foreach(lib IN LISTS ARGN)
        if(lib IN_LIST layers)
            list(APPEND items "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
        else()
            list(APPEND items ${lib})
        endif()
    endforeach()
    target_link_libraries(${target} ${scope} ${items})
endfunction()

function(ovix_layer target)
    cmake_parse_arguments(LAYER "" "" "DEPS;TEST_LIBS" ${ARGN})
    set(folders ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(entry IN LISTS entries)
        get_filename_component(name ${entry} NAME)
        if(IS_DIRECTORY ${entry} AND NOT name MATCHES "^(tests|tools|resources|\\..*)$")
            list(APPEND folders ${entry})
        endif()
    endforeach()
    set(sources)
    foreach(folder IN LISTS folders)
        file(GLOB folder_sources CONFIGURE_DEPENDS ${folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${folders})
    ovix_link(${target} PUBLIC ${LAYER_DEPS})
    set_property(GLOBAL APPEND PROPERTY OVIX_LAYERS ${target})

    get_property(layers GLOBAL PROPERTY OVIX_LAYERS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(OVIX_BUILD_TESTS AND tests)
        add_executable(${target}_tests ${tests})
        ovix_link(${target}_tests PRIVATE ${target} ${LAYER_TEST_LIBS} GTest::gmock GTest::gtest)
        if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/main.cpp)
            target_link_libraries(${target}_tests PRIVATE GTest::gtest_main)
        endif()
        # A layer's tests may use the test helpers of the layers it builds on.
        foreach(lib IN LISTS LAYER_DEPS)
            if(lib IN_LIST layers)
                get_target_property(dir ${lib} SOURCE_DIR)
                target_include_directories(${target}_tests PRIVATE ${dir}/tests)
            endif()
        endforeach()
        target_compile_definitions(${target}_tests PRIVATE
            OVIX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
        # Every layer's tests run on the null window backend; the x11 tier has its own programs.
        gtest_discover_tests(${target}_tests
            DISCOVERY_MODE PRE_TEST
            PROPERTIES LABELS ${target} ENVIRONMENT OVIX_WINDOW_BACKEND=null)
    endif()
endfunction()
