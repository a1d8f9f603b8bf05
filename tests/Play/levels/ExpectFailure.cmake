# Runs the level check on a level set it must fail: it fails and names the level and why.
# -DBOT=<levelbot> -DLEVELS=<levels.xml> -DLEVEL=<number> [-DWHY=<regex>, default: no seed wins]
execute_process(COMMAND ${BOT} check --range ${LEVEL} ${LEVEL} --seeds 4 --workers 2 --levels ${LEVELS}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}")
if(NOT DEFINED WHY)
    set(WHY "no seed wins")
endif()
if(result EQUAL 0)
    message(FATAL_ERROR "the level check passed a level set it must fail (${WHY})")
endif()
if(NOT output MATCHES "FAILED level ${LEVEL}: ${WHY} \\(seeds 1,2,3,4\\)")
    message(FATAL_ERROR "the failure does not name level ${LEVEL} and its seeds:\n${errors}")
endif()
