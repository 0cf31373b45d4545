#pragma once

// The substitute host program's view of its value library: every export, found by module and
// name the way the component finds them (platform::FindModule/FindExport), after the modules are
// loaded (Windows: BkEnd.dll and Type32.dll beside the program; natively: the exports registered).
// The program uses the library only through these pointers, so that in the Windows build the
// automation objects and values it makes are the DLLs' own.

#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/host_value.h"
#include "platform/module_path.h"
#include "value_library/library_exports.h"

namespace morvanix::testhost {

// Every export of both lists, under the name of the function that implements it.
struct TValueLibrary {
#define MORVANIX_HOST_MEMBER_FIELD(module, member, name) hostlib::member##Fn member;
  MORVANIX_HOST_LIBRARY_EXPORTS(MORVANIX_HOST_MEMBER_FIELD)
#undef MORVANIX_HOST_MEMBER_FIELD
#define MORVANIX_SUBSTITUTE_FIELD(module, function, name) decltype(&::function) function;
  MORVANIX_SUBSTITUTE_LIBRARY_EXPORTS(MORVANIX_SUBSTITUTE_FIELD)
#undef MORVANIX_SUBSTITUTE_FIELD

  // True when every export was found.
  bool Complete() const;
};

// The library, loaded and bound on first use; pointers of exports not found are null.
const TValueLibrary& ValueLibrary();

// Loads the library's modules into the process (once; per build).
void LoadValueLibraryModules();

// A new empty host value, made and destroyed through the library. Throws std::bad_alloc when no
// block can be had.
THostValue NewHostValue();

// The value's 16-bit type code, its number (numbers only), its text (strings; "" otherwise), its
// date day number; read through the layout the host's interface gives.
uint16_t HostValueType(const CValue* value);
double HostValueNumber(const CValue* value);
std::string HostValueText(const CValue* value);
int32_t HostValueDate(const CValue* value);

// The value's text form, through FastSaveToString into a host string of the C runtime heap; empty
// when the library could not save it.
std::string SaveHostValue(CValue* value);

}  // namespace morvanix::testhost
