# The level bot refuses what it does not know, with the usage and exit status 2, and plays
# nothing: each case is "arguments|what stderr names".
# -DBOT=<levelbot>
set(cases
    "check --chapter 1 --player expert|unknown player \"expert\""
    "check --chapter 1 --seed 4|check takes no option --seed"
    "tune --range 1|--range needs 2 value"
    "curve --levels x.xml|curve takes no option --levels"
    "replay --level 3 --player typical,casual|--player takes one of"
    "checks --chapter 1|unknown command \"checks\""
    "|no command")
foreach(case IN LISTS cases)
    string(FIND "${case}" "|" bar)
    string(SUBSTRING "${case}" 0 ${bar} arguments)
    math(EXPR after "${bar} + 1")
    string(SUBSTRING "${case}" ${after} -1 expected)
    separate_arguments(parts UNIX_COMMAND "${arguments}")
    execute_process(COMMAND ${BOT} ${parts} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 2 OR NOT errors MATCHES "usage: levelbot" OR NOT errors MATCHES "${expected}")
        message(FATAL_ERROR "levelbot ${arguments}: status ${result}, expected 2 naming \"${expected}\" and the usage:\n${errors}")
    endif()
endforeach()
# The player from the environment is checked as strictly as the option.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LEVELBOT_PLAYER=strongest ${BOT} seeds 3
    RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 2 OR NOT errors MATCHES "unknown player \"strongest\"")
    message(FATAL_ERROR "LEVELBOT_PLAYER=strongest: status ${result}:\n${errors}")
endif()
