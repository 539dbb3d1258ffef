# Runs one fuzz target over its seeds, with a fresh scratch folder for the inputs it adds and for
# the input of a finding: cmake -DFUZZER=... -DSCRATCH=... -DSEEDS=... -DOPTIONS=... -P RunFuzzer.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/corpus)
execute_process(COMMAND ${FUZZER} ${OPTIONS} -artifact_prefix=${SCRATCH}/ ${SCRATCH}/corpus ${SEEDS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input is in ${SCRATCH}")
endif()
