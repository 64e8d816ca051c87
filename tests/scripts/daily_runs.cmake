# Runs scripts one after another on one store, each a new start of the game; passes when every
# run exits 0. GAME, STORE, SCRIPTS (;-list of files)
file(REMOVE_RECURSE ${STORE})
foreach(script IN LISTS SCRIPTS)
  execute_process(COMMAND ${GAME} --headless --script ${script} --store ${STORE}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${script}: exit code ${rc}\n${out}${err}")
  endif()
endforeach()
