# Morvanix.dll, the in-process COM server that the host loads: the entry points of
# exchange/dll_entry.cpp over morvanix_core, the export table of host/morvanix.def and the
# resources of host/morvanix.rc (the type library compiled from host/morvanix.idl and the version
# block). Windows build only.
if(WIN32)
  enable_language(RC)
  find_program(MORVANIX_WIDL NAMES i686-w64-mingw32-widl widl REQUIRED)
  find_program(MORVANIX_OBJDUMP NAMES i686-w64-mingw32-objdump REQUIRED)

  include(${PROJECT_SOURCE_DIR}/cmake/version.cmake)
  string(REPLACE "." ", " MORVANIX_VERSION_NUMBERS "${MORVANIX_VERSION}")
  set(morvanix_version_rc ${CMAKE_CURRENT_BINARY_DIR}/morvanix_version.h)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/host/morvanix_version.h.in ${morvanix_version_rc} @ONLY)

  set(morvanix_tlb ${CMAKE_CURRENT_BINARY_DIR}/morvanix.tlb)
  add_custom_command(
    OUTPUT ${morvanix_tlb}
    COMMAND ${MORVANIX_WIDL} --win32 -t -o ${morvanix_tlb} ${CMAKE_CURRENT_SOURCE_DIR}/host/morvanix.idl
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/host/morvanix.idl
    COMMENT "Compiling the type library morvanix.tlb"
    VERBATIM)
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/host/morvanix.rc
                              PROPERTIES OBJECT_DEPENDS "${morvanix_tlb};${morvanix_version_rc}")

  add_library(Morvanix SHARED
              ${CMAKE_CURRENT_SOURCE_DIR}/exchange/dll_entry.cpp
              ${CMAKE_CURRENT_SOURCE_DIR}/host/morvanix.def
              ${CMAKE_CURRENT_SOURCE_DIR}/host/morvanix.rc)
  # windres finds morvanix.tlb and morvanix_version.h through the include path.
  target_include_directories(Morvanix PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  target_compile_options(Morvanix PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${MORVANIX_WARNINGS}>")
  target_link_libraries(Morvanix PRIVATE morvanix_core)
  # The runtimes go into the DLL so that it needs nothing but system DLLs. The .def names are
  # undecorated: stdcall fix-up binds each to its "@n" symbol and --kill-at keeps the "@n" out of
  # the export table ("DllGetClassObject", not "DllGetClassObject@12").
  target_link_options(Morvanix PRIVATE -static -static-libgcc -static-libstdc++
                      -Wl,--enable-stdcall-fixup -Wl,--kill-at)
  set_target_properties(Morvanix PROPERTIES
                        PREFIX ""
                        OUTPUT_NAME Morvanix
                        SUFFIX .dll
                        IMPORT_PREFIX ""
                        IMPORT_SUFFIX .dll.a
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

  # Checked on the file itself, by the host's objdump (not under Wine).
  add_test(NAME dll_exports_and_imports
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${MORVANIX_OBJDUMP} -DDLL=$<TARGET_FILE:Morvanix>
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_dll_linkage.cmake)

  string(TOUPPER "${CMAKE_BUILD_TYPE}" morvanix_build_type)
  add_test(NAME dll_built_like_the_benchmark
           COMMAND ${CMAKE_COMMAND} -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
                   "-DFLAGS=${CMAKE_CXX_FLAGS_${morvanix_build_type}}"
                   -DCOMMON=${PROJECT_SOURCE_DIR}/scripts/common.sh
                   -P ${PROJECT_SOURCE_DIR}/cmake/check_product_build_type.cmake)

  if(CMAKE_CROSSCOMPILING)
    include(${PROJECT_SOURCE_DIR}/cmake/wine.cmake)
  endif()
endif()
