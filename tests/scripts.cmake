# Script tests: each tests/scripts/NAME.txt runs through morvanix-run and must print exactly
# NAME.expected (the message window, any error, and "[exit N]"). The examples in examples/ must run
# to their end, and print their NAME.expected when they have one. Natively the runner has the component linked in; the Windows runner creates it
# through COM from the registered DLL under Wine.
file(GLOB script_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*.txt)
file(GLOB example_scripts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.txt)
list(FILTER example_scripts EXCLUDE REGEX "/CMakeLists\\.txt$")

set(script_command $<TARGET_FILE:morvanix-run>)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  list(PREPEND script_command ${CMAKE_CROSSCOMPILING_EMULATOR})
endif()
string(REPLACE ";" "|" script_command "${script_command}")

function(morvanix_add_script_test name script)
  add_test(NAME ${name}
           COMMAND ${CMAKE_COMMAND} -DCOMMAND=${script_command} -DSCRIPT=${script} ${ARGN}
                   -P ${PROJECT_SOURCE_DIR}/cmake/run_script.cmake)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS script)
  if(WIN32)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED morvanix_dll)
  endif()
endfunction()

foreach(script IN LISTS script_tests)
  get_filename_component(name ${script} NAME_WE)
  get_filename_component(folder ${script} DIRECTORY)
  morvanix_add_script_test(script_${name} ${script} -DEXPECTED=${folder}/${name}.expected)
endforeach()
# An example with NAME.expected beside it must print exactly that.
foreach(script IN LISTS example_scripts)
  get_filename_component(name ${script} NAME_WE)
  get_filename_component(folder ${script} DIRECTORY)
  set(expected)
  if(EXISTS ${folder}/${name}.expected)
    set(expected -DEXPECTED=${folder}/${name}.expected)
  endif()
  morvanix_add_script_test(example_${name} ${script} ${expected})
endforeach()

# The runner's command line, as a user meets it: the usage, a script from standard input, the
# script's own arguments, a Cyrillic script name (which the Windows runner must take as wide
# characters), and scripts that cannot be read, refused with the system's reason (whose text
# differs between the builds, hence a pattern).
set(command_line ${CMAKE_CURRENT_SOURCE_DIR}/scripts/command_line)
morvanix_add_script_test(runner_help --help -DEXPECTED=${command_line}/help.expected)
morvanix_add_script_test(runner_no_script "" -DEXIT=2 "-DMATCH=^usage: morvanix-run SCRIPT")
morvanix_add_script_test(runner_standard_input - -DINPUT=${command_line}/standard_input.txt
                         -DEXPECTED=${command_line}/standard_input.expected)
morvanix_add_script_test(runner_arguments ${command_line}/arguments.txt "-DARGS=один|два три"
                         -DEXPECTED=${command_line}/arguments.expected)
morvanix_add_script_test(runner_cyrillic_name ${command_line}/cyrillic_name.txt
                         "-DCOPY_AS=Отчёт за май.txt" -DEXPECTED=${command_line}/cyrillic_name.expected)
morvanix_add_script_test(runner_folder ${command_line} -DEXIT=2
                         "-DMATCH=^morvanix-run: не удалось прочитать файл .*command_line: .+$")
morvanix_add_script_test(runner_missing_file ${command_line}/no_such_script.txt -DEXIT=2
                         "-DMATCH=^morvanix-run: не удалось прочитать файл .*no_such_script.txt: .+$")
