# Runs an example program the way a person does and compares what it prints
# with a stored file:
#   cmake -DPROGRAM=... -DCONFIG=... -DFRAMES=... -DEXPECTED=... -P run_example.cmake
execute_process(COMMAND ${PROGRAM} ${CONFIG} ${FRAMES}
                RESULT_VARIABLE status OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with ${status}:\n${printed}${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT printed STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} printed:\n${printed}\ninstead of ${EXPECTED}:\n${expected}")
endif()
