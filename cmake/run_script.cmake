# Runs one script through morvanix-run and compares what it printed with the expected text.
#   cmake -DCOMMAND=<program and leading arguments, separated by |> -DSCRIPT=<file>
#         [-DEXPECTED=<file>] -P run_script.cmake
# The printed text is standard output and standard error together, then a last line "[exit N]"
# with the exit code. Lines of the Wine wrapper about its own retries are not the script's and are
# left out. Without EXPECTED the run must only end with exit code 0.
string(REPLACE "|" ";" command "${COMMAND}")
execute_process(COMMAND ${command} ${SCRIPT} OUTPUT_VARIABLE printed ERROR_VARIABLE printed
                RESULT_VARIABLE code)
string(REGEX REPLACE "(^|\n)wine-run:[^\n]*\n" "\\1" printed "${printed}")
string(APPEND printed "[exit ${code}]\n")

if(NOT EXPECTED)
  if(NOT code STREQUAL "0")
    message(FATAL_ERROR "${SCRIPT} ended with ${code}:\n${printed}")
  endif()
  return()
endif()

file(READ "${EXPECTED}" expected)
if(NOT printed STREQUAL expected)
  message(FATAL_ERROR "${SCRIPT}: the run printed\n${printed}\nbut ${EXPECTED} expects\n${expected}")
endif()
