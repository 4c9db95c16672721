# deduva_module([LIBRARIES <target>...])
#
# Compiles the calling folder and its subfolders as the target deduva_<folder>, a piece of libDidedDeduva.
function(deduva_module)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "LIBRARIES")
    cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)

    add_library(deduva_${folder} OBJECT ${sources})
    target_link_libraries(deduva_${folder} PRIVATE deduva_headers ${arg_LIBRARIES})
    target_sources(DidedDeduva PRIVATE $<TARGET_OBJECTS:deduva_${folder}>)
    target_link_libraries(DidedDeduva PRIVATE ${arg_LIBRARIES})
endfunction()

# deduva_schema(<target> <schema folder> <output folder> [<generator option>...])
#
# Generates the editor classes of the .schema files in a folder and compiles them into <target>. This runs while
# configuring, which a change of a schema or of the generator repeats, so the headers are there for every target.
function(deduva_schema target schemas output)
    find_package(Python3 3.9 REQUIRED COMPONENTS Interpreter)
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${schemas}/*.schema)
    file(GLOB generator ${PROJECT_SOURCE_DIR}/tools/generate_schema.py ${PROJECT_SOURCE_DIR}/tools/schema/*.py)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${inputs} ${generator})

    execute_process(
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/generate_schema.py
            ${schemas} --output ${output} ${ARGN}
        COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE sources ${output}/*.cpp)
    target_sources(${target} PRIVATE ${sources})
endfunction()

# deduva_tests(<folder> [PROGRAM <name>] [ONLY <regex>] [EXCEPT <regex>])
#
# Builds tests/<folder> as the program <folder>_tests, whose cases carry the CTest label <folder>. The test
# <folder>_tests, labelled "whole", runs them all in one process, where a case that leaves the state of the
# process changed fails the cases after it; `make test-whole` runs these. A folder too slow for one process may
# be built as several programs, each of the cases files whose names match ONLY and not EXCEPT, named PROGRAM;
# files without cases, the folder's own support, go into each.
function(deduva_tests folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM;ONLY;EXCEPT" "")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    set(cases ${sources})
    list(FILTER cases INCLUDE REGEX "_test\\.cpp$")
    list(REMOVE_ITEM sources ${cases})
    if(arg_ONLY)
        list(FILTER cases INCLUDE REGEX "${arg_ONLY}")
    endif()
    if(arg_EXCEPT)
        list(FILTER cases EXCLUDE REGEX "${arg_EXCEPT}")
    endif()
    if(NOT cases)
        return()
    endif()
    set(program ${folder}_tests)
    if(arg_PROGRAM)
        set(program ${arg_PROGRAM})
    endif()

    add_executable(${program} ${sources} ${cases})
    target_link_libraries(${program} PRIVATE deduva_test_main deduva_test_support)
    # Cases that play whole discs in real time on a virtual screen run in the program's own run alone.
    gtest_discover_tests(${program}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_FILTER "-*OnAScreen*"
        NO_PRETTY_VALUES
        PROPERTIES LABELS ${folder} TIMEOUT 600)
    add_test(NAME ${program} COMMAND ${program})
    set_tests_properties(${program} PROPERTIES LABELS whole TIMEOUT 3600)
endfunction()
