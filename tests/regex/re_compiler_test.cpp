/*
 * Compiles patterns and checks the byte code, the sets, the group counts and the error messages
 * that come out. A pattern goes through TManagerRE::Compile, and Disassemble turns the program's
 * bytes into text lines to compare with an expected listing. Sets belong to the manager and
 * programs name them by number, so where one manager compiles several patterns the order of the
 * calls decides the numbers. A bad pattern surfaces as EManagerRE, whose message holds a position
 * and an error number. Letters are folded unless SetCaseSensitive(true) comes before Compile.
 */
#include "regex/re_compiler.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/text_1251.h"
#include "regex/manager_re.h"
#include "support/error_message.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;

// The program as one line per instruction; jump targets are given as instruction numbers ("@3"),
// so that the layout reads independently of instruction sizes.
std::vector<std::string> Disassemble(const TProgRE& prog) {
  const uint8_t* code = prog.Code();
  const int32_t length = prog.CodeLength();
  // Two passes are needed: a forward jump can be given an instruction number only once the starts
  // of the later instructions are known.
  std::vector<int32_t> starts;
  // Each step must equal the instruction's size, or operand bytes would be read as opcodes. An
  // opcode takes one byte and an integer operand four; a string adds its own bytes after its
  // length, so STRING abc takes 1 + 4 + 3 = 8.
  for (int32_t at = 0; at < length;) {
    starts.push_back(at);
    const uint8_t op = code[at];
    if (op == OP_CHAR || op == OP_CHAR_FOLDED)
      at += 2;
    else if (op == OP_STRING || op == OP_STRING_FOLDED)
      at += 5 + ReadCodeInt(code + at + 1);
    else if (op == OP_LINE_END || op == OP_LINE_START || op == OP_NOT_BEGIN || op == OP_NOT_END)
      at += 1;
    else
      at += 5;
  }
  std::map<int32_t, int32_t> numberOf;
  for (size_t i = 0; i < starts.size(); ++i) numberOf[starts[i]] = static_cast<int32_t>(i);
  // A jump may lead just past the last instruction; this entry gives that place a number instead
  // of "@bad".
  numberOf[length] = static_cast<int32_t>(starts.size());

  // The index is the opcode's value, so the order must follow the OP_ constants, and the bound of
  // 16 used below must follow the table's last entry.
  static const char* const kNames[] = {"?",     "JUMP",   "CHOICE",   "OPEN",   "CLOSE",
                                       "CHAR",  "CHARF",  "STRING",   "STRINGF", "LOOP",
                                       "SET",   "LINE_END", "NOT_BEGIN", "NOT_END", "ATOMIC_BEGIN",
                                       "ATOMIC_END", "LINE_START"};
  std::vector<std::string> lines;
  for (int32_t at : starts) {
    const uint8_t op = code[at];
    std::string line = op <= 16 ? kNames[op] : "?";
    if (op == OP_JUMP || op == OP_CHOICE || op == OP_LOOP) {
      // Offsets count from the start of the jump instruction itself. In "ab*" CHOICE stands at
      // byte 2 and CLOSE at byte 14, so its operand is 12 and shows as @4; LOOP at byte 9 holds -2
      // and leads to byte 7, shown as @2.
      const int32_t target = at + ReadCodeInt(code + at + 1);
      line += numberOf.count(target) ? " @" + std::to_string(numberOf[target]) : " @bad";
    } else if (op == OP_CHAR || op == OP_CHAR_FOLDED) {
      line += ' ';
      line += static_cast<char>(code[at + 1]);
    } else if (op == OP_STRING || op == OP_STRING_FOLDED) {
      line += ' ';
      line.append(reinterpret_cast<const char*>(code + at + 5),
                  static_cast<size_t>(ReadCodeInt(code + at + 1)));
    } else if (op == OP_OPEN || op == OP_CLOSE || op == OP_SET || op == OP_ATOMIC_BEGIN ||
               op == OP_ATOMIC_END) {
      line += ' ' + std::to_string(ReadCodeInt(code + at + 1));
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Compiled(std::string_view pattern, bool caseSensitive = false) {
  TManagerRE re;
  re.SetCaseSensitive(caseSensitive);
  // The listing is made of copied text, so it stays valid after the manager goes at the end of
  // this function.
  return Disassemble(*re.Compile(pattern));
}

using Code = std::vector<std::string>;

TEST(CompilerRE, LaysOutEachConstructInTheOrderItsAlternativesAreTried) {
  struct Case {
    std::string_view Pattern;
    bool CaseSensitive;
    Code Expected;
  };
  // CHOICE is followed by the alternative tried first, and its target is where matching resumes if
  // that fails. LOOP returns to the body, not to the CHOICE before it, which is why "+" needs no
  // CHOICE at all: the body runs once and LOOP decides about another turn. In "a|b|c" both JUMPs
  // lead to @7, the common end.
  const Case cases[] = {
      {"", false, {"CLOSE 0"}},
      {"ab*", true, {"CHAR a", "CHOICE @4", "CHAR b", "LOOP @2", "CLOSE 0"}},
      {"ab*", false, {"CHARF a", "CHOICE @4", "CHARF b", "LOOP @2", "CLOSE 0"}},
      {"abc", true, {"STRING abc", "CLOSE 0"}},
      {"ABC", false, {"STRINGF abc", "CLOSE 0"}},
      {"ABC", true, {"STRING ABC", "CLOSE 0"}},
      // The sign applies to the last character only; the run before it stays one instruction.
      {"abc+d", true, {"STRING ab", "CHAR c", "LOOP @1", "CHAR d", "CLOSE 0"}},
      {"a?", true, {"CHOICE @2", "CHAR a", "CLOSE 0"}},
      {"a|b|c", true,
       {"CHOICE @3", "CHAR a", "JUMP @7", "CHOICE @6", "CHAR b", "JUMP @7", "CHAR c", "CLOSE 0"}},
      {"a|", true, {"CHOICE @3", "CHAR a", "JUMP @3", "CLOSE 0"}},
      {"x(a)*", true, {"CHAR x", "CHOICE @6", "OPEN 1", "CHAR a", "CLOSE 1", "LOOP @2", "CLOSE 0"}},
      {"(??ab)", true, {"STRING ab", "CLOSE 0"}},
      {"(?=a)(?=b)", true,
       {"ATOMIC_BEGIN 1", "CHAR a", "ATOMIC_END 1", "ATOMIC_BEGIN 2", "CHAR b", "ATOMIC_END 2",
        "CLOSE 0"}},
      {"(?!a)b", true, {"NOT_BEGIN", "CHOICE @4", "CHAR a", "NOT_END", "CHAR b", "CLOSE 0"}},
      // A pending run goes in front of the atom that ends it.
      {"ab$", true, {"STRING ab", "LINE_END", "CLOSE 0"}},
      {"^a$*", true, {"LINE_START", "CHAR a", "CHOICE @5", "LINE_END", "LOOP @3", "CLOSE 0"}},
      {"ab\\s", true, {"STRING ab", "SET 0", "CLOSE 0"}},
      {"\\x41\\(\\d", true, {"STRING A(d", "CLOSE 0"}},
      {"\\x41", false, {"CHARF a", "CLOSE 0"}},
      // A hexadecimal member at the very end hands the set back at its first member: here that
      // is ']', so the set counts as closed there and the escape is read again as a literal.
      {"[]\\x41", false, {"SET 0", "CHARF a", "CLOSE 0"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Compiled(c.Pattern, c.CaseSensitive), c.Expected) << c.Pattern;
}

TEST(CompilerRE, RejectsEveryMalformedPatternWithItsNumberAndPosition) {
  struct Case {
    std::string_view Pattern;
    std::string_view Message;
  };
  const Case cases[] = {
      {"a)", "ParserError, pos 2: (11) Неожиданный конец регулярного выражения"_1251},
      {"a\\", "ParserError, pos 4: (11) Неожиданный конец регулярного выражения"_1251},
      {"*a", "ParserError, pos 1: (8) Неправильное использование метасимвола повторения"_1251},
      {"a**", "ParserError, pos 3: (8) Неправильное использование метасимвола повторения"_1251},
      {"(*)", "ParserError, pos 2: (8) Неправильное использование метасимвола повторения"_1251},
      {"a|+", "ParserError, pos 3: (8) Неправильное использование метасимвола повторения"_1251},
      {"(", "ParserError, pos 2: (4) Ожидалось ')'"_1251},
      {"(?", "ParserError, pos 3: (5) Ожидался тип несохраняемой скобки"_1251},
      {"(?x)", "ParserError, pos 3: (2) Ожидался тип несохраняемой скобки"_1251},
      {"(??", "ParserError, pos 4: (6) Ожидалось ')'"_1251},
      {"(?=", "ParserError, pos 4: (6) Ожидалось ')'"_1251},
      {"(?!", "ParserError, pos 4: (6) Ожидалось ')'"_1251},
      {"(a", "ParserError, pos 3: (7) Ожидалось ')'"_1251},
      {"((a)", "ParserError, pos 5: (7) Ожидалось ')'"_1251},
      {"\\x4", "ParserError, pos 3: (13) Ожидалось шестнадцатиричное число в два символа"_1251},
      {"\\x", "ParserError, pos 3: (13) Ожидалось шестнадцатиричное число в два символа"_1251},
      {"\\xG1", "ParserError, pos 3: (14) Ожидалось шестнадцатиричное число"_1251},
      {"\\x1G", "ParserError, pos 3: (15) Ожидалось шестнадцатиричное число"_1251},
      {"[", "ParserError, pos 2: (16) Неожиданное окончание множества"_1251},
      {"[^", "ParserError, pos 3: (17) Неожиданное окончание множества"_1251},
      {"[\\", "ParserError, pos 2: (18) Неожиданное окончание множества"_1251},
      {"[\\x", "ParserError, pos 3: (19) Ожидалось шестнадцатиричное число двумя символами"_1251},
      {"[\\x4", "ParserError, pos 4: (13) Ожидалось шестнадцатиричное число в два символа"_1251},
      {"[\\xZ1]", "ParserError, pos 4: (14) Ожидалось шестнадцатиричное число"_1251},
      {"[\\a", "ParserError, pos 3: (20) Неожиданное окончание множества"_1251},
      {"[abc", "ParserError, pos 4: (21) Неожиданное окончание множества"_1251},
      {"[a-", "ParserError, pos 3: (22) Неожиданное окончание множества"_1251},
      {"[a-]", "ParserError, pos 4: (22) Неожиданное окончание множества"_1251},
      // A hexadecimal member that ends the pattern leaves the set unclosed at its first member.
      {"[\\x41", "ParserError, pos 2: (24) Ожидалось \"]\""_1251},
  };
  for (const Case& c : cases) {
    TManagerRE re;
    try {
      re.Compile(c.Pattern);
      // Without this a pattern that compiled would pass unnoticed, since the comparison stands in
      // the handler.
      ADD_FAILURE() << "compiled: " << c.Pattern;
    } catch (const EManagerRE& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Pattern;
    }
  }
}

TEST(CompilerRE, ReadsSetMembersRangesAndComplements) {
  struct Case {
    std::string_view Pattern;
    std::string_view Members;  // every byte that must be in the set
    std::string_view Others;   // bytes that must not be
  };
  const Case cases[] = {
      {"[]a]", "]aA", "b-"},
      {"[-a]", "-aA", "b]"},
      {"[\\s]", "sS", " \t\r\n"},
      {"[\\]\\\\]", "]\\", "x"},
      {"[\\x41-C]", "ABCabc", "D"},
      {"[Z-\\]", "Z[\\z", "]"},  // the range end is taken as written, not as an escape
      {"[z-a]", "", "azAZ"},
      {"[^a]", "bB ]\x01\xFF", "aA"},
      {"[а-я]"_1251, "абвяАБВЯ"_1251, "ёЁz"_1251},
      {"[ё]"_1251, "ёЁ"_1251, "е"_1251},
  };
  for (const Case& c : cases) {
    TManagerRE re;
    const std::vector<std::string> code = Disassemble(*re.Compile(c.Pattern));
    // Must hold before Set(0) is read; a failure here ends the whole test, not just this case.
    ASSERT_EQ(re.SetCount(), 1) << c.Pattern;
    const TSetOfChar& set = re.Set(0);
    // Where char is signed, a Cyrillic byte such as 0xE0 would be -32 without the cast, not 224.
    for (char m : c.Members) EXPECT_TRUE(set.Contains(static_cast<uint8_t>(m))) << c.Pattern << " " << m;
    for (char m : c.Others) EXPECT_FALSE(set.Contains(static_cast<uint8_t>(m))) << c.Pattern << " " << m;
  }
}

TEST(CompilerRE, CaseSensitiveSetsTakeMembersAsWritten) {
  TManagerRE re;
  re.SetCaseSensitive(true);
  re.Compile("[a-c]");
  EXPECT_TRUE(re.Set(0).Contains('b'));
  EXPECT_FALSE(re.Set(0).Contains('B'));
}

TEST(CompilerRE, StoresEqualSetsOnceForAllProgramsOfTheManager) {
  TManagerRE re;
  EXPECT_EQ(Disassemble(*re.Compile("[a-c]")), (Code{"SET 0", "CLOSE 0"}));
  EXPECT_EQ(Disassemble(*re.Compile("[abc]")), (Code{"SET 0", "CLOSE 0"}));
  // Numbers go by first appearance: folded [CBA] equals the stored set 0, \\s becomes 1, [x]
  // becomes 2, and the second \\s finds 1 again.
  EXPECT_EQ(Disassemble(*re.Compile("[CBA]\\s[x]\\s")),
            (Code{"SET 0", "SET 1", "SET 2", "SET 1", "CLOSE 0"}));
  EXPECT_EQ(re.SetCount(), 3);
}

TEST(CompilerRE, AManagerStaysUsableAfterAnErrorAndKeepsItsSets) {
  TManagerRE re;
  // The set is complete and stored before the brackets fail, so it outlives the error. Position 8
  // is one past the seven characters. The next program finds that set as number 0 and starts its
  // groups at 1 again, untouched by the two brackets opened here.
  EXPECT_EQ(testing::MessageOf([&] { re.Compile("[xyz](("); }),
            "ParserError, pos 8: (4) Ожидалось ')'"_1251);
  EXPECT_EQ(re.SetCount(), 1);
  EXPECT_EQ(Disassemble(*re.Compile("(a)[zyx]")),
            (Code{"OPEN 1", "CHARF a", "CLOSE 1", "SET 0", "CLOSE 0"}));
}

TEST(CompilerRE, NumbersCapturingGroupsByTheirOpeningBrackets) {
  TManagerRE re;
  // The count includes group 0, the whole match, so two capturing groups give 3. In the next
  // pattern (?=...) takes no number itself, but the (b) inside it does.
  EXPECT_EQ(re.Compile("(a)(??b)(c)")->GroupCount(), 3);
  EXPECT_EQ(re.Compile("((a)(?=(b)))")->GroupCount(), 4);
  EXPECT_EQ(re.Compile("abc")->GroupCount(), 1);
}

TEST(CompilerRE, RefusesGroupsNestedTooDeepInsteadOfExhaustingTheStack) {
  TManagerRE re;
  // The compiler has to stop at position 251, long before it has gone through the 100000 brackets;
  // 200 levels further down must still compile.
  const std::string deep = std::string(100000, '(');
  try {
    re.Compile(deep);
    ADD_FAILURE();
  } catch (const EManagerRE& e) {
    EXPECT_EQ(e.Message(), "ParserError, pos 251: (25) Слишком глубокая вложенность скобок"_1251);
  }
  const std::string nested = std::string(200, '(') + "a" + std::string(200, ')');
  EXPECT_EQ(re.Compile(nested)->GroupCount(), 201);
}

TEST(CompilerRE, CompilesVeryLongAlternationsWithoutRecursion) {
  std::string pattern;
  // Each alternative takes 17 bytes: CHOICE 5, the string 5 + 2, JUMP 5. The first JUMP therefore
  // spans about 510000 bytes, far more than a 16-bit offset could hold. The match on "c" succeeds
  // only after all 30000 alternatives before it have failed, so it follows the whole chain of
  // CHOICE targets.
  for (int i = 0; i < 30000; ++i) pattern += "ab|";
  pattern += "c";
  TManagerRE re;
  TProgRE* prog = re.Compile(pattern);
  const std::string input = "c";
  re.SetInput(input.data(), 1);
  EXPECT_TRUE(re.Match(*prog));
}

}  // namespace
}  // namespace morvanix
