# cmake -DBUNDLE=<zip> -DDLL=<the build's Morvanix.dll> -DVERSION=<version> -DRUNNER=<morvanix-run.exe>
#       -DWINE_RUN=<scripts/wine-run> -DWORK=<scratch folder> -DEXAMPLE=<example script name>
#       -P check_release_bundle.cmake
# Uses the release bundle as a user would: unpacks it into WORK, checks its files against its
# SHA256SUMS and its DLL against the build's, registers that DLL with regsvr32 in a fresh Wine
# prefix of WORK's own and runs examples/EXAMPLE from the bundle through the Windows runner, which
# must end with exit code 0 after printing "Morvanix VERSION". The prefix goes after a pass.
cmake_minimum_required(VERSION 3.20)
set(prefix "${WORK}/wineprefix")
set(wine "${WINE_RUN}" --prefix "${prefix}")

# Every way out stops the prefix's wineserver, so that no server of the scratch prefix stays up.
function(stop_and_fail text)
  execute_process(COMMAND ${wine} --stop)
  message(FATAL_ERROR "${text}")
endfunction()

execute_process(COMMAND ${wine} --stop)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/unpacked" "${WORK}/run")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${BUNDLE}" WORKING_DIRECTORY "${WORK}/unpacked"
                RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "could not unpack ${BUNDLE} (status ${code})")
endif()
get_filename_component(name "${BUNDLE}" NAME_WLE)
set(bundle "${WORK}/unpacked/${name}")
if(NOT name STREQUAL "morvanix-${VERSION}-win32" OR NOT IS_DIRECTORY "${bundle}")
  message(FATAL_ERROR "${BUNDLE} does not hold the one folder morvanix-${VERSION}-win32")
endif()

# The checksums cover exactly the other files of the bundle, and each one matches.
file(GLOB_RECURSE present RELATIVE "${bundle}" "${bundle}/*")
list(REMOVE_ITEM present SHA256SUMS)
list(SORT present)
file(STRINGS "${bundle}/SHA256SUMS" sums)
set(listed "")
foreach(line IN LISTS sums)
  if(NOT line MATCHES "^([0-9a-f]+)  (.+)$" OR NOT EXISTS "${bundle}/${CMAKE_MATCH_2}")
    message(FATAL_ERROR "SHA256SUMS: a line that names no file of the bundle: '${line}'")
  endif()
  set(file "${CMAKE_MATCH_2}")
  set(expected "${CMAKE_MATCH_1}")
  file(SHA256 "${bundle}/${file}" actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "SHA256SUMS: ${file} has ${actual}, the list says ${expected}")
  endif()
  list(APPEND listed "${file}")
endforeach()
list(SORT listed)
if(NOT listed STREQUAL present)
  message(FATAL_ERROR "SHA256SUMS lists\n  ${listed}\nbut the bundle holds\n  ${present}")
endif()
foreach(required Morvanix.dll docs/host.md examples/${EXAMPLE})
  if(NOT required IN_LIST present)
    message(FATAL_ERROR "the bundle lacks ${required}; it holds ${present}")
  endif()
endforeach()
file(SHA256 "${bundle}/Morvanix.dll" bundled)
file(SHA256 "${DLL}" built)
if(NOT bundled STREQUAL built)
  message(FATAL_ERROR "the bundle's Morvanix.dll is not this build's ${DLL}")
endif()

# The first program makes the prefix; regsvr32 registers the DLL where the bundle was unpacked.
execute_process(COMMAND ${wine} regsvr32 /s "${bundle}/Morvanix.dll" RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  stop_and_fail("regsvr32 of ${bundle}/Morvanix.dll in a fresh prefix failed (status ${code})")
endif()
# The script runs in a folder of its own: the files it writes land in the current folder.
execute_process(COMMAND ${wine} "${RUNNER}" "${bundle}/examples/${EXAMPLE}"
                WORKING_DIRECTORY "${WORK}/run" OUTPUT_VARIABLE printed ERROR_VARIABLE printed
                RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  stop_and_fail("examples/${EXAMPLE} from the bundle ended with ${code}:\n${printed}")
endif()
string(FIND "${printed}" "Morvanix ${VERSION}\n" found)
if(found EQUAL -1)
  stop_and_fail("examples/${EXAMPLE} did not print 'Morvanix ${VERSION}':\n${printed}")
endif()
execute_process(COMMAND ${wine} --stop)
file(REMOVE_RECURSE "${prefix}")
message(STATUS "${name}: checksums match, registered and ran examples/${EXAMPLE}")
