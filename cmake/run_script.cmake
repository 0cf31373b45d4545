# Runs one script through morvanix-run and compares what it printed with the expected text.
#   cmake -DCOMMAND=<program and leading arguments, separated by |> -DSCRIPT=<file>
#         [-DEXPECTED=<file> | -DEXIT=<code> -DMATCH=<regular expression>]
#         [-DARGS=<arguments, separated by |>]
#         [-DINPUT=<file>] [-DCOPY_AS=<file name>] -P run_script.cmake
# The printed text is standard output and standard error together, then a last line "[exit N]"
# with the exit code. Lines of the Wine wrapper about its own retries are not the script's and are
# left out. Without EXPECTED or MATCH the run must only end with exit code 0.
#   ARGS     the script's own arguments, after SCRIPT
#   INPUT    a file given to the runner as its standard input
#   COPY_AS  the script is copied under this name into a folder of its own, and run from there
#   MATCH    instead of an exact text: the exit code must be EXIT and the printed text, without its
#            last line break and the "[exit N]" line, must match this pattern (for texts of the
#            system's, which differ between builds)
string(REPLACE "|" ";" command "${COMMAND}")
set(script "${SCRIPT}")
if(COPY_AS)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/script-names")
  file(MAKE_DIRECTORY "${folder}")
  configure_file("${SCRIPT}" "${folder}/${COPY_AS}" COPYONLY)
  set(script "${folder}/${COPY_AS}")
endif()
set(arguments)
if(DEFINED ARGS)
  string(REPLACE "|" ";" arguments "${ARGS}")
endif()
set(input)
if(INPUT)
  set(input INPUT_FILE "${INPUT}")
endif()
execute_process(COMMAND ${command} ${script} ${arguments} ${input} OUTPUT_VARIABLE printed
                ERROR_VARIABLE printed RESULT_VARIABLE code)
string(REGEX REPLACE "(^|\n)wine-run:[^\n]*\n" "\\1" printed "${printed}")

if(MATCH)
  string(REGEX REPLACE "\n$" "" text "${printed}")
  if(NOT code STREQUAL "${EXIT}" OR NOT text MATCHES "${MATCH}")
    message(FATAL_ERROR "${SCRIPT}: the run printed\n${printed}[exit ${code}]\n"
                        "but exit ${EXIT} and a text matching\n${MATCH}\nwere expected")
  endif()
  return()
endif()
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
