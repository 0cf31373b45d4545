# Wine for the Windows build's tests. Every Windows program runs through scripts/wine-run in the
# build's own 32-bit prefix, ${CMAKE_BINARY_DIR}/wineprefix (the toolchain file makes the wrapper
# the CMAKE_CROSSCOMPILING_EMULATOR).
#
# Fixture "morvanix_dll": a test that needs Morvanix.dll registered in that prefix declares
#   set_tests_properties(<test> PROPERTIES FIXTURES_REQUIRED morvanix_dll)
# CTest then runs wine_register_dll (regsvr32 /s of the built DLL) before it, and wine_stop (ends the
# prefix's wineserver) after the last such test. wine_stop runs alone, so that it cannot kill a test
# program that happens to run beside it.

set(MORVANIX_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(MORVANIX_WINE_RUN ${PROJECT_SOURCE_DIR}/scripts/wine-run --prefix ${MORVANIX_WINEPREFIX})

add_test(NAME wine_register_dll
         COMMAND ${MORVANIX_WINE_RUN} regsvr32 /s $<TARGET_FILE:Morvanix>)
set_tests_properties(wine_register_dll PROPERTIES FIXTURES_SETUP morvanix_dll TIMEOUT 180)

add_test(NAME wine_stop COMMAND ${MORVANIX_WINE_RUN} --stop)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP morvanix_dll RUN_SERIAL TRUE TIMEOUT 60)
