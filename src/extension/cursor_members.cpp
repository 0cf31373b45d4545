// The line cursor: positioning (First, Next, Last, Prev, GetLineByNumber, LineNum) and the
// selection walk (SelectLines, then GetLine until it answers 0).

#include <cstdint>

#include "extension/my_object.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

platform::TVariant Flag(bool value) { return platform::TVariant(value ? 1 : 0); }

}  // namespace

void TMyObject::First(SAFEARRAY*, platform::TVariant& result) {
  const bool hasLines = Table->LineCount() > 0;
  if (hasLines) CurrentLine = 1;
  result = Flag(hasLines);
}

void TMyObject::Next(SAFEARRAY*, platform::TVariant& result) {
  // From no current line (0, or -2 after LineNum := -2) this moves to line 1.
  const int32_t next = CurrentLine < 0 ? 1 : CurrentLine + 1;
  const bool onLine = next <= Table->LineCount();
  CurrentLine = onLine ? next : 0;
  result = Flag(onLine);
}

void TMyObject::Last(SAFEARRAY*, platform::TVariant& result) {
  CurrentLine = Table->LineCount();
  result = Flag(CurrentLine > 0);
}

void TMyObject::Prev(SAFEARRAY*, platform::TVariant& result) {
  const bool moved = CurrentLine > 1;
  CurrentLine = moved ? CurrentLine - 1 : 0;
  result = Flag(moved);
}

void TMyObject::SelectLines(SAFEARRAY*, platform::TVariant& result) {
  CurrentLine = 0;
  SelectionOpen = true;
  result = Flag(Table->LineCount() > 0);
}

void TMyObject::GetLine(SAFEARRAY*, platform::TVariant& result) {
  if (!SelectionOpen) throw EError("Выборка не открыта"_1251);
  // A cursor of -2 is no current line, like 0: the walk goes on from line 1.
  CurrentLine = CurrentLine < 0 ? 1 : CurrentLine + 1;
  if (CurrentLine <= Table->LineCount()) {
    result = Flag(true);
    return;
  }
  // The cursor stays one past the last line.
  SelectionOpen = false;
  result = Flag(false);
}

void TMyObject::GetLineByNumber(SAFEARRAY* params) {
  platform::TVariant line;
  GetParam(params, 0, line);
  CurrentLine = LineNumberFromValue(line.Get(), -1);
}

void TMyObject::ReadLineNum(TProp&, platform::TVariant& value) {
  value = platform::TVariant(CurrentLine);
}

void TMyObject::WriteLineNum(TProp&, const VARIANT& value) {
  CurrentLine = LineNumberFromValue(value, -1);
}

}  // namespace morvanix
