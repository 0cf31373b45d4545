#pragma once

// The one list of the host value library's exports that the component binds, in the order the
// binding looks them up. Every user expands it: the bridge's binder, the substitute host's binder,
// the substitute library's declarations and, natively, its table of named exports. The Windows
// build's export definition files of the substitute DLLs are written from this macro by
// cmake/export_definitions.cmake, which reads the entries in exactly the form below.
//
// X(Module, Member, "decorated name"):
//   Module  BkEnd or Type32, the module of hostlib::kBkEndModule or hostlib::kType32Module;
//   Member  the host member as Class_Member; its call type is hostlib::Member##Fn
//           (host_library_abi.h), and the substitute library implements it as the C function
//           Member;
//   the decorated name is what the module exports it under.

#include "bridge/host_library_abi.h"

#define MORVANIX_HOST_LIBRARY_EXPORTS(X)                                                      \
  X(BkEnd, CValue_Construct, "??0CValue@@QAE@XZ")                                             \
  X(BkEnd, CValue_Destruct, "??1CValue@@UAE@XZ")                                              \
  X(BkEnd, CValue_AssignContext, "?AssignContext@CValue@@QAEHPAVCBLContext@@@Z")              \
  X(BkEnd, CValue_FastSaveToString, "?FastSaveToString@CValue@@QAEHAAVCString@@@Z")           \
  X(BkEnd, CValue_LoadFromString, "?LoadFromString@CValue@@QAEHPBDH@Z")                       \
  X(BkEnd, CValue_Format, "?Format@CValue@@QBEPBDXZ")                                         \
  X(BkEnd, CValue_GetContext, "?GetContext@CValue@@QBEPAVCBLContext@@XZ")                     \
  X(BkEnd, CValue_AssignNumeric, "??4CValue@@QAEABV0@ABVCNumeric@@@Z")                        \
  X(BkEnd, CValue_AssignText, "??4CValue@@QAEABV0@PBD@Z")                                     \
  X(BkEnd, CValue_AssignDate, "??4CValue@@QAEABV0@VCDate@@@Z")                                \
  X(BkEnd, CValue_AssignLong, "??4CValue@@QAEABV0@J@Z")                                       \
  X(BkEnd, CValue_Reset, "?Reset@CValue@@QAEXXZ")                                             \
  X(BkEnd, CBLExportContext_Construct, "??0CBLExportContext@@QAE@PAVCBLContext@@@Z")          \
  X(BkEnd, CBLExportContext_ValueToVariant,                                                   \
    "?ValueToVariant@CBLExportContext@@IAEHAAVCValue@@PAUtagVARIANT@@@Z")                     \
  X(BkEnd, CValueTable_NewRow, "?NewRow@CValueTable@@UAEHH@Z")                                \
  X(BkEnd, CValueTable_GetValue, "?GetValue@CValueTable@@QBEABVCValue@@HH@Z")                 \
  X(BkEnd, CValueTable_SetValue, "?SetValue@CValueTable@@UAEXABVCValue@@HH@Z")                \
  X(Type32, CNumeric_GetDouble, "?GetDouble@CNumeric@@QBEOXZ")                                \
  X(Type32, CNumeric_Construct, "??0CNumeric@@QAE@XZ")                                        \
  X(Type32, CNumeric_Destruct, "??1CNumeric@@QAE@XZ")                                         \
  X(Type32, CNumeric_AssignDouble, "??4CNumeric@@QAEAAV0@N@Z")                                \
  X(Type32, CNumeric_ToLong, "??BCNumeric@@QBEJXZ")
