# Shared build rules: warnings, floating point and sanitizers for our own targets.

# Warnings stop the build of ./test and CI (GV_WERROR, set by tools/setup.sh), never a player's
# build by ./play, whose compiler may warn where ours does not.
set(GV_WARNINGS -Wall -Wextra)
if(GV_WERROR)
    list(APPEND GV_WARNINGS -Werror)
endif()
# Exact f32 results: no fused multiply-add contraction, never fast-math.
set(GV_FP_FLAGS -ffp-contract=off -fno-fast-math)

# A program records only the shared libraries it calls: a test of pure engine code names no SDL
# even though the platform library it links wraps SDL.
add_link_options(LINKER:--as-needed)

if(GV_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# Our code sees the repository root as its include root: #include "Core/Base/Task.h".
function(gv_apply_flags target)
    target_compile_options(${target} PRIVATE ${GV_WARNINGS} ${GV_FP_FLAGS})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# gv_library(<target> [DEPS ...] [PRIVATE ...]): a static library of every .cpp in this folder
# and its Win32/ subfolder (a folder's Win32 half belongs to the same library). DEPS (linked
# PUBLIC) are the libraries this one's headers include, so that a user of a header gets them
# too; PRIVATE are those only its sources include, our own or third-party, so that their include
# paths and links stay inside this library. tools/check_links.sh holds every library to this.
function(gv_library target)
    cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;PRIVATE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Win32/*.cpp)
    add_library(${target} STATIC ${sources} ${ARG_SOURCES})
    gv_apply_flags(${target})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set_property(TARGET ${target} PROPERTY GV_FOLDER ${folder})
    set_property(GLOBAL APPEND PROPERTY GV_LIBRARIES ${target})
    if(ARG_DEPS)
        target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    endif()
    if(ARG_PRIVATE)
        target_link_libraries(${target} PRIVATE ${ARG_PRIVATE})
    endif()
endfunction()

# gv_write_link_table(<file>): every gv_library target with its folder and its PUBLIC and PRIVATE
# links, one a line (<target>|<folder>|<public;...>|<private;...>), for tools/check_links.sh.
# Call it once every folder is added, so that links added after gv_library are in it.
function(gv_write_link_table path)
    get_property(libraries GLOBAL PROPERTY GV_LIBRARIES)
    set(table "")
    foreach(library IN LISTS libraries)
        get_target_property(folder ${library} GV_FOLDER)
        get_target_property(interface ${library} INTERFACE_LINK_LIBRARIES)
        get_target_property(all ${library} LINK_LIBRARIES)
        if(NOT interface)
            set(interface "")
        endif()
        if(NOT all)
            set(all "")
        endif()
        # A static library's PRIVATE links appear in its interface as $<LINK_ONLY:...>.
        set(public_links "")
        foreach(link IN LISTS interface)
            if(NOT link MATCHES "^\\$<LINK_ONLY:")
                list(APPEND public_links ${link})
            endif()
        endforeach()
        set(private_links ${all})
        if(public_links)
            list(REMOVE_ITEM private_links ${public_links})
        endif()
        string(APPEND table "${library}|${folder}|${public_links}|${private_links}\n")
    endforeach()
    file(WRITE ${path} "${table}")
endfunction()

# The leak checker's options for the programs that run the GL driver (every gl test program,
# the game and the level bot). ./test gives the suite a full stack for every allocation, and
# suppressions that name functions deep inside libraries; in these programs an allocation made
# while llvmpipe registers its JIT code's unwind tables deadlocks that unwinder inside libgcc
# (_Unwind_Find_FDE waits for the lock __register_frame holds). They use the fast unwinder,
# said outright rather than left to the default, and the suppressions written for its stacks,
# which stop at the first library frame.
set(GV_LSAN_FAST_UNWIND_OPTIONS "fast_unwind_on_malloc=1:suppressions=${CMAKE_SOURCE_DIR}/tests/lsan-fast-unwind.supp")

# Every test runs through tests/run_case.sh: a scratch folder of its own for its runtime folder
# (where test windows of one caption find each other) and its temporary files, made for it and
# removed after it, so that any cases run side by side; and the software rasteriser's threads
# capped at GV_GL_THREADS. The test programs take it as their launcher for their discovered cases
# (ctest also lists their cases through it): CROSSCOMPILING_EMULATOR, which this CMake uses for
# any build and later ones only when cross-compiling, and TEST_LAUNCHER, which CMake 3.29 brought
# for this. Every add_test puts GV_RUN_CASE before its command itself.
set(GV_GL_THREADS 2 CACHE STRING "llvmpipe's threads (LP_NUM_THREADS) in each test")
set(GV_RUN_CASE bash ${CMAKE_SOURCE_DIR}/tests/run_case.sh --gl-threads=${GV_GL_THREADS})
# The cores a GL test keeps busy (its PROCESSORS): its own thread and the rasteriser's, which
# mostly draw while it waits. Measured with two rasteriser threads: one case at a time keeps 1.1
# cores busy on average (its start-up is one thread alone), a program's whole run 1.4 to 1.8 (the
# play driver's: 1.8; 1.0 with one thread, 1.9 with four).
set(GV_GL_CASE_PROCESSORS 1)
set(GV_GL_PROCESSORS ${GV_GL_THREADS})

# gv_test(<name> LABEL <unit|gl|game> DEPS ... [ENVIRONMENT VAR=value ...] [COST <seconds>]): one
# GoogleTest program of every *.cpp in the calling tests/ folder, each test case registered with
# ctest under the label, with the given variables set for each case. COST is about how long the
# whole program runs once (its .shuffled entry; .repeated runs it twice): ctest starts the longest
# tests first, and a fresh build has no timings of its own yet.
function(gv_test name)
    cmake_parse_arguments(ARG "" "LABEL;COST" "DEPS;SOURCES;ENVIRONMENT" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(NOT ARG_LABEL)
        set(ARG_LABEL unit)
    endif()
    if(NOT ARG_COST)
        set(ARG_COST 5)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    gv_apply_flags(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${GV_RUN_CASE})
    set_property(TARGET ${name} PROPERTY TEST_LAUNCHER ${GV_RUN_CASE})
    set(case_processors 1)
    set(processors 1)
    if(ARG_LABEL STREQUAL "gl")
        set(case_processors ${GV_GL_CASE_PROCESSORS})
        set(processors ${GV_GL_PROCESSORS})
    endif()
    math(EXPR repeated_cost "${ARG_COST} * 2")
    # The discovered tests take their properties as one flat list, so a property value cannot
    # hold a list: one environment entry at most, and none is left out rather than empty (an
    # empty value would shift every property after it by one).
    list(LENGTH ARG_ENVIRONMENT env_count)
    if(env_count GREATER 1)
        message(FATAL_ERROR "gv_test(${name}) takes one ENVIRONMENT entry, not ${env_count}")
    endif()
    set(env)
    if(ARG_ENVIRONMENT)
        set(env ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 300 PROCESSORS ${case_processors} ${env})
    # GL programs run twice: the back buffer on the window (when it has the window's size) and
    # off screen, so that every pixel test holds on both of the device's paths.
    # The copies run in a folder of their own, so that their scratch files never meet.
    if(ARG_LABEL STREQUAL "gl")
        file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/offscreen)
        gtest_discover_tests(${name}
            DISCOVERY_MODE PRE_TEST
            TEST_PREFIX "offscreen/"
            TEST_LIST ${name}_OFFSCREEN_TESTS
            WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/offscreen
            PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 300 PROCESSORS ${case_processors} ${env}
                ENVIRONMENT_MODIFICATION GV_D3D9_BACK_BUFFER=set:offscreen)
    endif()
    # The whole program once more in one process, its cases shuffled: a case that leans on what
    # an earlier one left behind (a log-once set, the random seed, a singleton) fails here.
    # GoogleTest picks the seed from the clock and prints it ("Randomizing tests' orders with a
    # seed of N"); GTEST_RANDOM_SEED=N replays that order. A folder of its own keeps its scratch
    # files apart from the single cases running beside it.
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/shuffled)
    add_test(NAME ${name}.shuffled COMMAND ${GV_RUN_CASE} $<TARGET_FILE:${name}> --gtest_shuffle
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/shuffled)
    set_tests_properties(${name}.shuffled PROPERTIES LABELS "${ARG_LABEL};shuffled" TIMEOUT 900
        PROCESSORS ${processors} COST ${ARG_COST} ${env})
    # And whole twice over in one process, in the written order: the second pass meets whatever
    # the first left behind (a log-once set, a cache, a singleton), so a case that passes only
    # on a fresh process fails here.
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/repeated)
    add_test(NAME ${name}.repeated COMMAND ${GV_RUN_CASE} $<TARGET_FILE:${name}> --gtest_repeat=2
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/repeated)
    set_tests_properties(${name}.repeated PROPERTIES LABELS "${ARG_LABEL};repeated" TIMEOUT 900
        PROCESSORS ${processors} COST ${repeated_cost} ${env})
endfunction()
