# Fails when an object file of one level of src/ needs a symbol (a function, a variable, a class's
# virtual table) that only a higher level defines: a call up the levels that the include check
# cannot see, because the declaration sits in a lower level's header. Run after the component's
# libraries are built (a step of morvanix_core) with
#   -DNM=<nm of the toolchain> -DLEVELS=<levels, lowest first> -DOBJECTS=<object files>
# Each object's level is the folder of src/ its source is in, read from its path
# (.../<target>.dir/<level>/...). A symbol that some object of the same level or a lower one
# defines, or that no object here defines (the C and C++ libraries, the system), is no fault.
cmake_policy(VERSION 3.20)

foreach(required NM LEVELS OBJECTS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "check_link_levels: -D${required}=... is missing")
  endif()
endforeach()

# The global symbols one object defines (defined = TRUE) or needs, one per list element; mangled
# names have no spaces or semicolons.
function(object_symbols object defined out)
  if(defined)
    set(which --defined-only)
  else()
    set(which --undefined-only)
  endif()
  execute_process(COMMAND ${NM} -P -g ${which} ${object}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "check_link_levels: ${NM} failed on ${object}: ${errors}")
  endif()
  string(REGEX REPLACE " [^\n]*" "" names "${listing}")
  string(REGEX REPLACE "\n+$" "" names "${names}")
  string(REPLACE "\n" ";" names "${names}")
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The symbol as C++ names it, where the toolchain's c++filt beside nm can tell; else as it is.
string(REGEX REPLACE "nm$" "c++filt" cxxfilt "${NM}")
function(readable_name symbol out)
  set(${out} "${symbol}" PARENT_SCOPE)
  if(EXISTS "${cxxfilt}")
    execute_process(COMMAND ${cxxfilt} "${symbol}" OUTPUT_VARIABLE name RESULT_VARIABLE status
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(status EQUAL 0 AND name)
      set(${out} "${name} (${symbol})" PARENT_SCOPE)
    endif()
  endif()
endfunction()

# Objects by level (objects_<number>, 0 the lowest), and for every defined symbol the lowest level
# that defines it.
list(LENGTH LEVELS level_count)
math(EXPR last_level "${level_count} - 1")
list(REMOVE_ITEM OBJECTS "")
foreach(object IN LISTS OBJECTS)
  if(NOT object MATCHES "\\.dir/(\\./)*([^/]+)/")
    message(FATAL_ERROR "check_link_levels: no level in the path ${object}")
  endif()
  list(FIND LEVELS "${CMAKE_MATCH_2}" level)
  if(level EQUAL -1)
    message(FATAL_ERROR "check_link_levels: ${object} is in no level of ${LEVELS}")
  endif()
  list(APPEND objects_${level} "${object}")
endforeach()

foreach(level RANGE ${last_level})
  foreach(object IN LISTS objects_${level})
    object_symbols("${object}" TRUE symbols)
    foreach(symbol IN LISTS symbols)
      if(NOT DEFINED "defined_at_${symbol}")
        set("defined_at_${symbol}" ${level})
        set("defined_by_${symbol}" "${object}")
      endif()
    endforeach()
  endforeach()
endforeach()

set(violations "")
foreach(level RANGE ${last_level})
  foreach(object IN LISTS objects_${level})
    object_symbols("${object}" FALSE symbols)
    foreach(symbol IN LISTS symbols)
      set(at "defined_at_${symbol}")
      set(by "defined_by_${symbol}")
      if(DEFINED "${at}" AND "${${at}}" GREATER level)
        readable_name("${symbol}" name)
        string(APPEND violations "  ${object}\n    needs ${name}\n    defined only by ${${by}}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "Symbols that a level needs and only a higher level defines (levels "
                      "${LEVELS}, lowest first):\n${violations}")
endif()
