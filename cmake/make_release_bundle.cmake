# cmake -DDLL=<Morvanix.dll> -DDOCS=<files> -DEXAMPLES=<files> -DOUTPUT=<folder/NAME.zip>
#       -P make_release_bundle.cmake
# Writes the release bundle OUTPUT: one folder NAME holding the DLL, docs/ with the DOCS,
# examples/ with the EXAMPLES (lists separated by "|") and SHA256SUMS, the SHA-256 of every other
# file of the bundle in the form "sha256sum -c" checks. The folder is left beside the zip.
get_filename_component(dist "${OUTPUT}" DIRECTORY)
get_filename_component(name "${OUTPUT}" NAME_WLE)
set(stage "${dist}/${name}")
file(REMOVE_RECURSE "${stage}" "${OUTPUT}")
file(MAKE_DIRECTORY "${stage}/docs" "${stage}/examples")

string(REPLACE "|" ";" docs "${DOCS}")
string(REPLACE "|" ";" examples "${EXAMPLES}")
file(COPY "${DLL}" DESTINATION "${stage}")
file(COPY ${docs} DESTINATION "${stage}/docs")
file(COPY ${examples} DESTINATION "${stage}/examples")

file(GLOB_RECURSE files RELATIVE "${stage}" "${stage}/*")
list(SORT files)
set(sums "")
foreach(file IN LISTS files)
  file(SHA256 "${stage}/${file}" hash)
  string(APPEND sums "${hash}  ${file}\n")
endforeach()
file(WRITE "${stage}/SHA256SUMS" "${sums}")

execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${OUTPUT}" --format=zip -- "${name}"
                WORKING_DIRECTORY "${dist}" RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "could not write ${OUTPUT} (status ${code})")
endif()
