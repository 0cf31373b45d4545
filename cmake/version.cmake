# MORVANIX_VERSION: the component's version, read from the one place it is written,
# src/host/version.h ("2.0.9.1"). A change there configures the build again.
set(morvanix_version_header ${PROJECT_SOURCE_DIR}/src/host/version.h)
file(STRINGS ${morvanix_version_header} morvanix_version_line
     REGEX "kVersion = \"[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+\";")
string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" MORVANIX_VERSION "${morvanix_version_line}")
if(NOT MORVANIX_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "${morvanix_version_header} names no version \"A.B.C.D\" on a kVersion line")
endif()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${morvanix_version_header})
