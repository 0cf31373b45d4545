#pragma once

// The host's value list "СписокЗначений": elements of a value and a presentation, numbered from 1.
// Scripts reach it by late-bound calls:
//   "GetListSize"/"РазмерСписка"; "AddValue"/"ДобавитьЗначение"(value, presentation);
//   "GetValue"/"ПолучитьЗначение"(n, presentation) answers element n and gives its presentation
//   back through a by-reference second argument; "SetValue"/"УстановитьЗначение"(n, value,
//   presentation); "FindValue"/"НайтиЗначение"(value) answers the number of the first element
//   equal to value (host_value_order.h), or 0; "DeleteValue"/"УдалитьЗначение"(n);
//   "RemoveAll"/"УдалитьВсе".
// The component adds and reads elements through the value library's methods "ДобавитьЗначение"
// and "ПолучитьЗначение", the latter giving the presentation back through its second argument.

#include <string>
#include <vector>

#include "collection_context.h"
#include "platform/variant_value.h"

namespace morvanix::testhost {

class TValueListContext final : public TNamedMembersContext {
 public:
  TValueListContext();

  HRESULT Invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result) override;
  int FindMethod(std::string_view name) override { return FindLibraryMethod(name, true); }
  bool CallAsProc(int method, CValue** arguments) override;
  bool CallAsFunc(int method, CValue* result, CValue** arguments) override;

  // The list becomes values, in order, each without a presentation.
  void ReplaceValues(std::vector<platform::TVariant> values);

 private:
  struct TItem {
    platform::TVariant Value;
    std::string Presentation;
  };

  // Element n (1-based) of a late-bound argument, or null when there is none.
  TItem* ItemAt(const VARIANT* argument);

  std::vector<TItem> Items;
};

}  // namespace morvanix::testhost
