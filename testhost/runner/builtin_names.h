#pragma once

// The built-in procedures and functions of the script language: names in both languages and how
// many arguments each takes, so that the parser can resolve and check calls. The interpreter runs
// them (builtins.h).

#include <string_view>

namespace morvanix::runner {

enum class EBuiltin {
  None,
  Message, Warning, CreateObject, LoadAddIn, ToString, ToNumber, ToDate, StrLen, Left, Right, Mid,
  TrimAll, Upper, Lower, Round, Int, ValueTypeStr, EmptyValue, CurrentDate, ErrorDescription,
  EndSession, ArgumentCount, Argument,
};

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
