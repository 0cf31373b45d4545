#include "script_value.h"

#include <cmath>
#include <utility>

#include "component_object.h"
#include "export_object.h"
#include "platform/collation.h"
#include "platform/date_text.h"
#include "platform/error.h"
#include "platform/lenient_number.h"
#include "platform/number_text.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"

namespace morvanix::runner {
namespace {

using namespace morvanix::literals;

// Days between the host's day numbers and OLE Automation's day 0, 30.12.1899.
constexpr int32_t kOleDateDay = 2415019;

// Copies the message before throwing, so a caller may pass the what() of an exception it is
// handling. Being [[noreturn]], it can also end a switch case without a return or break.
[[noreturn]] void Refuse(std::string_view message) { throw ERunError{std::string(message)}; }

[[noreturn]] void RefuseArray() { Refuse("Массив не может быть использован как значение"_1251); }

double CheckedNumber(double number) {
  if (!std::isfinite(number)) Refuse("Результат вне диапазона чисел"_1251);
  return number;
}

// Fractions of a day are cut toward zero: 1.9 moves one day forward and -1.9 one day back.
int32_t ShiftDay(int32_t day, double days) {
  double shifted = static_cast<double>(day) + std::trunc(days);
  // Written as a negated range so that NaN is refused too. The upper bound keeps the cast within
  // int32_t, and the lower one keeps 0 for the empty date alone.
  if (!(shifted >= 1 && shifted < 2147483647.0)) Refuse("Дата вне допустимого диапазона"_1251);
  return static_cast<int32_t>(shifted);
}

TScriptValue Arithmetic(EOp op, const TScriptValue& left, const TScriptValue& right) {
  if (left.Kind() == EValueKind::String && op == EOp::Add) {
    std::string tail = ToText(right);
    CheckTextLength(left.AsTextField().size() + tail.size());
    return TScriptValue::String(left.AsTextField() + tail);
  }
  if (left.Kind() == EValueKind::Date && (op == EOp::Add || op == EOp::Subtract)) {
    if (op == EOp::Subtract && right.Kind() == EValueKind::Date)
      return TScriptValue::Number(static_cast<double>(left.AsDayField()) - right.AsDayField());
    double days = ToNumber(right);
    return TScriptValue::Date(ShiftDay(left.AsDayField(), op == EOp::Add ? days : -days));
  }
  double a = ToNumber(left);
  double b = ToNumber(right);
  switch (op) {
    case EOp::Add: return TScriptValue::Number(CheckedNumber(a + b));
    case EOp::Subtract: return TScriptValue::Number(CheckedNumber(a - b));
    case EOp::Multiply: return TScriptValue::Number(CheckedNumber(a * b));
    case EOp::Divide:
      if (b == 0) Refuse("Деление на ноль"_1251);
      return TScriptValue::Number(CheckedNumber(a / b));
    default:
      if (b == 0) Refuse("Деление на ноль"_1251);
      return TScriptValue::Number(CheckedNumber(std::fmod(a, b)));
  }
}

bool SameObject(const testhost::THostObject& a, const testhost::THostObject& b) {
  if (a.Dispatch() == b.Dispatch()) return true;
  if (!a || !b) return false;
  // Two different IDispatch pointers may lead to one host context, so the contexts are compared as
  // well. Without a context for the left object, different pointers mean different objects.
  testhost::THostContext* contextA = testhost::THostExportObject::ContextOf(a.Dispatch());
  return contextA != nullptr && contextA == testhost::THostExportObject::ContextOf(b.Dispatch());
}

// Negative, zero or positive, the right operand taken as the left one's type.
int Compare(const TScriptValue& left, const TScriptValue& right, bool orderWanted) {
  switch (left.Kind()) {
    case EValueKind::Number: {
      double b = ToNumber(right);
      return left.AsNumberField() < b ? -1 : left.AsNumberField() > b ? 1 : 0;
    }
    case EValueKind::String: {
      std::string b = ToText(right);
      if (!orderWanted) return left.AsTextField() == b ? 0 : 1;
      return platform::CompareTextCase(left.AsTextField(), b);
    }
    case EValueKind::Date: {
      int32_t b = ToDay(right);
      return left.AsDayField() < b ? -1 : left.AsDayField() > b ? 1 : 0;
    }
    case EValueKind::Empty:
      if (orderWanted) break;
      return IsEmptyValue(right) ? 0 : 1;
    case EValueKind::Object:
      if (orderWanted) break;
      return right.Kind() == EValueKind::Object && SameObject(left.AsObjectField(), right.AsObjectField())
                 ? 0
                 : 1;
    case EValueKind::Array: RefuseArray();
  }
  Refuse("Сравнение на больше или меньше допустимо только для чисел, строк и дат"_1251);
}

}  // namespace

void CheckTextLength(size_t length) {
  if (length > kMaxTextLength) Refuse("Слишком длинная строка"_1251);
}

// Each maker fills the field of its own kind and leaves the others at their defaults. The
// As...Field accessors do not check the kind, so a reader must look at Kind() first.
TScriptValue TScriptValue::Number(double number) {
  TScriptValue value;
  value.ValueKind = EValueKind::Number;
  value.NumberField = number;
  return value;
}

TScriptValue TScriptValue::String(std::string text) {
  TScriptValue value;
  value.ValueKind = EValueKind::String;
  value.TextField = std::move(text);
  return value;
}

TScriptValue TScriptValue::Date(int32_t day) {
  TScriptValue value;
  value.ValueKind = EValueKind::Date;
  value.DayField = day;
  return value;
}

TScriptValue TScriptValue::Object(testhost::THostObject object) {
  TScriptValue value;
  if (!object) return value;
  value.ValueKind = EValueKind::Object;
  value.ObjectField = std::move(object);
  return value;
}

TScriptValue TScriptValue::Array(std::shared_ptr<TScriptArray> array) {
  TScriptValue value;
  value.ValueKind = EValueKind::Array;
  value.ArrayField = std::move(array);
  return value;
}

std::string FormatNumber(double number) {
  std::string text = platform::FormatGeneralNumber(number);
  // Replacing the separator the platform reports makes 1,5 come out as 1.5 whatever that separator
  // is.
  for (char& c : text)
    if (c == platform::DecimalSeparator()) c = '.';
  return text;
}

std::string FormatDay(int32_t day) {
  if (day == 0) return "  .  .    ";
  try {
    // Day 2415021 becomes 2.0, which OLE Automation counts as 01.01.1900.
    return platform::FormatDate(static_cast<double>(day) - kOleDateDay);
  } catch (const EError& error) {
    Refuse(error.what());
  }
}

// The date is written out and parsed, which leaves the calendar check to the parser: 2024, 2, 30
// becomes "30.2.2024" and is refused with that text in the message.
int32_t DayOfCivilDate(int year, int month, int day) {
  std::string text = std::to_string(day) + "." + std::to_string(month) + ".";
  std::string yearText = std::to_string(year);
  // Year 99 becomes "0099", so the parser is not handed a two-digit year.
  if (year >= 0 && yearText.size() < 4) yearText.insert(0, 4 - yearText.size(), '0');
  text += yearText;
  try {
    return static_cast<int32_t>(std::floor(platform::ParseDateTime(text))) + kOleDateDay;
  } catch (const EError&) {
    Refuse(std::string("Неверная дата: "_1251) + text);
  }
}

std::string ToText(const TScriptValue& value) {
  switch (value.Kind()) {
    case EValueKind::Empty: return {};
    case EValueKind::Number: return FormatNumber(value.AsNumberField());
    case EValueKind::String: return value.AsTextField();
    case EValueKind::Date: return FormatDay(value.AsDayField());
    case EValueKind::Object: return TypeName(value);
    case EValueKind::Array: RefuseArray();
  }
  return {};
}

double ToNumber(const TScriptValue& value) {
  switch (value.Kind()) {
    case EValueKind::Empty: return 0;
    case EValueKind::Number: return value.AsNumberField();
    case EValueKind::String: {
      double number = platform::ReadLenientNumber(value.AsTextField());
      return std::isfinite(number) ? number : 0;
    }
    case EValueKind::Date: Refuse("Дата не может быть преобразована в число"_1251);
    case EValueKind::Object: Refuse("Объект не может быть преобразован в число"_1251);
    case EValueKind::Array: RefuseArray();
  }
  return 0;
}

int32_t ToDay(const TScriptValue& value) {
  switch (value.Kind()) {
    case EValueKind::Empty: return 0;
    case EValueKind::Date: return value.AsDayField();
    case EValueKind::String: {
      const std::string& text = value.AsTextField();
      if (text.find_first_not_of("0. ") == std::string::npos) return 0;
      try {
        return static_cast<int32_t>(std::floor(platform::ParseDateTime(text))) + kOleDateDay;
      } catch (const EError& error) {
        Refuse(error.what());
      }
    }
    case EValueKind::Array: RefuseArray();
    default: Refuse("Значение не может быть преобразовано в дату"_1251);
  }
}

std::string TypeName(const TScriptValue& value) {
  switch (value.Kind()) {
    case EValueKind::Empty: return {};
    case EValueKind::Number: return std::string("Число"_1251);
    case EValueKind::String: return std::string("Строка"_1251);
    case EValueKind::Date: return std::string("Дата"_1251);
    case EValueKind::Object: break;
    case EValueKind::Array: RefuseArray();
  }
  IDispatch* object = value.AsObjectField().Dispatch();
  if (testhost::IsComponentObject(object))
    return std::string("AddIn."_1251) + testhost::LoadComponent().ExtensionName;
  if (testhost::THostContext* context = testhost::THostExportObject::ContextOf(object)) {
    std::string presentation = context->Presentation();
    if (presentation != "Object") return presentation;
  }
  return std::string("Объект"_1251);
}

bool IsEmptyValue(const TScriptValue& value) {
  switch (value.Kind()) {
    case EValueKind::Empty: return true;
    case EValueKind::Number: return value.AsNumberField() == 0;
    case EValueKind::String: return value.AsTextField().find_first_not_of(' ') == std::string::npos;
    case EValueKind::Date: return value.AsDayField() == 0;
    case EValueKind::Object: return false;
    case EValueKind::Array: RefuseArray();
  }
  return false;
}

// A date or an object used as a condition throws from ToNumber.
bool IsTrue(const TScriptValue& value) { return ToNumber(value) != 0; }

TScriptValue Apply(EOp op, const TScriptValue& left, const TScriptValue& right) {
  switch (op) {
    case EOp::Equal: return TScriptValue::Number(Compare(left, right, false) == 0 ? 1 : 0);
    case EOp::NotEqual: return TScriptValue::Number(Compare(left, right, false) != 0 ? 1 : 0);
    case EOp::Less: return TScriptValue::Number(Compare(left, right, true) < 0 ? 1 : 0);
    case EOp::LessEqual: return TScriptValue::Number(Compare(left, right, true) <= 0 ? 1 : 0);
    case EOp::Greater: return TScriptValue::Number(Compare(left, right, true) > 0 ? 1 : 0);
    case EOp::GreaterEqual: return TScriptValue::Number(Compare(left, right, true) >= 0 ? 1 : 0);
    // Arithmetic treats an operator it does not list as the remainder, so And, Or and Not must be
    // handled before this call.
    default: return Arithmetic(op, left, right);
  }
}

platform::TVariant ToVariant(const TScriptValue& value) {
  switch (value.Kind()) {
    case EValueKind::Empty: return platform::TVariant();
    case EValueKind::Number: return platform::TVariant(value.AsNumberField());
    case EValueKind::String: return platform::TVariant(std::string_view(value.AsTextField()));
    case EValueKind::Date: {
      VARIANT date;
      VariantInit(&date);
      date.vt = VT_DATE;
      date.date = value.AsDayField() == 0 ? 0.0 : static_cast<double>(value.AsDayField()) - kOleDateDay;
      return platform::TVariant::Adopt(date);
    }
    case EValueKind::Object: return platform::TVariant(value.AsObjectField().Dispatch());
    case EValueKind::Array: RefuseArray();
  }
  return platform::TVariant();
}

TScriptValue FromVariant(const VARIANT& value) {
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL: return TScriptValue();
    case VT_I1: return TScriptValue::Number(value.cVal);
    case VT_UI1: return TScriptValue::Number(value.bVal);
    case VT_I2: return TScriptValue::Number(value.iVal);
    case VT_UI2: return TScriptValue::Number(value.uiVal);
    case VT_I4: return TScriptValue::Number(value.lVal);
    case VT_UI4: return TScriptValue::Number(value.ulVal);
    case VT_INT: return TScriptValue::Number(value.intVal);
    case VT_UINT: return TScriptValue::Number(value.uintVal);
    case VT_R4: return TScriptValue::Number(value.fltVal);
    case VT_R8: return TScriptValue::Number(value.dblVal);
    case VT_BOOL: return TScriptValue::Number(value.boolVal != VARIANT_FALSE ? 1 : 0);
    case VT_BSTR: return TScriptValue::String(platform::BstrToText(value.bstrVal));
    case VT_DATE:
      if (value.date == 0.0) return TScriptValue::Date(0);
      // These bounds hold the years 100 to 9999 and keep the cast in range. NaN fails them too,
      // and a date outside them ends in the refusal below.
      if (!(value.date > -657435.0 && value.date < 2958466.0)) break;
      return TScriptValue::Date(static_cast<int32_t>(std::floor(value.date)) + kOleDateDay);
    case VT_DISPATCH: {
      // The caller keeps its own reference in the VARIANT, so one is added here for Adopt to take
      // over. A null pointer becomes the empty value.
      if (value.pdispVal != nullptr) value.pdispVal->AddRef();
      return TScriptValue::Object(testhost::THostObject::Adopt(value.pdispVal));
    }
    default: break;
  }
  // The switch matches the whole vt, so arrays and by-reference values are refused here as well.
  Refuse(std::string("Значение неподдерживаемого типа: "_1251) + std::to_string(value.vt));
}

}  // namespace morvanix::runner
