# Fails when the committed docs/input-names.md is not what the library's
# key-name table gives now.
#   cmake -DGENERATOR=... -DCOMMITTED=... -DFRESH=... [-DRUNNER=...] -P check_input_names.cmake
# RUNNER: what runs a cross-built program (a ";" list), if anything.
execute_process(COMMAND ${RUNNER} ${GENERATOR} ${FRESH} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gen_input_names failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${COMMITTED} ${FRESH} RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "docs/input-names.md differs from the library's key-name table "
          "(new text in ${FRESH}). Regenerate it with:\n"
          "  cmake --build build/release --target input_names_doc\n"
          "and commit the result.")
endif()
