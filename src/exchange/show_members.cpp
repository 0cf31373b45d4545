// Show / Показать and OutDebug: a copy of the table in the host's report form, and the raw cells
// in a text file.

#include <string>

#include "exchange/exchange_members.h"
#include "exchange/file_names.h"
#include "exchange/member_arguments.h"
#include "exchange/text_dump.h"
#include "extension/my_object.h"
#include "host/com_server.h"
#include "host/late_bound_call.h"
#include "platform/error.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/text_1251.h"
#include "platform/variant_convert.h"
#include "platform/wide_text.h"
#include "table/table_assign.h"
#include "table/value_table.h"

namespace morvanix::exchange_members {

using namespace morvanix::literals;

namespace {

// Mode 1 opens the form modally; any other value, one that is no number included, does not.
bool IsModal(const VARIANT& mode) {
  try {
    return platform::VariantToInt(mode) == 1;
  } catch (const EError&) {
    return false;
  }
}

// A new main table holding a copy of table, shown by a new table object (its value).
platform::TVariant CopyAsObject(TMyObject& object, const TValueTable& table) {
  TValueTable* copy = TValueTable::Create();
  try {
    Assign(*copy, table);
  } catch (...) {
    copy->Destroy();
    throw;
  }
  return object.MakeResultObject(copy);
}

}  // namespace

void Show(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  result = platform::TVariant(0);
  const std::string path = ModuleDirectory() + std::string("ПросмотрОбъекта.ert"_1251);
  if (!platform::FileExists(path)) {
    platform::ShowMessageBox("File not found: " + path, "test");
    return;
  }
  platform::TVariant form = CopyAsObject(object, *object.GetTable());
  // The path goes by reference: whatever the host leaves in it is freed with pathText.
  platform::TBstr pathText;
  BSTR* pathValue = pathText.Out();
  *pathValue = platform::TextToBstr(path);
  VARIANT arguments[3];
  for (VARIANT& argument : arguments) VariantInit(&argument);
  platform::TVariant formName("Отчет"_1251);
  arguments[0] = formName.Get();
  arguments[1].vt = VT_BYREF | VT_VARIANT;
  arguments[1].pvarVal = form.Ptr();
  arguments[2].vt = VT_BYREF | VT_BSTR;
  arguments[2].pbstrVal = pathValue;
  const std::string_view member =
      IsModal(Param(params, 0).Get()) ? "OpenFormModal"_1251 : "OpenForm"_1251;
  platform::TVariant context = object.HostContext();
  CallHostMethod(context.Get().pdispVal, member, arguments, 3);
  result = platform::TVariant(1);
}

void OutDebug(TMyObject& object, SAFEARRAY* params, platform::TVariant& result) {
  const std::string name = platform::VariantToText(Param(params, 0).Get());
  // A pipe would block the write and a device would take it: only a file is made or emptied.
  RequireFileOrNothing(name);
  platform::TFileStream stream(name, platform::TFileMode::Create);
  WriteTextDump(*object.GetTable(), stream);
  stream.Close();
  result.Clear();
}

}  // namespace morvanix::exchange_members
