#pragma once

// The built-in procedures and functions of the script language: names in both languages and how
// many arguments each takes, so that the parser can resolve and check calls. The interpreter runs
// them (builtins.h).

#include <string_view>

namespace morvanix::runner {

enum class EBuiltin {
  None,
  // The host's window, objects and components.
  Message, Warning, CreateObject, LoadAddIn,
  // Conversions and values.
  ToString, ToNumber, ToDate, ValueType, ValueTypeStr, EmptyValue, Format,
  // Strings.
  StrLen, Left, Right, Mid, TrimAll, TrimLeft, TrimRight, Upper, Lower, Find, StrReplace,
  StrCountOccur, StrLineCount, StrGetLine, IsBlankString, Chr, Asc,
  // Numbers.
  Round, Int, Max, Min, Log, Log10,
  // Dates.
  CurrentDate, GetYear, GetMonth, GetDay, BegOfMonth, EndOfMonth, BegOfYear, EndOfYear, AddMonth,
  DayOfWeek,
  // The session.
  ErrorDescription, EndSession, ArgumentCount, Argument,
};

// The most arguments a built-in of any number of them (Макс, Мин) takes.
inline constexpr int kMaxBuiltinArguments = 255;

struct TBuiltinInfo {
  EBuiltin Id;
  std::string_view Russian;  // 1251
  std::string_view English;
  int MinArguments;
  int MaxArguments;
  bool IsFunction;
};

// The built-in of a name in either language (any letter case), or null.
const TBuiltinInfo* FindBuiltin(std::string_view name);

}  // namespace morvanix::runner
