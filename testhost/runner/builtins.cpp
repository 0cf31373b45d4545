#include "builtins.h"

#include <cmath>
#include <ctime>

#include "application_context.h"
#include "external_component.h"
#include "host_calls.h"
#include "message_window.h"
#include "platform/case_1251.h"
#include "platform/lenient_number.h"
#include "platform/number_text.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"

namespace morvanix::runner {
namespace {

using namespace morvanix::literals;

const TScriptValue& Argument(const std::vector<TScriptValue>& arguments, size_t i) {
  static const TScriptValue empty;
  return i < arguments.size() ? arguments[i] : empty;
}

// A count or position argument: the number truncated, kept within what a string can hold.
long Count(const TScriptValue& value) {
  double number = std::trunc(ToNumber(value));
  if (number < 0) return 0;
  return number > 2147483647.0 ? 2147483647L : static_cast<long>(number);
}

TScriptValue Number(double number) { return TScriptValue::Number(number); }

TScriptValue Message(const std::vector<TScriptValue>& arguments) {
  InvokeMember(testhost::ApplicationDispatch(), "Message", EMemberAccess::Run,
               {platform::TVariant(std::string_view(ToText(Argument(arguments, 0)))),
                platform::TVariant(std::string_view(ToText(Argument(arguments, 1))))});
  return {};
}

TScriptValue CreateObject(const std::vector<TScriptValue>& arguments) {
  return InvokeMember(testhost::ApplicationDispatch(), "CreateObject", EMemberAccess::Call,
                      {platform::TVariant(std::string_view(ToText(Argument(arguments, 0))))});
}

// A relative file name is taken in the script's folder.
TScriptValue LoadAddIn(const std::vector<TScriptValue>& arguments, const TBuiltinContext& context) {
  std::string name = ToText(Argument(arguments, 0));
  bool absolute = (!name.empty() && (name[0] == '/' || name[0] == '\\')) ||
                  (name.size() > 1 && name[1] == ':');
  std::string path = absolute || context.ScriptFolder.empty() ? name : std::string(context.ScriptFolder) + "/" + name;
  std::string error;
  if (testhost::LoadExternalComponent(path, error)) return Number(1);
  testhost::MessageWindow().AddLine(error, std::string("!!!"_1251));
  return Number(0);
}

TScriptValue ToDate(const std::vector<TScriptValue>& arguments) {
  if (arguments.size() < 2) return TScriptValue::Date(ToDay(Argument(arguments, 0)));
  auto part = [&](size_t i) {
    double number = std::trunc(ToNumber(Argument(arguments, i)));
    return std::fabs(number) < 100000 ? static_cast<int>(number) : 0;
  };
  return TScriptValue::Date(DayOfCivilDate(part(0), part(1), arguments.size() > 2 ? part(2) : 1));
}

TScriptValue Mid(const std::vector<TScriptValue>& arguments) {
  std::string text = ToText(Argument(arguments, 0));
  long start = std::max(Count(Argument(arguments, 1)), 1L) - 1;
  if (static_cast<size_t>(start) >= text.size()) return TScriptValue::String({});
  if (arguments.size() < 3 || Argument(arguments, 2).Kind() == EValueKind::Empty)
    return TScriptValue::String(text.substr(static_cast<size_t>(start)));
  return TScriptValue::String(text.substr(static_cast<size_t>(start), static_cast<size_t>(Count(arguments[2]))));
}

TScriptValue TrimAll(const TScriptValue& value) {
  std::string text = ToText(value);
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return TScriptValue::String({});
  size_t last = text.find_last_not_of(blanks);
  return TScriptValue::String(text.substr(first, last - first + 1));
}

// Doubles carry binary fractions: 2.675 * 100 is 267.49999999999997. Reading the product back from
// its 15 significant digits gives the decimal number the script meant before rounding.
double Decimal(double number) { return platform::ReadLenientNumber(FormatNumber(number)); }

// Окр(number, digits = 0, mode = 1): mode 1 rounds a half away from zero, mode 0 towards it.
TScriptValue Round(const std::vector<TScriptValue>& arguments) {
  double number = ToNumber(Argument(arguments, 0));
  double digits = std::trunc(ToNumber(Argument(arguments, 1)));
  digits = std::max(-15.0, std::min(15.0, digits));
  bool halfUp = Argument(arguments, 2).Kind() == EValueKind::Empty || ToNumber(arguments[2]) != 0;
  double scale = std::pow(10.0, digits);
  double scaled = Decimal(number * scale);
  double whole = std::trunc(scaled);
  double fraction = std::fabs(scaled - whole);
  if (fraction > 0.5 || (fraction == 0.5 && halfUp)) whole += scaled < 0 ? -1 : 1;
  double rounded = Decimal(whole / scale);
  return Number(std::isfinite(rounded) ? rounded : number);
}

TScriptValue CurrentDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (std::tm* parts = std::localtime(&now)) local = *parts;
  return TScriptValue::Date(DayOfCivilDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
}

}  // namespace

TScriptValue RunBuiltin(EBuiltin id, const std::vector<TScriptValue>& arguments,
                        const TBuiltinContext& context) {
  const TScriptValue& first = Argument(arguments, 0);
  switch (id) {
    case EBuiltin::Message: return Message(arguments);
    case EBuiltin::Warning:
      testhost::MessageWindow().AddMessageBox(ToText(first), std::string("Предупреждение"_1251));
      return {};
    case EBuiltin::CreateObject: return CreateObject(arguments);
    case EBuiltin::LoadAddIn: return LoadAddIn(arguments, context);
    case EBuiltin::ToString: return TScriptValue::String(ToText(first));
    case EBuiltin::ToNumber: return Number(ToNumber(first));
    case EBuiltin::ToDate: return ToDate(arguments);
    case EBuiltin::StrLen: return Number(static_cast<double>(ToText(first).size()));
    case EBuiltin::Left: {
      std::string text = ToText(first);
      return TScriptValue::String(text.substr(0, static_cast<size_t>(Count(Argument(arguments, 1)))));
    }
    case EBuiltin::Right: {
      std::string text = ToText(first);
      size_t count = std::min(text.size(), static_cast<size_t>(Count(Argument(arguments, 1))));
      return TScriptValue::String(text.substr(text.size() - count));
    }
    case EBuiltin::Mid: return Mid(arguments);
    case EBuiltin::TrimAll: return TrimAll(first);
    case EBuiltin::Upper: return TScriptValue::String(platform::UpperText(ToText(first)));
    case EBuiltin::Lower: return TScriptValue::String(platform::LowerText(ToText(first)));
    case EBuiltin::Round: return Round(arguments);
    case EBuiltin::Int: return Number(std::trunc(ToNumber(first)));
    case EBuiltin::ValueTypeStr: return TScriptValue::String(TypeName(first));
    case EBuiltin::EmptyValue: return Number(IsEmptyValue(first) ? 1 : 0);
    case EBuiltin::CurrentDate: return CurrentDate();
    case EBuiltin::ErrorDescription: return TScriptValue::String(std::string(context.LastError));
    case EBuiltin::EndSession: throw EEndOfSession{};
    case EBuiltin::ArgumentCount: return Number(static_cast<double>(context.Arguments.size()));
    case EBuiltin::Argument: {
      const double n = std::trunc(ToNumber(first));
      if (!(n >= 1 && n <= static_cast<double>(context.Arguments.size()))) return TScriptValue::String({});
      return TScriptValue::String(context.Arguments[static_cast<size_t>(n) - 1]);
    }
    case EBuiltin::None: break;
  }
  return {};
}

}  // namespace morvanix::runner
