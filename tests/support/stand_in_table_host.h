#pragma once

// A stand-in for the objects that show tables, for tests and fuzzers of the table stream: each
// table it "shows" is stood for by a host object of the substitute host (a probe object of no
// known kind, so the value manager holds it as a context), and it finds the table back from any
// automation object around that context. It keeps one reference on every object it made, so that
// the references the tables hold on top of it can be counted. Needs the substitute value library
// bound (support/host_library_binding.h).

#include <cstdint>
#include <vector>

#include "export_object.h"
#include "host_context.h"
#include "platform/com.h"
#include "platform/error.h"
#include "platform/variant_value.h"
#include "probe_objects.h"
#include "table/table_host.h"
#include "table/value_table.h"

namespace morvanix::testing {

class TStandInTableHost final : public TTableHost {
 public:
  TStandInTableHost() = default;
  TStandInTableHost(const TStandInTableHost&) = delete;
  TStandInTableHost& operator=(const TStandInTableHost&) = delete;
  ~TStandInTableHost() { Forget(); }

  TValueTable* TableFromVariant(const VARIANT& value) override {
    if (value.vt != VT_DISPATCH || value.pdispVal == nullptr) return nullptr;
    const testhost::THostContext* context = testhost::THostExportObject::ContextOf(value.pdispVal);
    for (const TShown& shown : Shown) {
      if (shown.Context == context) return shown.Table;
    }
    return nullptr;
  }

  platform::TVariant MakeResultObject(TValueTable* table) override {
    IDispatch* object = testhost::MakeProbeObject(testhost::EProbeKind::Unknown);
    if (object == nullptr) {
      table->Destroy();
      throw EError("stand-in: no host object");
    }
    table->SetHostObject(this);
    Shown.push_back({object, testhost::THostExportObject::ContextOf(object), table});
    return platform::TVariant(object);
  }

  // Shows table (a table of the test): it becomes the table of a new object, answered as a value.
  platform::TVariant Show(TValueTable* table) { return MakeResultObject(table); }

  // Objects made so far, in order, and their tables.
  int32_t ObjectCount() const { return static_cast<int32_t>(Shown.size()); }
  TValueTable* TableOf(int32_t i) const { return Shown[static_cast<size_t>(i)].Table; }
  // References on object i's context beyond the one of the stand-in's own object.
  int32_t ExtraReferences(int32_t i) const {
    return Shown[static_cast<size_t>(i)].Context->References() - 1;
  }
  // Whether every object is held by the stand-in alone.
  bool NoneHeldElsewhere() const {
    for (int32_t i = 0; i < ObjectCount(); ++i) {
      if (ExtraReferences(i) != 0) return false;
    }
    return true;
  }

  // Lets go of every object (the tables stay with whoever destroys them).
  void Forget() {
    for (TShown& shown : Shown) shown.Object->Release();
    Shown.clear();
  }

 private:
  struct TShown {
    IDispatch* Object;                // one reference, the stand-in's
    testhost::THostContext* Context;  // behind Object
    TValueTable* Table;               // not owned
  };
  std::vector<TShown> Shown;
};

}  // namespace morvanix::testing
