#pragma once

// The substitute host's CBLContext, as both sides of the value library see it: the host program
// makes its objects with this face in front, and BkEnd reads the face to save, load, present and
// wrap them. Only word 0 (the operations table) and the CValueTable at hostlib::kValueTableOffset
// belong to the host's interface; the rest is the substitute's own.

#include <cstddef>
#include <cstdint>

#include "bridge/host_library_abi.h"
#include "platform/com.h"

namespace morvanix::testhost {

struct TLibTable;

// The value table's CValueTable: a handle on its rows, made and freed through the library's
// table exports; null in every other context.
struct TLibValueTable {
  TLibTable* Data;
};

// CType: its code at hostlib::kTypeCodeOffset.
struct TLibType {
  void* Reserved[8 / sizeof(void*)];
  uint16_t Code;
};

// What BkEnd's automation object and presentation ask of a context beyond its host operations.
// Plain functions of the host program that never throw.
struct THostContextHooks {
  HRESULT (*FindMember)(CBLContext* self, const char* name, std::size_t length, DISPID* id);
  HRESULT (*Invoke)(CBLContext* self, DISPID id, WORD flags, const DISPPARAMS* params,
                    VARIANT* result);
  HRESULT (*QueryExtraInterface)(CBLContext* self, REFIID iid, void** object);
  // The presentation text (1251), valid until the next call for the same context; never null.
  const char* (*Presentation)(CBLContext* self);
};

// Standard layout: a CBLContext* of the substitute host points at Base, and so at the face.
struct THostContextFace {
  CBLContext Base;
  const THostContextHooks* Hooks;
  void* Owner;             // the host program's object behind the face
  uint32_t Identity;       // stable number of the object, from the library's registry; 0: none
  char KindLetter;         // the saved form's first field for catalogs, documents, enumerations
  unsigned char Reserved[hostlib::kValueTableOffset - 3 * sizeof(void*) - 5];
  TLibValueTable Table;    // at hostlib::kValueTableOffset
  TLibType Type;           // answered by GetType
  const char* KindName;    // catalog, document or enumeration kind (1251, no quotes, not empty)
};

static_assert(offsetof(THostContextFace, Table) == hostlib::kValueTableOffset);
static_assert(offsetof(TLibType, Code) == hostlib::kTypeCodeOffset);

inline THostContextFace* FaceOf(CBLContext* context) {
  return reinterpret_cast<THostContextFace*>(context);
}

}  // namespace morvanix::testhost
