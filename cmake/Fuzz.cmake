# libFuzzer targets for the readers of outside files.
#
#   gv_fuzz_target(<name> SOURCES <harness.cpp ...> SEEDS <folder>
#                  [DEPS <targets ...>] [RUNS <count>] [MAX_LEN <bytes>] [DICT <file>]
#                  [COST <seconds>])
#
# Call it only from tests/<folder>/fuzz/CMakeLists.txt (the root adds that folder to both builds;
# the folder's own tests/<folder>/CMakeLists.txt must not add it). The harness defines
# LLVMFuzzerTestOneInput and may not use GoogleTest. Every build (BUILD_TESTING) makes <name>_replay,
# which feeds each file of the seed folder to the harness, and registers it as the unit test
# <name>_seeds: the corpus and every kept crash run under the build's own sanitizers.
#
# With GV_FUZZ (the test build, when clang is found) the whole tree is built a second time with
# clang into <build>/fuzz, every library instrumented for coverage (fuzzer-no-link), and the
# libFuzzer program <name> is linked there. The ctest <name> runs it from a fixed seed for a fixed
# number of inputs, so a run is the same every time; new inputs go to a scratch corpus in the
# build tree, the seed folder is only read. COST is about how long that run takes (40 s unless
# given), so that ctest starts the longest tests first.

set(GV_FUZZ_RUNS_DEFAULT 20000)

if(GV_FUZZ_BUILD)
    # This tree is the clang sub-build: instrument everything, link fuzz programs with libFuzzer.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
    add_custom_target(gv_fuzz_all)
endif()

set(GV_FUZZ_ENABLED OFF)
if(GV_FUZZ AND BUILD_TESTING AND NOT GV_FUZZ_BUILD)
    find_program(GV_FUZZ_CXX NAMES clang++ clang++-14)
    find_program(GV_FUZZ_CC NAMES clang clang-14)
    if(GV_FUZZ_CXX AND GV_FUZZ_CC)
        set(GV_FUZZ_ENABLED ON)
        include(ExternalProject)
        set(launcher_args)
        if(CMAKE_CXX_COMPILER_LAUNCHER)
            list(APPEND launcher_args -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
                                      -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER})
        endif()
        ExternalProject_Add(gv_fuzz_build
            SOURCE_DIR ${CMAKE_SOURCE_DIR}
            BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
            CMAKE_GENERATOR Ninja
            CMAKE_ARGS -DCMAKE_CXX_COMPILER=${GV_FUZZ_CXX} -DCMAKE_C_COMPILER=${GV_FUZZ_CC}
                -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g"
                -DGV_FUZZ_BUILD=ON -DBUILD_TESTING=OFF -DGV_SANITIZE=OFF -DGV_FUZZ=OFF -DGV_WERROR=${GV_WERROR}
                ${launcher_args}
            BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target all gv_fuzz_all
            BUILD_ALWAYS ON
            INSTALL_COMMAND ""
            USES_TERMINAL_BUILD ON)
    else()
        message(STATUS "GV_FUZZ: no clang found; fuzz programs are not built, seeds still replay")
    endif()
endif()

function(gv_fuzz_target name)
    cmake_parse_arguments(ARG "" "SEEDS;RUNS;MAX_LEN;DICT;COST" "SOURCES;DEPS" ${ARGN})
    if(NOT ARG_SOURCES OR NOT ARG_SEEDS)
        message(FATAL_ERROR "gv_fuzz_target(${name}) needs SOURCES and SEEDS")
    endif()
    if(NOT IS_ABSOLUTE ${ARG_SEEDS})
        set(ARG_SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SEEDS})
    endif()
    if(NOT ARG_RUNS)
        set(ARG_RUNS ${GV_FUZZ_RUNS_DEFAULT})
    endif()
    if(NOT ARG_COST)
        set(ARG_COST 40)
    endif()

    if(GV_FUZZ_BUILD)
        add_executable(${name} ${ARG_SOURCES})
        gv_apply_flags(${name})
        target_link_libraries(${name} PRIVATE ${ARG_DEPS})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        add_dependencies(gv_fuzz_all ${name})
        return()
    endif()
    if(NOT BUILD_TESTING)
        return()
    endif()

    add_executable(${name}_replay ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/FuzzReplay.cpp)
    gv_apply_flags(${name}_replay)
    target_link_libraries(${name}_replay PRIVATE ${ARG_DEPS})
    add_test(NAME ${name}_seeds COMMAND ${GV_RUN_CASE} $<TARGET_FILE:${name}_replay> ${ARG_SEEDS})
    set_tests_properties(${name}_seeds PROPERTIES LABELS unit TIMEOUT 300)

    if(GV_FUZZ_ENABLED)
        file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
        set(program ${CMAKE_BINARY_DIR}/fuzz/${rel}/${name})
        set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${name}.fuzz)
        set(options -seed=1 -runs=${ARG_RUNS} -artifact_prefix=${scratch}/)
        if(ARG_MAX_LEN)
            list(APPEND options -max_len=${ARG_MAX_LEN})
        endif()
        if(ARG_DICT)
            if(NOT IS_ABSOLUTE ${ARG_DICT})
                set(ARG_DICT ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DICT})
            endif()
            list(APPEND options -dict=${ARG_DICT})
        endif()
        add_test(NAME ${name}
            COMMAND ${GV_RUN_CASE} bash ${CMAKE_SOURCE_DIR}/tests/run_fuzz.sh ${program} ${scratch} ${ARG_SEEDS} ${options})
        set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 600 COST ${ARG_COST})
    endif()
endfunction()
