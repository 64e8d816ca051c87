# Runs the same script twice with the same seed on fresh stores and compares the dumps.
foreach(run 1 2)
  file(REMOVE_RECURSE ${OUT}/store${run})
  execute_process(COMMAND ${GAME} --headless --script ${SCRIPT} --store ${OUT}/store${run}
                          --scene Room --room 3 --seed 9 --ads random
                  OUTPUT_VARIABLE dump${run} RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "run ${run} failed with ${rc}")
  endif()
endforeach()
if(NOT dump1 STREQUAL dump2)
  message(FATAL_ERROR "the two runs gave different dumps")
endif()
string(LENGTH "${dump1}" n)
if(n LESS 200)
  message(FATAL_ERROR "the dump is too short to compare (${n} characters)")
endif()
