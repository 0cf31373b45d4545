/*
 * Walks the script's bytes once from left to right and cuts them into tokens. Run skips blanks and
 * comments, notes the position and lets Read choose a reader by the first byte; the readers share
 * the cursor At, and Line and LineStart turn it into positions. The first text that fits no token
 * throws ESyntaxError, so no partial token list comes back. The keyword table serves both
 * directions: ReadName finds kinds in it and TokenName finds spellings.
 */
#include "lexer.h"

#include <cmath>

#include "platform/case_1251.h"
#include "platform/date_text.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/text_scan.h"

namespace morvanix::runner {
namespace {

using namespace morvanix::literals;
using platform::IsDigit;

// Days between the host's day numbers and OLE Automation's day 0, 30.12.1899.
constexpr int32_t kOleDateDay = 2415019;

struct TKeyword {
  EToken Kind;
  std::string_view Russian;
  std::string_view English;
};

// ReadName compares whole names, so "ИначеЕсли" is never taken for "Иначе" and the order of rows
// is free. A keyword missing here would be read as a plain name.
const TKeyword kKeywords[] = {
    {EToken::Var, "Перем"_1251, "Var"},
    {EToken::Val, "Знач"_1251, "Val"},
    {EToken::Procedure, "Процедура"_1251, "Procedure"},
    {EToken::EndProcedure, "КонецПроцедуры"_1251, "EndProcedure"},
    {EToken::Function, "Функция"_1251, "Function"},
    {EToken::EndFunction, "КонецФункции"_1251, "EndFunction"},
    {EToken::Return, "Возврат"_1251, "Return"},
    {EToken::If, "Если"_1251, "If"},
    {EToken::Then, "Тогда"_1251, "Then"},
    {EToken::ElseIf, "ИначеЕсли"_1251, "ElsIf"},
    {EToken::Else, "Иначе"_1251, "Else"},
    {EToken::EndIf, "КонецЕсли"_1251, "EndIf"},
    {EToken::While, "Пока"_1251, "While"},
    {EToken::For, "Для"_1251, "For"},
    {EToken::To, "По"_1251, "To"},
    {EToken::Do, "Цикл"_1251, "Do"},
    {EToken::EndDo, "КонецЦикла"_1251, "EndDo"},
    {EToken::Break, "Прервать"_1251, "Break"},
    {EToken::Continue, "Продолжить"_1251, "Continue"},
    {EToken::Try, "Попытка"_1251, "Try"},
    {EToken::Except, "Исключение"_1251, "Except"},
    {EToken::EndTry, "КонецПопытки"_1251, "EndTry"},
    {EToken::And, "И"_1251, "And"},
    {EToken::Or, "ИЛИ"_1251, "Or"},
    {EToken::Not, "НЕ"_1251, "Not"},
    {EToken::Goto, "Перейти"_1251, "Goto"},
    {EToken::Raise, "ВызватьИсключение"_1251, "Raise"},
    {EToken::Forward, "Далее"_1251, "Forward"},
};

// In Windows-1251 the bytes from 0xC0 up are А to я, while Ё (0xA8) and ё (0xB8) lie apart. The
// parameter must be unsigned: as a negative signed char, a Cyrillic byte would fail c >= 0xC0.
bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0xC0 || c == 0xA8 ||
         c == 0xB8;
}

class TLexer {
 public:
  explicit TLexer(std::string_view text) : Text(text) {}

  // Ends because Read either consumes at least one byte or throws. The End token keeps its default
  // kind and stands just past the last byte.
  std::vector<TToken> Run() {
    std::vector<TToken> tokens;
    for (;;) {
      SkipBlanksAndComments();
      TToken token;
      token.Pos = Here();
      if (At >= Text.size()) {
        tokens.push_back(std::move(token));
        return tokens;
      }
      Read(token);
      tokens.push_back(std::move(token));
    }
  }

 private:
  // Columns count bytes from 1: with At 12 and LineStart 10 the column is 3. A tab counts as one.
  TSourcePos Here() const { return TSourcePos{Line, static_cast<int>(At - LineStart) + 1}; }
  // Answers 0 past the end, so look-ahead tests fail there without a bounds check. A zero byte in
  // the text looks the same; loops that run until a terminator therefore ask AtEnd as well.
  unsigned char Peek(size_t ahead = 0) const {
    return At + ahead < Text.size() ? static_cast<unsigned char>(Text[At + ahead]) : 0;
  }
  bool AtEnd(size_t ahead = 0) const { return At + ahead >= Text.size(); }

  // Call it only after At has passed the '\n', since At becomes the start of the new line.
  void NewLine() {
    ++Line;
    LineStart = At;
  }

  // A '\r' is a mere blank, so CR LF counts as one line. A comment stops before its '\n', leaving
  // the next pass to count the line.
  void SkipBlanksAndComments() {
    while (!AtEnd()) {
      unsigned char c = Peek();
      if (c == '\n') {
        ++At;
        NewLine();
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v' || c == 0xA0) {
        ++At;
      } else if (c == '/' && Peek(1) == '/') {
        while (!AtEnd() && Peek() != '\n') ++At;
      } else {
        return;
      }
    }
  }

  [[noreturn]] void Fail(std::string message, TSourcePos pos) const {
    throw ESyntaxError{std::move(message), pos, {}, {}};
  }

  // A '~' with no letter after it falls through to ReadPunctuation, which has no such mark and
  // fails.
  void Read(TToken& token) {
    unsigned char c = Peek();
    if (IsLetter(c)) return ReadName(token);
    if (IsDigit(c)) return ReadNumber(token);
    if (c == '"') return ReadString(token);
    if (c == '\'') return ReadDate(token);
    if (c == '~' && IsLetter(Peek(1))) return ReadLabel(token);
    ReadPunctuation(token);
  }

  // The callers have checked that the first byte is a letter; digits may follow it.
  std::string TakeName() {
    size_t start = At;
    while (!AtEnd() && (IsLetter(Peek()) || IsDigit(Peek()))) ++At;
    return std::string(Text.substr(start, At - start));
  }

  void ReadLabel(TToken& token) {
    ++At;
    token.Text = TakeName();
    token.Kind = EToken::Label;
  }

  // Text is kept for keywords too, because the parser accepts them as member names after a dot and
  // quotes them in messages.
  void ReadName(TToken& token) {
    token.Text = TakeName();
    token.Kind = EToken::Name;
    for (const TKeyword& keyword : kKeywords) {
      if (platform::SameText(token.Text, keyword.Russian) ||
          platform::SameText(token.Text, keyword.English)) {
        token.Kind = keyword.Kind;
        return;
      }
    }
  }

  void ReadNumber(TToken& token) {
    size_t start = At;
    while (IsDigit(Peek())) ++At;
    // The dot belongs to the number only when a digit follows: "1.5" is one token, "1." is a
    // number and a Dot.
    if (Peek() == '.' && IsDigit(Peek(1))) {
      ++At;
      while (IsDigit(Peek())) ++At;
    }
    // Refuses "12abc", and also "1e5", as exponents are not part of the notation.
    if (IsLetter(Peek())) Fail(std::string("Неверная запись числа"_1251), token.Pos);
    token.Kind = EToken::Number;
    const std::string_view literal = Text.substr(start, At - start);
    const platform::TNumberScan scan = platform::ScanNumber(literal);
    if (!scan.InRange) {
      // Past the range of a double: too large when the whole part is not 0, else too small to
      // be told from 0.
      const bool large = literal.substr(0, literal.find('.')).find_first_not_of('0') !=
                         std::string_view::npos;
      Fail(std::string(large ? "Слишком большое число"_1251 : "Слишком малое число"_1251),
           token.Pos);
    }
    token.Number = scan.Value;
  }

  // Errors point at the opening quote, even when the string breaks off lines later.
  void ReadString(TToken& token) {
    ++At;
    for (;;) {
      if (AtEnd()) Fail(std::string("Незавершенная строка"_1251), token.Pos);
      // CR LF and a bare '\n' both become one '\n' in the value; a '\r' alone is kept as ordinary
      // text.
      if (Peek() == '\n' || (Peek() == '\r' && Peek(1) == '\n')) {
        ContinueString(token);
        token.Text += '\n';
        continue;
      }
      char c = Text[At++];
      if (c == '"') {
        // A doubled quote skips its second half and adds one: "a""b" gives a"b.
        if (Peek() != '"') break;
        ++At;
      }
      token.Text += c;
    }
    token.Kind = EToken::String;
  }

  // At the end of a line inside a string: the next line must go on with `|` after its blanks.
  void ContinueString(const TToken& token) {
    if (Peek() == '\r') ++At;
    ++At;
    // Comes after both bytes of the line end are passed, so columns on the next line count from
    // its first byte.
    NewLine();
    while (Peek() == ' ' || Peek() == '\t' || Peek() == 0xA0) ++At;
    if (Peek() != '|') Fail(std::string("Незавершенная строка"_1251), token.Pos);
    ++At;
  }

  void ReadDate(TToken& token) {
    ++At;
    size_t start = At;
    while (!AtEnd() && Peek() != '\'' && Peek() != '\n') ++At;
    if (AtEnd() || Peek() != '\'') Fail(std::string("Незавершенная дата"_1251), token.Pos);
    std::string_view text = Text.substr(start, At - start);
    ++At;
    token.Kind = EToken::Date;
    token.Text = std::string(text);
    token.Day = DayOfDateText(text, token.Pos);
  }

  // '00.00.0000' (zeros, dots and blanks only) is the empty date; anything else must be a date.
  int32_t DayOfDateText(std::string_view text, TSourcePos pos) const {
    // Text with no characters at all passes this test too and gives 0.
    if (text.find_first_not_of("0. ") == std::string_view::npos) return 0;
    try {
      double oleDate = platform::ParseDateTime(text);
      // The floor drops the time of day. For 01.01.2000, OLE day 36526, the result is 36526 +
      // 2415019 = 2451545.
      return static_cast<int32_t>(std::floor(oleDate)) + kOleDateDay;
    } catch (const EError&) {
      // Turns the platform's error into the one type Tokenize promises, with the date's position.
      // Fail never returns, so no value is needed after it.
      Fail(std::string("Неверная дата: "_1251) + std::string(text), pos);
    }
  }

  void ReadPunctuation(TToken& token) {
    struct TMark {
      std::string_view Text;
      EToken Kind;
    };
    // Two-character marks must stand before their one-character beginnings, as the first match
    // wins; otherwise "<=" would come out as Less and Equal.
    static const TMark kMarks[] = {
        {"<>", EToken::NotEqual}, {"<=", EToken::LessEqual}, {">=", EToken::GreaterEqual},
        {"(", EToken::LeftParen}, {")", EToken::RightParen}, {"[", EToken::LeftBracket},
        {"]", EToken::RightBracket}, {",", EToken::Comma},   {";", EToken::Semicolon},
        {":", EToken::Colon},     {".", EToken::Dot},        {"?", EToken::Question},
        {"+", EToken::Plus},      {"-", EToken::Minus},      {"*", EToken::Star},
        {"/", EToken::Slash},     {"%", EToken::Percent},    {"=", EToken::Equal},
        {"<", EToken::Less},      {">", EToken::Greater},
    };
    for (const TMark& mark : kMarks) {
      // substr shortens itself at the end of the text, so a final "<" is compared with "<="
      // without reading past the end.
      if (Text.substr(At, mark.Text.size()) == mark.Text) {
        At += mark.Text.size();
        token.Kind = mark.Kind;
        return;
      }
    }
    Fail(std::string("Недопустимый символ"_1251), token.Pos);
  }

  std::string_view Text;
  size_t At = 0;
  size_t LineStart = 0;
  int Line = 1;
};

}  // namespace

// Tokens own copies of their text, so text need not outlive the call.
std::vector<TToken> Tokenize(std::string_view text) { return TLexer(text).Run(); }

// Keywords answer with their Russian spelling. A new kind that is not a keyword needs a case here,
// or messages show it as "?".
std::string TokenName(EToken kind) {
  for (const TKeyword& keyword : kKeywords)
    if (keyword.Kind == kind) return std::string(keyword.Russian);
  switch (kind) {
    case EToken::End: return std::string("конец текста"_1251);
    case EToken::Name: return std::string("имя"_1251);
    case EToken::Number: return std::string("число"_1251);
    case EToken::String: return std::string("строка"_1251);
    case EToken::Date: return std::string("дата"_1251);
    case EToken::Label: return std::string("метка"_1251);
    case EToken::LeftParen: return "'('";
    case EToken::RightParen: return "')'";
    case EToken::LeftBracket: return "'['";
    case EToken::RightBracket: return "']'";
    case EToken::Comma: return "','";
    case EToken::Semicolon: return "';'";
    case EToken::Colon: return "':'";
    case EToken::Dot: return "'.'";
    case EToken::Question: return "'?'";
    case EToken::Plus: return "'+'";
    case EToken::Minus: return "'-'";
    case EToken::Star: return "'*'";
    case EToken::Slash: return "'/'";
    case EToken::Percent: return "'%'";
    case EToken::Equal: return "'='";
    case EToken::NotEqual: return "'<>'";
    case EToken::Less: return "'<'";
    case EToken::LessEqual: return "'<='";
    case EToken::Greater: return "'>'";
    case EToken::GreaterEqual: return "'>='";
    default: return "?";
  }
}

}  // namespace morvanix::runner
