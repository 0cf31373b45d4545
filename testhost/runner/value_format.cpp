/*
 * Turns a script value into text by a mask. FormatValue picks the kind from the mask's first
 * letter, converts the value to that kind and hands both to one of three formatters. Each
 * formatter reads its whole mask before it builds any output, and a mask it cannot use ends in
 * RefuseMask, which throws. Number and string masks are read from the character after the letter,
 * while in a date mask the first letter already belongs to the pattern.
 */
#include "value_format.h"

#include <cmath>
#include <vector>

#include "calendar.h"
#include "platform/lenient_number.h"
#include "platform/text_1251.h"
#include "platform/text_scan.h"

namespace morvanix::runner {
namespace {

using namespace morvanix::literals;
using platform::IsDigit;

[[noreturn]] void RefuseMask(std::string_view mask) {
  throw ERunError{std::string("Неверная форматная строка: "_1251) + std::string(mask)};
}

// The mask letter's kind, either case, either language.
enum class EMaskKind { Number, String, Date, Unknown };

bool IsLetterOf(unsigned char c, std::string_view russianPair, char latin) {
  return c == static_cast<unsigned char>(russianPair[0]) || c == static_cast<unsigned char>(russianPair[1]) ||
         c == static_cast<unsigned char>(latin) || c == static_cast<unsigned char>(latin + ('a' - 'A'));
}

// The fields of a date mask are capitals only, so that "г." after a year is copied as it is.
bool IsDay(char c) { return c == "Д"_1251[0] || c == 'D'; }
bool IsMonth(char c) { return c == "М"_1251[0] || c == 'M'; }
bool IsYear(char c) { return c == "Г"_1251[0] || c == 'Y'; }

// Only the first character decides, so a date mask has to begin with a field: one that begins with
// a blank or a small "д" is Unknown.
EMaskKind KindOf(std::string_view mask) {
  if (mask.empty()) return EMaskKind::Unknown;
  const auto first = static_cast<unsigned char>(mask[0]);
  if (IsLetterOf(first, "Чч"_1251, 'N')) return EMaskKind::Number;
  if (IsLetterOf(first, "Сс"_1251, 'S')) return EMaskKind::String;
  if (IsDay(mask[0]) || IsMonth(mask[0]) || IsYear(mask[0])) return EMaskKind::Date;
  return EMaskKind::Unknown;
}

// Digits at text[at] as a number no greater than limit; false when there are none or too many.
bool ReadCount(std::string_view text, size_t& at, int limit, int& count, size_t& digits) {
  const size_t start = at;
  count = 0;
  while (at < text.size() && IsDigit(text[at])) {
    count = count * 10 + (text[at] - '0');
    // Tested after each digit, so count cannot overflow however long the run is: with limit 1000
    // it reaches 10009 at most. On this return digits is not set and at stays inside the run, so
    // the caller must give up on the mask.
    if (count > limit) return false;
    ++at;
  }
  digits = at - start;
  return digits > 0;
}

struct TNumberMask {
  int Width = 0;
  bool Zeros = false;   // pad with zeros, not blanks
  int Precision = -1;   // -1: the number's own form
  char Decimal = '.';
  char Group = 0;       // 0: no grouping
};

TNumberMask ReadNumberMask(std::string_view mask) {
  TNumberMask read;
  size_t at = 1;
  size_t digits = 0;
  // The width may be left out; it then stays 0 and nothing is padded.
  if (at < mask.size() && IsDigit(mask[at])) {
    if (!ReadCount(mask, at, kMaxFormatWidth, read.Width, digits)) RefuseMask(mask);
    // A lone "0" is a width of zero, not a request for zeros: "Ч08" has two digits and pads with
    // zeros, "Ч0" has one and does not.
    read.Zeros = digits > 1 && mask[1] == '0';
  }
  // A point without a digit after it is not consumed. It is left over as a separator and refused
  // below, since separators need a precision: "Ч10." is an error.
  if (at + 1 < mask.size() && mask[at] == '.' && IsDigit(mask[at + 1])) {
    ++at;
    if (!ReadCount(mask, at, kMaxFormatPrecision, read.Precision, digits)) RefuseMask(mask);
  }
  const std::string_view separators = mask.substr(at);
  if (separators.size() > 2 || (!separators.empty() && read.Precision < 0)) RefuseMask(mask);
  if (!separators.empty()) read.Decimal = separators[0];
  if (separators.size() == 2) read.Group = separators[1];
  return read;
}

// The decimal digits of a whole number not below 0 as the language shows numbers: its 15
// significant digits, then zeros (1e35 is a 1 and 35 zeros, not the digits of the double nearest
// to it, 99999999999999996863366107917975552).
std::string WholeDigits(double whole) {
  const std::string text = FormatNumber(whole);
  const size_t exponentAt = text.find('E');
  if (exponentAt == std::string::npos) return text;
  std::string digits;
  for (char c : text.substr(0, exponentAt))
    if (IsDigit(c)) digits += c;
  // The exponent plus one is the count of whole digits. From 1.5E+20 come the digits "15" and the
  // length 21, so 19 zeros are added.
  const size_t length = static_cast<size_t>(std::stoi(text.substr(exponentAt + 1))) + 1;
  if (digits.size() < length) digits.resize(length, '0');
  return digits;
}

// The digits of |number| rounded to precision decimals, a half away from zero, at least
// precision + 1 of them. The product is read back from its 15 significant digits first, so that
// 2.675 rounds as the decimal number it was written as.
std::string RoundedDigits(double number, int precision, bool& nonZero) {
  // For example, 1.005 * 100 is 100.49999999999999 as a double and would round down to 100;
  // through 15 digits it becomes 100.5 and rounds to 101, shown as 1.01.
  const double scaled = platform::ReadLenientNumber(FormatNumber(std::fabs(number) * std::pow(10.0, precision)));
  std::string digits;
  if (std::isfinite(scaled)) {
    double whole = std::trunc(scaled);
    if (scaled - whole >= 0.5) whole += 1;
    digits = WholeDigits(whole);
  } else {
    // A number so large that scaling it overflows has no fraction, so its decimals are simply
    // zeros.
    digits = WholeDigits(std::trunc(std::fabs(number))) + std::string(static_cast<size_t>(precision), '0');
  }
  // Taken from the rounded digits, so that -0.001 with two decimals is shown as 0.00, without a
  // minus.
  nonZero = digits.find_first_not_of('0') != std::string::npos;
  // The caller cuts the last precision digits off as decimals and needs at least one digit before
  // them: 0.05 with precision 2 gives "5", padded to "005" and split into "0" and "05".
  if (digits.size() < static_cast<size_t>(precision) + 1)
    digits.insert(0, static_cast<size_t>(precision) + 1 - digits.size(), '0');
  return digits;
}

std::string Grouped(const std::string& whole, char group) {
  if (group == 0) return whole;
  std::string out;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A separator goes where the digits still to come are a multiple of three: in "1234567" before
    // the 2 (six left) and before the 5 (three left). The first digit never gets one.
    if (i > 0 && (whole.size() - i) % 3 == 0) out += group;
    out += whole[i];
  }
  return out;
}

std::string FormatNumberByMask(double number, std::string_view mask) {
  const TNumberMask read = ReadNumberMask(mask);
  std::string sign;
  std::string body;
  if (read.Precision < 0) {
    body = FormatNumber(number);
    // The sign is kept apart from the digits so that zero padding can go between them: -5 by "Ч05"
    // becomes "-0005".
    if (body[0] == '-') {
      sign = "-";
      body.erase(0, 1);
    }
  } else {
    bool nonZero = false;
    const std::string digits = RoundedDigits(number, read.Precision, nonZero);
    const size_t wholeLength = digits.size() - static_cast<size_t>(read.Precision);
    body = Grouped(digits.substr(0, wholeLength), read.Group);
    if (read.Precision > 0) body += read.Decimal + digits.substr(wholeLength);
    if (number < 0 && nonZero) sign = "-";
  }
  const size_t length = sign.size() + body.size();
  // Width is only a minimum here; this return also keeps the subtraction below from wrapping
  // around.
  if (length >= static_cast<size_t>(read.Width)) return sign + body;
  const size_t padding = static_cast<size_t>(read.Width) - length;
  return read.Zeros ? sign + std::string(padding, '0') + body : std::string(padding, ' ') + sign + body;
}

std::string FormatStringByMask(const std::string& text, std::string_view mask) {
  size_t at = 1;
  int width = 0;
  size_t digits = 0;
  // The letter alone sets no width, so the text is returned whole. "С0" does set one and gives the
  // empty string.
  if (mask.size() == 1) return text;
  // Anything after the width, as in "С5x", makes the mask invalid.
  if (!ReadCount(mask, at, kMaxFormatWidth, width, digits) || at != mask.size()) RefuseMask(mask);
  std::string out = text.substr(0, static_cast<size_t>(width));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

// One piece of a date mask: a field (day, month or year, with the length of its run) or a
// character copied as it is.
struct TDatePiece {
  char Field = 0;  // 'D', 'M', 'Y', or 0 for a copied character
  size_t Length = 1;
  char Character = 0;
};

// Splits the mask into runs of one field and single copied characters. hasDay is final only after
// the last character, which is why the pieces are collected first: in "ММММ Д" the day comes after
// the month and still puts its name in the genitive.
std::vector<TDatePiece> ReadDateMask(std::string_view mask, bool& hasDay) {
  std::vector<TDatePiece> pieces;
  hasDay = false;
  for (size_t at = 0; at < mask.size();) {
    const char c = mask[at];
    // Russian and Latin letters map to the same field, so "ДD" is one run of length 2.
    char field = IsDay(c) ? 'D' : IsMonth(c) ? 'M' : IsYear(c) ? 'Y' : 0;
    if (field == 0) {
      pieces.push_back({0, 1, mask[at++]});
      continue;
    }
    size_t length = 0;
    while (at < mask.size()) {
      const char next = mask[at];
      if ((field == 'D' && !IsDay(next)) || (field == 'M' && !IsMonth(next)) || (field == 'Y' && !IsYear(next)))
        break;
      ++length;
      ++at;
    }
    // A run of another length is refused as a whole, not split: "ДДД" and "ГГГ" are errors.
    const bool fits = (field == 'D' && length <= 2) || (field == 'M' && length <= 4) ||
                      (field == 'Y' && (length == 2 || length == 4));
    if (!fits) RefuseMask(mask);
    if (field == 'D') hasDay = true;
    pieces.push_back({field, length, 0});
  }
  return pieces;
}

// Month must be 1 to 12, as it indexes the tables unchecked. A length of 3 takes the short name
// whether or not the mask has a day.
std::string_view MonthName(int month, size_t length, bool genitive) {
  static const std::string_view kShort[] = {"янв"_1251, "фев"_1251, "мар"_1251, "апр"_1251,
                                            "май"_1251, "июн"_1251, "июл"_1251, "авг"_1251,
                                            "сен"_1251, "окт"_1251, "ноя"_1251, "дек"_1251};
  static const std::string_view kGenitive[] = {
      "января"_1251, "февраля"_1251, "марта"_1251,    "апреля"_1251,  "мая"_1251,    "июня"_1251,
      "июля"_1251,   "августа"_1251, "сентября"_1251, "октября"_1251, "ноября"_1251, "декабря"_1251};
  static const std::string_view kNominative[] = {
      "Январь"_1251, "Февраль"_1251, "Март"_1251,     "Апрель"_1251,  "Май"_1251,    "Июнь"_1251,
      "Июль"_1251,   "Август"_1251,  "Сентябрь"_1251, "Октябрь"_1251, "Ноябрь"_1251, "Декабрь"_1251};
  const size_t i = static_cast<size_t>(month - 1);
  if (length == 3) return kShort[i];
  return genitive ? kGenitive[i] : kNominative[i];
}

std::string TwoDigits(int number, bool leadingZero) {
  std::string text = std::to_string(number);
  if (leadingZero && text.size() < 2) text.insert(0, 1, '0');
  return text;
}

std::string FormatField(const TDatePiece& piece, int32_t day, bool hasDay) {
  const bool isName = piece.Field == 'M' && piece.Length >= 3;
  // Day 0 is the empty date and must be handled before the calendar conversion. Even a single "Д"
  // or "М" leaves two blanks; a year leaves as many as its run is long.
  if (day == 0) return isName ? std::string() : std::string(piece.Field == 'Y' ? piece.Length : 2, ' ');
  const TCalendarDate date = CalendarDateOfDay(day);
  switch (piece.Field) {
    case 'D': return TwoDigits(date.Day, piece.Length == 2);
    case 'M': return isName ? std::string(MonthName(date.Month, piece.Length, hasDay))
                            : TwoDigits(date.Month, piece.Length == 2);
    default: {
      std::string year = std::to_string(date.Year);
      // A year below 1000 is filled up to four digits, so 987 is shown as "0987".
      if (year.size() < 4) year.insert(0, 4 - year.size(), '0');
      return piece.Length == 2 ? year.substr(year.size() - 2) : year;
    }
  }
}

std::string FormatDateByMask(int32_t day, std::string_view mask) {
  bool hasDay = false;
  const std::vector<TDatePiece> pieces = ReadDateMask(mask, hasDay);
  std::string out;
  // Points into pieces, which must not change during the loop.
  const TDatePiece* previous = nullptr;
  for (const TDatePiece& piece : pieces) {
    if (piece.Field == 0) {
      out += piece.Character;
    } else {
      // A separator is added only between two fields that touch; a copied character between them
      // takes its place. For 5 March 2024, "ДДММГГГГ" gives "05.03.2024" and "ДМММГГ" gives "5 мар
      // 24".
      if (previous != nullptr && previous->Field != 0) {
        const bool named = (previous->Field == 'M' && previous->Length >= 3) ||
                           (piece.Field == 'M' && piece.Length >= 3);
        out += named ? ' ' : '.';
      }
      out += FormatField(piece, day, hasDay);
    }
    previous = &piece;
  }
  return out;
}

}  // namespace

// The value is converted before the rest of the mask is read, so when both are wrong the script
// sees the conversion error.
std::string FormatValue(const TScriptValue& value, std::string_view mask) {
  switch (KindOf(mask)) {
    case EMaskKind::Number: return FormatNumberByMask(ToNumber(value), mask);
    case EMaskKind::String: return FormatStringByMask(ToText(value), mask);
    case EMaskKind::Date: return FormatDateByMask(ToDay(value), mask);
    case EMaskKind::Unknown: break;
  }
  RefuseMask(mask);
}

}  // namespace morvanix::runner
