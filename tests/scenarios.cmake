# Scenario tests: one program that plays the host through the substitute host. Natively the
# component's library is linked in; the Windows program reaches the registered Morvanix.dll through
# real COM, so it links the substitute host alone and needs the DLL registered in the Wine prefix.
file(GLOB scenario_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenarios/*_test.cpp)

if(WIN32)
  morvanix_add_test_program(scenario_tests SOURCES ${scenario_sources}
                            LIBRARIES morvanix_testhost
                            PROPERTIES FIXTURES_REQUIRED morvanix_dll)
  if(TARGET Morvanix)
    add_dependencies(scenario_tests Morvanix)
  endif()
else()
  morvanix_add_test_program(scenario_tests SOURCES ${scenario_sources}
                            LIBRARIES morvanix_testhost morvanix_core)
endif()
