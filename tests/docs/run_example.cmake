# Runs an example program the way a person does and compares what it prints
# with a stored file:
#   cmake -DPROGRAM=... -DCONFIG=... -DFRAMES=... -DEXPECTED=... [-DRUNNER=...] -P run_example.cmake
# RUNNER: what runs a cross-built program (a ";" list), if anything.
execute_process(COMMAND ${RUNNER} ${PROGRAM} ${CONFIG} ${FRAMES}
                RESULT_VARIABLE status OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
# Windows' text-mode output ends lines with "\r\n".
string(REPLACE "\r\n" "\n" printed "${printed}")
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with ${status}:\n${printed}${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT printed STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} printed:\n${printed}\ninstead of ${EXPECTED}:\n${expected}")
endif()
