# Fails when a file of src/ includes a header of a higher level. Run as a step of every build
# (target morvanix_layers) with -DMORVANIX_SOURCE_DIR=<src folder>.
#
# Levels, lowest first; a folder may include its own level and the levels below it:
set(levels platform regex storage columns bridge table host extension exchange)

file(GLOB_RECURSE sources RELATIVE "${MORVANIX_SOURCE_DIR}"
     "${MORVANIX_SOURCE_DIR}/*.h" "${MORVANIX_SOURCE_DIR}/*.cpp")
set(violations "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  list(FIND levels "${folder}" own)
  if(own EQUAL -1)
    continue()
  endif()
  file(STRINGS "${MORVANIX_SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^/\"]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^/\"]+)/.*$" "\\1" target "${line}")
    list(FIND levels "${target}" level)
    if(level GREATER own)
      string(APPEND violations "  src/${source}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "Includes that point up the levels (${levels}):\n${violations}")
endif()
