# Runs the level check on a level set nobody can win: it must fail and name the level.
# -DBOT=<levelbot> -DLEVELS=<levels.xml> -DLEVEL=<number>
execute_process(COMMAND ${BOT} check --range ${LEVEL} ${LEVEL} --seeds 4 --workers 2 --levels ${LEVELS}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(result EQUAL 0)
    message(FATAL_ERROR "the level check passed a level set nobody can win")
endif()
if(NOT output MATCHES "FAILED level ${LEVEL}: no seed wins \\(seeds 1,2,3,4\\)")
    message(FATAL_ERROR "the failure does not name level ${LEVEL} and its seeds:\n${errors}")
endif()
