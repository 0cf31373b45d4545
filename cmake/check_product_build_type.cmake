# cmake -DBUILD_TYPE=<type> -DFLAGS=<that type's C++ flags> -DCOMMON=<scripts/common.sh>
#       -P check_product_build_type.cmake
# Fails unless the product is built with the build type that scripts/bench measures and that type
# optimises: the DLL a user installs is the one the benchmark figures describe.

file(STRINGS ${COMMON} line REGEX "^MORVANIX_PRODUCT_BUILD_TYPE=")
string(REGEX REPLACE "^MORVANIX_PRODUCT_BUILD_TYPE=" "" bench_type "${line}")
if(bench_type STREQUAL "")
  message(FATAL_ERROR "${COMMON} names no MORVANIX_PRODUCT_BUILD_TYPE")
endif()
if(NOT BUILD_TYPE STREQUAL bench_type)
  message(FATAL_ERROR "the product is built as '${BUILD_TYPE}', the benchmarks as '${bench_type}'")
endif()
if(NOT FLAGS MATCHES "(^| )-O[23s]( |$)")
  message(FATAL_ERROR "build type '${BUILD_TYPE}' does not optimise (flags: '${FLAGS}')")
endif()
message(STATUS "product built as ${BUILD_TYPE}: ${FLAGS}")
