/*
 * Runs Tokenize over short scripts and compares the kinds, values and positions of the tokens, or
 * the ESyntaxError it throws. Script turns the UTF-8 literals into the form the runner reads, and
 * Utf8Of turns error messages back for the comparison. The table-driven tests print the text of a
 * failing row, so a new rule is usually one more row. Token lists end in an End token, which the
 * expected lists and sizes count in.
 */
#include "lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script_source.h"

namespace morvanix::runner {
namespace {

std::vector<EToken> Kinds(std::string_view utf8) {
  std::vector<EToken> kinds;
  for (const TToken& token : Tokenize(Script(utf8))) kinds.push_back(token.Kind);
  return kinds;
}

// A keyword counts as a whole word only: a digit or underscore joined to it, as in Если1 or _если,
// makes it a Name. Two-character operators win over their first character, so a<>b gives one
// NotEqual and not Less and Greater. A comment runs to the line end and yields no token.
TEST(Lexer, KeywordsInBothLanguagesAndAnyCase) {
  struct Case {
    const char* Text;
    std::vector<EToken> Kinds;
  };
  const std::vector<Case> cases = {
      {"Если ЕСЛИ если If IF", {EToken::If, EToken::If, EToken::If, EToken::If, EToken::If, EToken::End}},
      {"ИначеЕсли ElsIf КонецЦикла EndDo", {EToken::ElseIf, EToken::ElseIf, EToken::EndDo, EToken::EndDo, EToken::End}},
      {"и ИЛИ не And or NOT", {EToken::And, EToken::Or, EToken::Not, EToken::And, EToken::Or, EToken::Not, EToken::End}},
      {"Знач Val Перем var По To", {EToken::Val, EToken::Val, EToken::Var, EToken::Var, EToken::To, EToken::To, EToken::End}},
      {"Если1 _если Иначеесли2", {EToken::Name, EToken::Name, EToken::Name, EToken::End}},
      {"a<>b<=c>=d<e>f=g", {EToken::Name, EToken::NotEqual, EToken::Name, EToken::LessEqual, EToken::Name,
                            EToken::GreaterEqual, EToken::Name, EToken::Less, EToken::Name, EToken::Greater,
                            EToken::Name, EToken::Equal, EToken::Name, EToken::End}},
      {"а // Если комментарий\n; // до конца", {EToken::Name, EToken::Semicolon, EToken::End}},
      {"", {EToken::End}},
  };
  for (const Case& c : cases) EXPECT_EQ(Kinds(c.Text), c.Kinds) << c.Text;
}

TEST(Lexer, LiteralsAndPositions) {
  std::vector<TToken> tokens = Tokenize(Script("x = \"он сказал \"\"да\"\"\";\n  12.50 '29.02.2000' '00.00.0000' 7."));
  // Ten counts x, =, the string, the semicolon, 12.50, two dates, 7, the dot and End. The
  // assertion is fatal because the checks below index up to tokens[8].
  ASSERT_EQ(tokens.size(), 10u);
  EXPECT_EQ(tokens[2].Kind, EToken::String);
  EXPECT_EQ(tokens[2].Text, Script("он сказал \"да\""));
  EXPECT_EQ(tokens[2].Pos.Line, 1);
  // Columns count from 1 and a string's position is its opening quote: x is at 1, = at 3, the
  // quote at 5.
  EXPECT_EQ(tokens[2].Pos.Column, 5);
  EXPECT_EQ(tokens[4].Kind, EToken::Number);
  EXPECT_EQ(tokens[4].Number, 12.5);
  EXPECT_EQ(tokens[4].Pos.Line, 2);
  EXPECT_EQ(tokens[4].Pos.Column, 3);
  EXPECT_EQ(tokens[5].Day, 2451604);  // the host's day number of 29.02.2000
  EXPECT_EQ(tokens[6].Day, 0);        // the empty date
  EXPECT_EQ(tokens[7].Number, 7);     // "7." is the number 7 and a dot
  EXPECT_EQ(tokens[8].Kind, EToken::Dot);
}

TEST(Lexer, StringsGoOnOverLinesThatStartWithABar) {
  struct Case {
    const char* Text;
    const char* Value;
    int NextLine;  // the line of the token after the string
  };
  // The line break becomes a single \n even when the source has \r\n, and blanks before the bar
  // are dropped along with it. A bar on the string's first line is plain text. The third row's two
  // bars with nothing after them still give two line breaks.
  const std::vector<Case> cases = {
      {"\"первая\n|вторая\" ;", "первая\nвторая", 2},
      {"\"а\r\n  \t|б\r\n|\"\"в\"\"\" ;", "а\nб\n\"в\"", 3},
      {"\"\n|\n|\" ;", "\n\n", 3},
      {"\"|не продолжение\" ;", "|не продолжение", 1},
  };
  for (const Case& c : cases) {
    const std::vector<TToken> tokens = Tokenize(Script(c.Text));
    ASSERT_EQ(tokens.size(), 3u) << c.Text;
    EXPECT_EQ(tokens[0].Kind, EToken::String) << c.Text;
    EXPECT_EQ(tokens[0].Text, Script(c.Value)) << c.Text;
    EXPECT_EQ(tokens[1].Pos.Line, c.NextLine) << c.Text;
  }
}

TEST(Lexer, LabelsBracketsAndTheNewKeywords) {
  std::vector<TToken> tokens = Tokenize(Script("~Конец: Перейти ~конец; А[1] Raise Далее FORWARD goto"));
  std::vector<EToken> kinds;
  for (const TToken& token : tokens) kinds.push_back(token.Kind);
  EXPECT_EQ(kinds, (std::vector<EToken>{EToken::Label, EToken::Colon, EToken::Goto, EToken::Label,
                                        EToken::Semicolon, EToken::Name, EToken::LeftBracket,
                                        EToken::Number, EToken::RightBracket, EToken::Raise,
                                        EToken::Forward, EToken::Forward, EToken::Goto, EToken::End}));
  // The label's text leaves out the tilde but keeps the letter case as written, so both spellings
  // survive here.
  EXPECT_EQ(tokens[0].Text, Script("Конец"));
  EXPECT_EQ(tokens[3].Text, Script("конец"));
}

TEST(Lexer, NumbersAsFarAsADoubleHoldsThem) {
  struct Case {
    // Owns its text, since the rows are built by concatenation and a const char* into such a
    // temporary would dangle.
    std::string Text;
    double Number;
  };
  const std::vector<Case> cases = {
      {"1" + std::string(308, '0'), 1e308},
      {"0." + std::string(300, '0') + "1", 1e-301},
      {"0." + std::string(310, '0') + "1", 1e-311},  // below the normal doubles, not yet 0
      {std::string(500, '0') + "12.5" + std::string(500, '0'), 12.5},
  };
  for (const Case& c : cases) {
    const std::vector<TToken> tokens = Tokenize(c.Text);
    ASSERT_EQ(tokens.size(), 2u) << c.Text;
    EXPECT_EQ(tokens[0].Kind, EToken::Number) << c.Text;
    // Exact equality on purpose: the value must be the same double the compiler makes of the
    // literal.
    EXPECT_EQ(tokens[0].Number, c.Number) << c.Text;
  }
}

TEST(Lexer, TextThatIsNoTokenIsASyntaxErrorAtItsStart) {
  struct Case {
    std::string Text;
    const char* Message;
    int Line;
    int Column;
  };
  // The position is where the bad token starts, not where reading gave up: an unclosed string is
  // reported at its opening quote, column 5, even when it went on over a second line. There is no
  // exponent form, so 1e999 fails just as 12abc does.
  const std::vector<Case> cases = {
      {"а = \"без конца", "Незавершенная строка", 1, 5},
      {"а = \"до конца строки\n\"", "Незавершенная строка", 1, 5},
      {"\n  '01.01.2000", "Незавершенная дата", 2, 3},
      {"'31.02.2000'", "Неверная дата: 31.02.2000", 1, 1},
      {"'вчера'", "Неверная дата: вчера", 1, 1},
      {"а = 12abc", "Неверная запись числа", 1, 5},
      {"а = #", "Недопустимый символ", 1, 5},
      {"а = ~ б", "Недопустимый символ", 1, 5},
      {"а = \"первая\nвторая\"", "Незавершенная строка", 1, 5},
      {"а = \"первая\n\n|третья\"", "Незавершенная строка", 1, 5},
      {"а = \"первая\n|вторая", "Незавершенная строка", 1, 5},
      {"а = 1e999", "Неверная запись числа", 1, 5},
      // A number a double cannot hold, rather than 0.
      {"а = 1" + std::string(400, '0'), "Слишком большое число", 1, 5},
      {"а = 0000." + std::string(400, '0') + "1", "Слишком малое число", 1, 5},
  };
  for (const Case& c : cases) {
    try {
      Tokenize(Script(c.Text));
      // Reached only when nothing was thrown; it records a failure without leaving the loop, so
      // the later rows still run.
      ADD_FAILURE() << c.Text;
    } catch (const ESyntaxError& error) {
      EXPECT_EQ(Utf8Of(error.Message), c.Message) << c.Text;
      EXPECT_EQ(error.Pos.Line, c.Line) << c.Text;
      EXPECT_EQ(error.Pos.Column, c.Column) << c.Text;
    }
  }
}

}  // namespace
}  // namespace morvanix::runner
