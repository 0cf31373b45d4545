#pragma once

// The functions the substitute value library exports: every host member of the bridge's list
// (bridge/host_library_exports.h), under its decorated name and declared here from its call type,
// and a few plain exports of its own that only the substitute host program uses. In the Windows
// build they are the exports of BkEnd.dll and Type32.dll, whose export definition files are
// written from the two lists; natively RegisterValueLibraryExports makes them findable by module
// and name. Nothing here throws.

#include <cstdint>
#include <type_traits>

#include "bridge/host_library_exports.h"

// The substitute's own exports, in the form of the host's list: X(Module, Function, "name").
// Contexts get their identities from the registry, which LoadFromString consults; a value table's
// rows are made and freed here.
#define MORVANIX_SUBSTITUTE_LIBRARY_EXPORTS(X)                                                \
  X(BkEnd, TestHostRegisterContext, "TestHostRegisterContext")                                \
  X(BkEnd, TestHostForgetContext, "TestHostForgetContext")                                    \
  X(BkEnd, TestHostTableCreate, "TestHostTableCreate")                                        \
  X(BkEnd, TestHostTableDestroy, "TestHostTableDestroy")                                      \
  X(BkEnd, TestHostTableAddColumn, "TestHostTableAddColumn")                                  \
  X(BkEnd, TestHostTableColumnCount, "TestHostTableColumnCount")                              \
  X(BkEnd, TestHostTableRowCount, "TestHostTableRowCount")

extern "C" {

// The host's members, each with the call type the bridge binds it by.
#define MORVANIX_DECLARE_HOST_MEMBER(module, member, name) \
  std::remove_pointer_t<morvanix::hostlib::member##Fn> member;
MORVANIX_HOST_LIBRARY_EXPORTS(MORVANIX_DECLARE_HOST_MEMBER)
#undef MORVANIX_DECLARE_HOST_MEMBER

uint32_t TestHostRegisterContext(morvanix::CBLContext* context);  // the new identity
void TestHostForgetContext(uint32_t identity);
int TestHostTableCreate(morvanix::CValueTable* table);  // 1, or 0 when out of memory
void TestHostTableDestroy(morvanix::CValueTable* table);
int TestHostTableAddColumn(morvanix::CValueTable* table);  // the new column's index, or -1
int TestHostTableColumnCount(const morvanix::CValueTable* table);
int TestHostTableRowCount(const morvanix::CValueTable* table);
}

namespace morvanix::testhost {

// Natively: registers every export above under its module and name; idempotent.
void RegisterValueLibraryExports();

}  // namespace morvanix::testhost
