# Script tests: each tests/scripts/NAME.txt runs through morvanix-run and must print exactly
# NAME.expected (the message window, any error, and "[exit N]"). The examples in examples/ must run
# to their end. Natively the runner has the component linked in; the Windows runner creates it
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
foreach(script IN LISTS example_scripts)
  get_filename_component(name ${script} NAME_WE)
  morvanix_add_script_test(example_${name} ${script})
endforeach()
