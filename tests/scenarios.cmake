# Scenario tests: one program that plays the host through the substitute host. Natively the
# component's library is linked in; the Windows program reaches the registered Morvanix.dll through
# real COM, so it links the substitute host alone and needs the DLL registered in the Wine prefix.
#
# The sessions with names that exist but are no files (pipes_and_devices/: a pipe, Windows device
# names) are a program of their own with a short time-out: were those names opened again, a test
# would block in a read or a write, and it fails in two minutes instead of five.
file(GLOB scenario_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/*_test.cpp)
file(GLOB pipe_and_device_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/pipes_and_devices/*_test.cpp)

# morvanix_add_scenario_program(NAME SOURCES... [PROPERTIES...])
function(morvanix_add_scenario_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PROPERTIES" ${ARGN})
  if(WIN32)
    morvanix_add_test_program(${name} SOURCES ${ARG_SOURCES}
                              LIBRARIES morvanix_testhost
                              PROPERTIES FIXTURES_REQUIRED morvanix_dll ${ARG_PROPERTIES})
    if(TARGET Morvanix)
      add_dependencies(${name} Morvanix)
    endif()
  else()
    morvanix_add_test_program(${name} SOURCES ${ARG_SOURCES}
                              LIBRARIES morvanix_testhost morvanix_core
                              PROPERTIES ${ARG_PROPERTIES})
  endif()
endfunction()

morvanix_add_scenario_program(scenario_tests SOURCES ${scenario_sources})
morvanix_add_scenario_program(pipe_and_device_tests SOURCES ${pipe_and_device_sources}
                              PROPERTIES TIMEOUT 120)
