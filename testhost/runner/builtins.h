#pragma once

// The built-in procedures and functions (builtin_names.h lists them), run on values already
// evaluated; a left-out argument arrives as the empty value. Errors throw ERunError.

#include <string>
#include <string_view>
#include <vector>

#include "builtin_names.h"
#include "script_value.h"

namespace morvanix::runner {

// What the built-ins need of the running script.
struct TBuiltinContext {
  std::string_view ScriptFolder;  // for relative file names (1251)
  std::string_view LastError;     // ОписаниеОшибки
  const std::vector<std::string>& Arguments;  // the script's command-line arguments (1251)
};

// Thrown by ЗавершитьРаботуСистемы: the run ends at once, as a run that reached its end. It is no
// run-time error, so Попытка does not catch it.
struct EEndOfSession {};

TScriptValue RunBuiltin(EBuiltin id, const std::vector<TScriptValue>& arguments,
                        const TBuiltinContext& context);

}  // namespace morvanix::runner
