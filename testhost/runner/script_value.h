#pragma once

// The values a script holds, and the host's rules for them: numbers, strings (1251), dates (the
// host's day numbers, 0 for the empty date), host objects, and the empty value; a variable may
// also hold an array (script_array.h), which is no value: every conversion and operator refuses
// it. Conversions and operators throw ERunError with the message a script sees.
//
// The left operand decides an operation: a string joins the right operand's text; a date plus or
// minus a number moves by days, and a date minus a date gives the days between; anything else is
// arithmetic on numbers, a string read as a number. Comparisons convert the right operand to the
// left one's type; objects compare by identity and only for (in)equality.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ast.h"
#include "host_session.h"
#include "platform/com.h"
#include "platform/variant_value.h"

namespace morvanix::runner {

struct ERunError {
  std::string Message;  // 1251
};

// The longest string a script can make (by joining, replacing, formatting); a longer result is
// the run-time error "Слишком длинная строка", so that a loop that doubles a string stops in time.
inline constexpr size_t kMaxTextLength = 16 * 1024 * 1024;
// Throws that error when a result of length characters would be too long.
void CheckTextLength(size_t length);

enum class EValueKind { Empty, Number, String, Date, Object, Array };

class TScriptArray;

class TScriptValue {
 public:
  TScriptValue() = default;
  static TScriptValue Number(double number);
  static TScriptValue String(std::string text);
  static TScriptValue Date(int32_t day);
  // An object; a null object is the empty value.
  static TScriptValue Object(testhost::THostObject object);
  // An array, for a variable that holds it. Only the variable holds the array: the interpreter
  // refuses to copy an array out as a value, so the pointer is shared by no one else.
  static TScriptValue Array(std::shared_ptr<TScriptArray> array);

  EValueKind Kind() const { return ValueKind; }
  double AsNumberField() const { return NumberField; }
  const std::string& AsTextField() const { return TextField; }
  int32_t AsDayField() const { return DayField; }
  const testhost::THostObject& AsObjectField() const { return ObjectField; }
  TScriptArray& AsArrayField() const { return *ArrayField; }

 private:
  EValueKind ValueKind = EValueKind::Empty;
  double NumberField = 0;
  std::string TextField;
  int32_t DayField = 0;
  testhost::THostObject ObjectField;
  std::shared_ptr<TScriptArray> ArrayField;
};

// Numbers as the host shows them: up to 15 significant digits, "." before the fraction.
std::string FormatNumber(double number);
// "dd.mm.yyyy", or "  .  .    " for the empty date.
std::string FormatDay(int32_t day);
// The day number of a calendar date; throws for a date that does not exist or lies outside the
// years 100 to 9999.
int32_t DayOfCivilDate(int year, int month, int day);

// Строка(value): numbers and dates as above, the empty value as "", an object as its type name.
std::string ToText(const TScriptValue& value);
// Число(value): a string is read leniently (what looks like a number at its start, else 0), the
// empty value is 0; a date or an object throws.
double ToNumber(const TScriptValue& value);
// A string is read as "dd.mm.yyyy"; the empty value is the empty date; a number or object throws.
int32_t ToDay(const TScriptValue& value);
// The host's type name: "Число", "Строка", "Дата", "" for the empty value, and for an object the
// name it was made under when the host knows it, else "Объект".
std::string TypeName(const TScriptValue& value);
// ПустоеЗначение: the empty value, 0, a string of blanks, the empty date.
bool IsEmptyValue(const TScriptValue& value);
// A condition: a number (a string read as one) other than 0; the empty value is false.
bool IsTrue(const TScriptValue& value);

// The arithmetic and comparison operators of EOp (And, Or, Not are the interpreter's).
TScriptValue Apply(EOp op, const TScriptValue& left, const TScriptValue& right);

// A value as the host passes it to an object's member: numbers as doubles, strings, dates,
// objects, empty. The answer owns what it holds.
platform::TVariant ToVariant(const TScriptValue& value);
// An object member's answer as a script value; throws for a type the language has no value for.
TScriptValue FromVariant(const VARIANT& value);

}  // namespace morvanix::runner
