# Export definition files (.def) of the substitute value library's DLLs, written from the lists of
# exports in the headers, so that the list in the source is the only one.
#
# morvanix_write_export_definitions(<output> <library file> <module> <header> <macro> ...)
#   writes <output> with LIBRARY <library file> and one export line per entry X(<module>, Function,
#   "name") of each <macro>(X) defined in its <header>: "name" = Function, or just Function when
#   the two are the same. Configuring fails when a macro is missing or lists nothing for the module;
#   the headers are configure dependencies, so an edit of a list writes the file again.
function(morvanix_write_export_definitions output library module)
  set(lines "LIBRARY \"${library}\"\nEXPORTS\n")
  set(pairs ${ARGN})
  set(count 0)
  while(pairs)
    list(POP_FRONT pairs header macro)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
    file(READ ${header} text)
    string(FIND "${text}" "#define ${macro}(X)" start)
    if(start EQUAL -1)
      message(FATAL_ERROR "${header} defines no ${macro}(X)")
    endif()
    string(SUBSTRING "${text}" ${start} -1 text)
    # The macro's body: its continued lines joined, up to the first line that does not continue.
    string(REGEX REPLACE "\\\\\n" " " text "${text}")
    string(REGEX MATCH "^[^\n]*" text "${text}")
    string(REGEX MATCHALL "X\\([ \t]*[A-Za-z0-9_]+[ \t]*,[ \t]*[A-Za-z0-9_]+[ \t]*,[ \t]*\"[^\"]*\"[ \t]*\\)"
           entries "${text}")
    foreach(entry IN LISTS entries)
      string(REGEX REPLACE "^X\\([ \t]*([A-Za-z0-9_]+)[ \t]*,[ \t]*([A-Za-z0-9_]+)[ \t]*,[ \t]*\"([^\"]*)\".*$"
             "\\1;\\2;\\3" fields "${entry}")
      list(GET fields 0 entryModule)
      list(GET fields 1 function)
      list(GET fields 2 name)
      if(NOT entryModule STREQUAL module)
        continue()
      endif()
      if(name STREQUAL function)
        string(APPEND lines "  ${function}\n")
      else()
        string(APPEND lines "  \"${name}\" = ${function}\n")
      endif()
      math(EXPR count "${count} + 1")
    endforeach()
  endwhile()
  if(count EQUAL 0)
    message(FATAL_ERROR "no exports of module ${module} for ${output}")
  endif()
  # Written only when it changes, so that configuring again relinks nothing. (Not file(CONFIGURE):
  # the decorated names hold "@" pairs.)
  set(old "")
  if(EXISTS ${output})
    file(READ ${output} old)
  endif()
  if(NOT old STREQUAL lines)
    file(WRITE ${output} "${lines}")
  endif()
endfunction()
