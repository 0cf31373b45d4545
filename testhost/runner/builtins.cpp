/*
 * Runs the built-in functions of the script language on arguments that are already evaluated.
 * RunBuiltin picks the code by Id and passes string and date functions on to two helpers that
 * convert the common first argument once. Arguments are converted to the type a function needs
 * rather than checked for it, and a missing one reads as the empty value. Messages and new objects
 * go through the application's dispatch object, while warnings and load errors go straight to the
 * message window. Bad logarithm arguments and the end of the session leave as exceptions.
 */
#include "builtins.h"

#include <cmath>
#include <ctime>

#include "application_context.h"
#include "date_functions.h"
#include "external_component.h"
#include "host_calls.h"
#include "message_window.h"
#include "platform/case_1251.h"
#include "platform/lenient_number.h"
#include "platform/number_text.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "text_functions.h"
#include "value_format.h"

namespace morvanix::runner {
namespace {

using namespace morvanix::literals;

// Lets callers read an optional argument without checking the count: past the end they get one
// shared empty value. The result is a reference, so it must not outlive the argument list.
const TScriptValue& Argument(const std::vector<TScriptValue>& arguments, size_t i) {
  static const TScriptValue empty;
  return i < arguments.size() ? arguments[i] : empty;
}

// A count or position argument: the number truncated, kept within what a string can hold.
long Count(const TScriptValue& value) {
  // The limits are applied before the cast, because converting a double that long cannot hold is
  // undefined and long has 32 bits on Windows. So 2.9 gives 2, -3 gives 0 and 1e12 gives
  // 2147483647.
  double number = std::trunc(ToNumber(value));
  if (number < 0) return 0;
  return number > 2147483647.0 ? 2147483647L : static_cast<long>(number);
}

TScriptValue Number(double number) { return TScriptValue::Number(number); }
TScriptValue Text(std::string text) { return TScriptValue::String(std::move(text)); }
TScriptValue Date(int32_t day) { return TScriptValue::Date(day); }

TScriptValue Message(const std::vector<TScriptValue>& arguments) {
  // Called by name through the host's dispatch object. The strings made by ToText live until the
  // end of this whole expression, so the views on them stay valid during the call.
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
  // Absolute means a leading slash or backslash, or a colon in second place as in "C:\a.dll". The
  // size tests come first, so an empty or one-letter name is not read past its end.
  bool absolute = (!name.empty() && (name[0] == '/' || name[0] == '\\')) ||
                  (name.size() > 1 && name[1] == ':');
  std::string path = absolute || context.ScriptFolder.empty() ? name : std::string(context.ScriptFolder) + "/" + name;
  std::string error;
  if (testhost::LoadExternalComponent(path, error)) return Number(1);
  // A failed load does not stop the script: the reason goes to the message window as an error line
  // and the script gets 0 to test.
  testhost::MessageWindow().AddLine(error, std::string("!!!"_1251));
  return Number(0);
}

// One argument is converted as a value; two or three are year, month and day. A missing day is 1,
// so Дата(2024, 3) is 1 March 2024.
TScriptValue ToDate(const std::vector<TScriptValue>& arguments) {
  if (arguments.size() < 2) return Date(ToDay(Argument(arguments, 0)));
  auto part = [&](size_t i) {
    double number = std::trunc(ToNumber(Argument(arguments, i)));
    // A part of 100000 or more in size, or one that is not a number, becomes 0, so the cast to int
    // is defined.
    return std::fabs(number) < 100000 ? static_cast<int>(number) : 0;
  };
  return Date(DayOfCivilDate(part(0), part(1), arguments.size() > 2 ? part(2) : 1));
}

TScriptValue Mid(const std::vector<TScriptValue>& arguments) {
  std::string text = ToText(Argument(arguments, 0));
  // Script positions count from 1 and a start below 1 is taken as 1. Сред("абвгд", 2, 3) gets
  // start 1 here and returns "бвг".
  long start = std::max(Count(Argument(arguments, 1)), 1L) - 1;
  // Must come before substr, which throws when the start lies beyond the end.
  if (static_cast<size_t>(start) >= text.size()) return Text({});
  // An empty value as the length means the rest of the text, like a missing one, whereas a length
  // of 0 gives "".
  if (arguments.size() < 3 || Argument(arguments, 2).Kind() == EValueKind::Empty)
    return Text(text.substr(static_cast<size_t>(start)));
  return Text(text.substr(static_cast<size_t>(start), static_cast<size_t>(Count(arguments[2]))));
}

// Doubles carry binary fractions: 2.675 * 100 is 267.49999999999997. Reading the product back from
// its 15 significant digits gives the decimal number the script meant before rounding.
double Decimal(double number) { return platform::ReadLenientNumber(FormatNumber(number)); }

// Окр(number, digits = 0, mode = 1): mode 1 rounds a half away from zero, mode 0 towards it.
TScriptValue Round(const std::vector<TScriptValue>& arguments) {
  double number = ToNumber(Argument(arguments, 0));
  double digits = std::trunc(ToNumber(Argument(arguments, 1)));
  // Keeps the power of ten between 1e-15 and 1e15. Negative digits round to the left of the point:
  // Окр(1250, -2) scales to 12.5 and gives 1300.
  digits = std::max(-15.0, std::min(15.0, digits));
  // The direct index is reached only when the third argument is not empty, so it exists. A mode
  // other than 0 counts as 1.
  bool halfUp = Argument(arguments, 2).Kind() == EValueKind::Empty || ToNumber(arguments[2]) != 0;
  double scale = std::pow(10.0, digits);
  double scaled = Decimal(number * scale);
  // For Окр(2.675, 2) scaled is 267.5, whole 267 and fraction 0.5. Mode 1 moves whole to 268 and
  // gives 2.68; mode 0 leaves 267 and gives 2.67.
  double whole = std::trunc(scaled);
  double fraction = std::fabs(scaled - whole);
  // The sign is taken from scaled, not whole: for -0.5 whole is a zero, which would not show that
  // the number is negative.
  if (fraction > 0.5 || (fraction == 0.5 && halfUp)) whole += scaled < 0 ? -1 : 1;
  double rounded = Decimal(whole / scale);
  // When scaling leaves the range of a double, the number is returned unrounded.
  return Number(std::isfinite(rounded) ? rounded : number);
}

// Макс, Мин: every argument taken as the first one's type (a number, a string or a date, as the
// comparisons take the right operand); the greatest or least of them in that type.
TScriptValue Extreme(const std::vector<TScriptValue>& arguments, bool greatest) {
  // Needs at least one argument, which the table's minimum for Макс and Мин states. In Макс("10",
  // 9) the 9 becomes a text; a first argument that is empty or an object makes the comparison
  // numeric.
  auto asFirst = [&](const TScriptValue& value) {
    switch (arguments[0].Kind()) {
      case EValueKind::String: return Text(ToText(value));
      case EValueKind::Date: return Date(ToDay(value));
      default: return Number(ToNumber(value));
    }
  };
  TScriptValue best = asFirst(arguments[0]);
  for (size_t i = 1; i < arguments.size(); ++i) {
    TScriptValue next = asFirst(arguments[i]);
    // The comparison is strict, so among equal values the earliest stays.
    if (IsTrue(Apply(greatest ? EOp::Greater : EOp::Less, next, best))) best = std::move(next);
  }
  return best;
}

TScriptValue Logarithm(const TScriptValue& value, bool decimal) {
  const double number = ToNumber(value);
  // Written as a negation so that a value that is not a number is refused along with zero and
  // negatives.
  if (!(number > 0))
    throw ERunError{std::string("Недопустимое значение аргумента функции: "_1251) +
                    std::string(decimal ? "Лог10"_1251 : "Лог"_1251)};
  return Number(decimal ? std::log10(number) : std::log(number));
}

// Симв(code): the character of a code 1 … 255; any other code gives "".
TScriptValue Character(const TScriptValue& value) {
  const double code = std::trunc(ToNumber(value));
  // The range is checked before the cast, and the negated form also turns away a value that is not
  // a number. The code is truncated first, so 65.9 gives "A".
  if (!(code >= 1 && code <= 255)) return Text({});
  return Text(std::string(1, static_cast<char>(static_cast<unsigned char>(code))));
}

TScriptValue CharacterCode(const TScriptValue& value) {
  const std::string text = ToText(value);
  // The cast to unsigned char keeps codes above 127 positive where char is signed: "А" in 1251
  // gives 192, not -64. An empty text gives 0.
  return Number(text.empty() ? 0 : static_cast<unsigned char>(text[0]));
}

// ТипЗначения: 0 the empty value, 1 a number, 2 a string, 3 a date, 100 any object.
TScriptValue ValueTypeCode(const TScriptValue& value) {
  switch (value.Kind()) {
    case EValueKind::Empty: return Number(0);
    case EValueKind::Number: return Number(1);
    case EValueKind::String: return Number(2);
    case EValueKind::Date: return Number(3);
    default: return Number(100);
  }
}

TScriptValue CurrentDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime returns a pointer to a buffer that later calls may overwrite, so the parts are
  // copied at once.
  if (std::tm* parts = std::localtime(&now)) local = *parts;
  // The tm structure counts years from 1900 and months from 0.
  return Date(DayOfCivilDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday));
}

TScriptValue CommandLineArgument(const TScriptValue& value, const TBuiltinContext& context) {
  const double n = std::trunc(ToNumber(value));
  // Arguments are numbered from 1, so Аргумент(1) reads element 0. Checking as a double before the
  // cast keeps 0 and negatives from becoming huge indexes.
  if (!(n >= 1 && n <= static_cast<double>(context.Arguments.size()))) return Text({});
  return Text(context.Arguments[static_cast<size_t>(n) - 1]);
}

TScriptValue RunStringBuiltin(EBuiltin id, const std::vector<TScriptValue>& arguments) {
  const std::string text = ToText(Argument(arguments, 0));
  // A lambda, so the second argument is converted only for the functions that use it.
  auto second = [&] { return ToText(Argument(arguments, 1)); };
  switch (id) {
    // Texts are 1251, one byte a character, so the byte count is the length.
    case EBuiltin::StrLen: return Number(static_cast<double>(text.size()));
    case EBuiltin::Left: return Text(text.substr(0, static_cast<size_t>(Count(Argument(arguments, 1)))));
    case EBuiltin::Right: {
      // The count is limited to the length because the unsigned subtraction below would otherwise
      // wrap. Прав("абвгд", 2) starts at 5 - 2 = 3 and gives "гд".
      size_t count = std::min(text.size(), static_cast<size_t>(Count(Argument(arguments, 1))));
      return Text(text.substr(text.size() - count));
    }
    case EBuiltin::Mid: return Mid(arguments);
    case EBuiltin::TrimAll: return Text(TrimBoth(text));
    case EBuiltin::TrimLeft: return Text(TrimLeft(text));
    case EBuiltin::TrimRight: return Text(TrimRight(text));
    case EBuiltin::Upper: return Text(platform::UpperText(text));
    case EBuiltin::Lower: return Text(platform::LowerText(text));
    case EBuiltin::Find: return Number(static_cast<double>(FindText(text, second())));
    case EBuiltin::StrReplace: return Text(ReplaceText(text, second(), ToText(Argument(arguments, 2))));
    case EBuiltin::StrCountOccur: return Number(static_cast<double>(CountOccurrences(text, second())));
    case EBuiltin::StrLineCount: return Number(static_cast<double>(LineCount(text)));
    case EBuiltin::StrGetLine: return Text(LineOf(text, ToNumber(Argument(arguments, 1))));
    case EBuiltin::IsBlankString: return Number(IsBlankText(text) ? 1 : 0);
    // Stands for Asc, the one Id that RunBuiltin sends here without a case of its own. A new
    // string function needs its case above, or it would return a character code.
    default: return CharacterCode(Argument(arguments, 0));
  }
}

TScriptValue RunDateBuiltin(EBuiltin id, const std::vector<TScriptValue>& arguments) {
  const int32_t day = ToDay(Argument(arguments, 0));
  switch (id) {
    case EBuiltin::GetYear: return Number(YearOf(day));
    case EBuiltin::GetMonth: return Number(MonthOf(day));
    case EBuiltin::GetDay: return Number(DayOfMonthOf(day));
    case EBuiltin::BegOfMonth: return Date(BeginOfMonth(day));
    case EBuiltin::EndOfMonth: return Date(EndOfMonth(day));
    case EBuiltin::BegOfYear: return Date(BeginOfYear(day));
    case EBuiltin::EndOfYear: return Date(EndOfYear(day));
    case EBuiltin::AddMonth: return Date(AddMonths(day, ToNumber(Argument(arguments, 1))));
    // Stands for DayOfWeek; as in RunStringBuiltin, another Id sent here needs its own case.
    default: return Number(WeekDayOf(day));
  }
}

}  // namespace

// Expects the argument count to be checked against the built-in's table row already; it does not
// check it again. Procedures return the empty value.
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
    case EBuiltin::ToString: return Text(ToText(first));
    case EBuiltin::ToNumber: return Number(ToNumber(first));
    case EBuiltin::ToDate: return ToDate(arguments);
    case EBuiltin::ValueType: return ValueTypeCode(first);
    case EBuiltin::ValueTypeStr: return Text(TypeName(first));
    case EBuiltin::EmptyValue: return Number(IsEmptyValue(first) ? 1 : 0);
    case EBuiltin::Format: return Text(FormatValue(first, ToText(Argument(arguments, 1))));
    case EBuiltin::StrLen: case EBuiltin::Left: case EBuiltin::Right: case EBuiltin::Mid:
    case EBuiltin::TrimAll: case EBuiltin::TrimLeft: case EBuiltin::TrimRight: case EBuiltin::Upper:
    case EBuiltin::Lower: case EBuiltin::Find: case EBuiltin::StrReplace: case EBuiltin::StrCountOccur:
    case EBuiltin::StrLineCount: case EBuiltin::StrGetLine: case EBuiltin::IsBlankString:
    case EBuiltin::Asc:
      return RunStringBuiltin(id, arguments);
    case EBuiltin::Chr: return Character(first);
    case EBuiltin::Round: return Round(arguments);
    // Cuts towards zero, so -2.7 gives -2, not -3.
    case EBuiltin::Int: return Number(std::trunc(ToNumber(first)));
    case EBuiltin::Max: return Extreme(arguments, true);
    case EBuiltin::Min: return Extreme(arguments, false);
    case EBuiltin::Log: return Logarithm(first, false);
    case EBuiltin::Log10: return Logarithm(first, true);
    case EBuiltin::CurrentDate: return CurrentDate();
    case EBuiltin::GetYear: case EBuiltin::GetMonth: case EBuiltin::GetDay: case EBuiltin::BegOfMonth:
    case EBuiltin::EndOfMonth: case EBuiltin::BegOfYear: case EBuiltin::EndOfYear:
    case EBuiltin::AddMonth: case EBuiltin::DayOfWeek:
      return RunDateBuiltin(id, arguments);
    case EBuiltin::ErrorDescription: return Text(std::string(context.LastError));
    // Thrown rather than returned, so that it unwinds through however many script calls are
    // active.
    case EBuiltin::EndSession: throw EEndOfSession{};
    case EBuiltin::ArgumentCount: return Number(static_cast<double>(context.Arguments.size()));
    case EBuiltin::Argument: return CommandLineArgument(first, context);
    case EBuiltin::None: break;
  }
  return {};
}

}  // namespace morvanix::runner
