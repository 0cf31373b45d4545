# The release bundle of the Windows build, dist/morvanix-<version>-win32.zip in the build folder:
# this build's Morvanix.dll, the manual (docs/), the example scripts and SHA256SUMS, remade when
# one of them changes. scripts/release builds it from a clean tree and copies it to dist/.
#
# Test release_bundle_works (under Wine): the bundle of this very build, unpacked into a scratch
# folder, its DLL registered in a fresh Wine prefix of its own and an example script run against it.
include(${PROJECT_SOURCE_DIR}/cmake/version.cmake)
set(MORVANIX_BUNDLE ${CMAKE_BINARY_DIR}/dist/morvanix-${MORVANIX_VERSION}-win32.zip)

file(GLOB bundle_docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.md
     ${PROJECT_SOURCE_DIR}/docs/*.svg)
file(GLOB bundle_examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.txt)
list(FILTER bundle_examples EXCLUDE REGEX "/CMakeLists\\.txt$")
# The lists go to the script as one argument each, separated by "|".
string(REPLACE ";" "|" bundle_docs_argument "${bundle_docs}")
string(REPLACE ";" "|" bundle_examples_argument "${bundle_examples}")

add_custom_command(
  OUTPUT ${MORVANIX_BUNDLE}
  COMMAND ${CMAKE_COMMAND} -DDLL=$<TARGET_FILE:Morvanix> -DDOCS=${bundle_docs_argument}
          -DEXAMPLES=${bundle_examples_argument} -DOUTPUT=${MORVANIX_BUNDLE}
          -P ${PROJECT_SOURCE_DIR}/cmake/make_release_bundle.cmake
  DEPENDS Morvanix ${bundle_docs} ${bundle_examples}
          ${PROJECT_SOURCE_DIR}/cmake/make_release_bundle.cmake
  COMMENT "Packing the release bundle dist/morvanix-${MORVANIX_VERSION}-win32.zip"
  VERBATIM)
add_custom_target(release_bundle ALL DEPENDS ${MORVANIX_BUNDLE})

if(CMAKE_CROSSCOMPILING AND TARGET morvanix-run)
  add_test(NAME release_bundle_works
           COMMAND ${CMAKE_COMMAND} -DBUNDLE=${MORVANIX_BUNDLE} -DDLL=$<TARGET_FILE:Morvanix>
                   -DVERSION=${MORVANIX_VERSION} -DRUNNER=$<TARGET_FILE:morvanix-run>
                   -DWINE_RUN=${PROJECT_SOURCE_DIR}/scripts/wine-run
                   -DWORK=${CMAKE_BINARY_DIR}/release_check -DEXAMPLE=first_table.txt
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_release_bundle.cmake)
  # A fresh prefix takes half a minute or so to make, more on a loaded machine.
  set_tests_properties(release_bundle_works PROPERTIES TIMEOUT 300 LABELS release)
endif()
