// The line cursor: positioning (First, Next, Last, Prev, GetLineByNumber, LineNum) and the
// selection walk (SelectLines, then GetLine until it answers 0).

#include "extension/cursor_members.h"

#include <cstdint>

#include "extension/my_object.h"
#include "host/params_view.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "table/value_table.h"

namespace morvanix::cursor_members {

using namespace morvanix::literals;

namespace {

platform::TVariant Flag(bool value) { return platform::TVariant(value ? 1 : 0); }

int32_t LineCount(const TMyObject& object) { return object.GetTable()->LineCount(); }

}  // namespace

void First(TMyObject& object, SAFEARRAY*, platform::TVariant& result) {
  const bool hasLines = LineCount(object) > 0;
  if (hasLines) object.SetCurrentLine(1);
  result = Flag(hasLines);
}

void Next(TMyObject& object, SAFEARRAY*, platform::TVariant& result) {
  // From no current line (0, or -2 after LineNum := -2) this moves to line 1.
  const int32_t current = object.GetCurrentLine();
  const int32_t next = current < 0 ? 1 : current + 1;
  const bool onLine = next <= LineCount(object);
  object.SetCurrentLine(onLine ? next : 0);
  result = Flag(onLine);
}

void Last(TMyObject& object, SAFEARRAY*, platform::TVariant& result) {
  object.SetCurrentLine(LineCount(object));
  result = Flag(object.GetCurrentLine() > 0);
}

void Prev(TMyObject& object, SAFEARRAY*, platform::TVariant& result) {
  const int32_t current = object.GetCurrentLine();
  const bool moved = current > 1;
  object.SetCurrentLine(moved ? current - 1 : 0);
  result = Flag(moved);
}

void SelectLines(TMyObject& object, SAFEARRAY*, platform::TVariant& result) {
  object.SetCurrentLine(0);
  object.SetSelectionOpen(true);
  result = Flag(LineCount(object) > 0);
}

void GetLine(TMyObject& object, SAFEARRAY*, platform::TVariant& result) {
  if (!object.IsSelectionOpen()) throw EError("Выборка не открыта"_1251);
  // A cursor of -2 is no current line, like 0: the walk goes on from line 1.
  const int32_t current = object.GetCurrentLine();
  object.SetCurrentLine(current < 0 ? 1 : current + 1);
  if (object.GetCurrentLine() <= LineCount(object)) {
    result = Flag(true);
    return;
  }
  // The cursor stays one past the last line.
  object.SetSelectionOpen(false);
  result = Flag(false);
}

void GetLineByNumber(TMyObject& object, SAFEARRAY* params) {
  object.SetCurrentLine(object.LineNumberFromValue(TParamsView(params)[0], -1));
}

void ReadLineNum(TMyObject& object, TProp&, platform::TVariant& value) {
  value = platform::TVariant(object.GetCurrentLine());
}

void WriteLineNum(TMyObject& object, TProp&, const VARIANT& value) {
  object.SetCurrentLine(object.LineNumberFromValue(value, -1));
}

}  // namespace morvanix::cursor_members
