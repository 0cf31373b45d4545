/*
 * Runs compiled patterns over inputs and checks the result, the position left behind and the
 * captured groups. The order is Compile, SetInput, then Match, which starts at the manager's
 * current position and moves it; Check does this for one table row with a fresh manager. Results
 * are split: the position and the step-limit flag are read from the manager, the groups from the
 * program. Later tests share a manager between calls to show what carries over, and damage a
 * program's bytes to reach the run-time error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_1251.h"
#include "regex/manager_re.h"
#include "support/error_message.h"

namespace morvanix {

// Reaches into a program to damage its code, the only way to the run-time error.
struct TProgRETestPeer {
  // Hands out a reference, so a test can alter one byte or replace the whole code in place.
  static std::vector<uint8_t>& Code(TProgRE& prog) { return prog.CodeBytes; }
};

namespace {

using namespace morvanix::literals;

struct Group {
  int32_t Number;
  std::string_view Text;  // empty: not matched
};

struct MatchCase {
  std::string_view Pattern;
  std::string_view Input;
  bool Matches;
  int32_t Position;  // after the match, or where it gave up
  std::vector<Group> Groups = {};
};

void Check(const MatchCase& c, bool caseSensitive = false) {
  SCOPED_TRACE(::testing::Message() << "pattern '" << c.Pattern << "' input '" << c.Input << "'");
  TManagerRE re;
  re.SetCaseSensitive(caseSensitive);
  TProgRE* prog = re.Compile(c.Pattern);
  re.SetInput(c.Input.data(), static_cast<int32_t>(c.Input.size()));
  EXPECT_EQ(re.Match(*prog), c.Matches);
  EXPECT_EQ(re.Position(), c.Position);
  for (const Group& g : c.Groups) {
    // An empty expected text stands for "not matched", so a group that took part but captured
    // nothing must read as not matched too: "(,?)" on "x" succeeds with group 1 unmatched.
    EXPECT_EQ(prog->GroupMatched(g.Number), !g.Text.empty()) << "group " << g.Number;
    EXPECT_EQ(prog->GroupText(g.Number), g.Text) << "group " << g.Number;
    EXPECT_EQ(prog->GroupLength(g.Number), static_cast<int32_t>(g.Text.size()));
  }
}

TEST(MatcherRE, MatchesAnchoredAtThePositionAndMovesIt) {
  // A failed match leaves the position where the last attempt gave up, not at the start. "ab?c" on
  // "abbc" takes "ab" and fails at 2, then goes back to try without the b and fails at 1, which is
  // what stays. "(a*)a" on "aaa" first takes all three letters and then gives one back, so group 1
  // is "aa".
  const MatchCase cases[] = {
      {"", "xyz", true, 0, {{0, ""}}},
      {"abc", "abcd", true, 3, {{0, "abc"}}},
      {"b", "ab", false, 0},
      {"abc", "abx", false, 2},  // gives up at the differing byte
      {"abc", "ab", false, 0},   // too short: no byte compared
      {"a", "", false, 0},
      {"a|", "b", true, 0},
      {"a|", "a", true, 1},
      {"(a|ab)c", "abc", true, 3, {{1, "ab"}}},
      {"(a*)a", "aaa", true, 3, {{1, "aa"}}},
      {"(a)*", "aaa", true, 3, {{1, "a"}, {0, "aaa"}}},
      {"(a)(??b)(c)", "abc", true, 3, {{1, "a"}, {2, "c"}}},
      {"(,?)", "x", true, 0, {{1, ""}}},
      {"x(a)?y", "xy", true, 2, {{1, ""}}},
      {"a+", "aaab", true, 3},
      {"a+", "b", false, 0},
      {"[0-9]+x", "123y", false, 1},  // the last choice tried was after "1"
      {"ab*c", "ac", true, 2},
      {"ab?c", "abbc", false, 1},
  };
  for (const MatchCase& c : cases) Check(c);
}

TEST(MatcherRE, AtomicGroupsCommitAndLookAheadsConsumeNothing) {
  // Here (?=...) consumes what it matches and never gives any back: "(?=a*)b" on "aab" ends at 3,
  // while "(?=a*)a" on "aaa" fails at 3 with nothing left. (?!...) consumes nothing on success,
  // but when its body matches, the position stays at the body's end: 2 for "ab".
  const MatchCase cases[] = {
      {"(?=a*)a", "aaa", false, 3},
      {"(?=a*)b", "aab", true, 3},
      {"(?=a|ab)c", "abc", false, 1},
      {"(?=a|ab)c|abc", "abc", true, 3},  // choices made before the group stay open
      {"(?!ab)a", "ac", true, 1},
      {"(?!ab)a", "ab", false, 2},
      {"(?!(b))a", "a", true, 1, {{1, ""}}},  // groups inside a look-ahead never survive
      {"((?!,)[a-z,])*", "ab,c", true, 2, {{1, "b"}}},
  };
  for (const MatchCase& c : cases) Check(c);
}

TEST(MatcherRE, LineAnchorsTakeLineBreaksAndNul) {
  // The length is explicit because the literal alone would end at the NUL.
  const std::string nul("a\0b", 3);
  // $ consumes the break it finds, so "a$" ends at 3 on "a\\r\\n". A lone carriage return counts
  // only at the end of the input. ^ consumes nothing and holds at the start, after a line feed and
  // after a NUL.
  const MatchCase cases[] = {
      {"a$", "a", true, 1},
      {"a$", "a\r\n", true, 3},
      {"a$", "a\n", true, 2},
      {"a$", "a\r", true, 2},
      {"a$", "a\rb", false, 2},
      {"a$", "ab", false, 1},
      {"a$b", nul, true, 3},
      {"a$^b", "a\nb", true, 3},
      {"^a", "a", true, 1},
      {"a^", "ab", false, 1},
      {"a\\x0D^b", "a\rb", false, 2},  // not after a carriage return alone
      {"a\\x00^b", nul, true, 3},
  };
  for (const MatchCase& c : cases) Check(c);
}

TEST(MatcherRE, FoldedModeComparesThroughTheCaseTable) {
  // One letter is one byte in code page 1251, so the six-letter word ends at 6. A complement is
  // taken after folding, so [^a] excludes A as well.
  const MatchCase folded[] = {
      {"abc", "AbC", true, 3},
      {"[а-я]+"_1251, "ПрИвЕт"_1251, true, 6},
      {"ёж"_1251, "ЁЖ"_1251, true, 2},
      {"A", "a", true, 1},
      {"[^a]", "A", false, 0},
  };
  for (const MatchCase& c : folded) Check(c);
  const MatchCase exact[] = {
      {"abc", "ABC", false, 0},
      {"abc", "abC", false, 2},
      {"a", "A", false, 0},
      {"[a-c]+", "abC", true, 2},
  };
  for (const MatchCase& c : exact) Check(c, true);
}

TEST(MatcherRE, SuccessiveMatchesContinueWhereTheLastStopped) {
  TManagerRE re;
  TProgRE* space = re.Compile("\\s*");
  TProgRE* letter = re.Compile("a");
  TProgRE* word = re.Compile("([a-z]+),?");
  const std::string input = "  a,b";
  // One input serves both matches: \\s* stops at 2 and the letter brings the position to 3, while
  // InputLength still reports all five bytes.
  re.SetInput(input.data(), static_cast<int32_t>(input.size()));
  EXPECT_TRUE(re.Match(*space));
  EXPECT_TRUE(re.Match(*letter));
  EXPECT_EQ(re.Position(), 3);
  EXPECT_EQ(re.InputLength(), 5);

  const std::string list = "ab,cd,e";
  // A new input starts again from position 0. The loop below always ends because the pattern needs
  // at least one letter, so each successful turn moves forward.
  re.SetInput(list.data(), static_cast<int32_t>(list.size()));
  std::vector<std::string> words;
  while (re.Position() < re.InputLength() && re.Match(*word)) words.push_back(word->GroupText(1));
  EXPECT_EQ(words, (std::vector<std::string>{"ab", "cd", "e"}));
  // Group starts point into the caller's own buffer, here at the "e" at offset 6, so the buffer
  // must outlive any use of them.
  EXPECT_EQ(word->GroupStart(1), list.data() + 6);
}

TEST(MatcherRE, AFailedMatchKeepsTheGroupsOfTheLastSuccess) {
  TManagerRE re;
  TProgRE* prog = re.Compile("(a+)b");
  const std::string input = "aab aac";
  re.SetInput(input.data(), static_cast<int32_t>(input.size()));
  ASSERT_TRUE(re.Match(*prog));
  // The first match stopped at 3, on the space, where a+ fails at once.
  EXPECT_FALSE(re.Match(*prog));
  EXPECT_EQ(prog->GroupText(1), "aa");
  EXPECT_EQ(prog->GroupStart(1), input.data());
}

TEST(MatcherRE, GroupNumbersOutsideTheProgramReadAsNotMatched) {
  TManagerRE re;
  TProgRE* prog = re.Compile("(a)");
  re.SetInput("a", 1);
  ASSERT_TRUE(re.Match(*prog));
  // One below the range, one just past the last group, and one far outside.
  for (int32_t n : {-1, 2, 1000}) {
    EXPECT_FALSE(prog->GroupMatched(n));
    EXPECT_EQ(prog->GroupStart(n), nullptr);
    EXPECT_EQ(prog->GroupText(n), "");
    EXPECT_EQ(prog->GroupLength(n), 0);
  }
}

// Traced for "(a*)*b" on "aaab": the first turn takes three letters, the second takes none and
// ends the repetition, then b matches at 3. The backslash in "(?\\?)*x" changes nothing in the
// pattern; it keeps the compiler from reading two question marks and a bracket as a trigraph.
TEST(MatcherRE, RepetitionsOfBodiesThatMatchEmptyTextEnd) {
  // Each of these would turn for ever without the guard; a turn that consumed nothing ends the
  // repetition.
  const MatchCase cases[] = {
      {"(a*)*", "aaab", true, 3},
      {"(a*)*b", "aaab", true, 4},
      {"(a*)*c", "aaab", false, 0},
      {"(a*)+", "b", true, 0},
      {"$*", "", true, 0},
      {"a$*", "a", true, 1},
      {"(?\?)*x", "x", true, 1},
      {"(a|)*", "aab", true, 2},
      {"(^)*a", "a", true, 1},
      {"((a*)*b)*", "abab", true, 4},
      {"(?!x)*a", "a", true, 1},
      {"(?=a*)*b", "aab", true, 3},
      {"(\\s*,?)*x", " , ,x", true, 5},
  };
  for (const MatchCase& c : cases) Check(c);
}

TEST(MatcherRE, LongInputsGrowTheStackWithoutLimit) {
  const std::string input(200000, 'a');
  TManagerRE re;
  // The first alternative takes all 200000 letters, misses its b and has to give every turn back
  // before a* is tried, so the stored choices grow with the input.
  TProgRE* prog = re.Compile("(a)*b|a*");
  re.SetInput(input.data(), static_cast<int32_t>(input.size()));
  EXPECT_TRUE(re.Match(*prog));
  EXPECT_EQ(re.Position(), 200000);
}

TEST(MatcherRE, AStepLimitEndsAnExplosiveMatchAsAFailure) {
  const std::string input = std::string(40, 'a') + "c";
  TManagerRE re;
  // Three nested repetitions can split the 40 letters in a vast number of ways, and all of them
  // fail on the c. The limit turns that into an ordinary false, which StepLimitReached tells apart
  // from a real mismatch.
  re.SetStepLimit(100000);
  TProgRE* prog = re.Compile("((a*)*)*b");
  re.SetInput(input.data(), static_cast<int32_t>(input.size()));
  EXPECT_FALSE(re.Match(*prog));
  EXPECT_TRUE(re.StepLimitReached());
  // Zero does not mean "no steps": the next match takes 40 letters. The flag must also read false
  // again afterwards.
  re.SetStepLimit(0);
  TProgRE* simple = re.Compile("a*");
  re.SetInput(input.data(), static_cast<int32_t>(input.size()));
  EXPECT_TRUE(re.Match(*simple));
  EXPECT_FALSE(re.StepLimitReached());
}

TEST(MatcherRE, AProgramRunsOnlyOnItsOwnManager) {
  TManagerRE one;
  TManagerRE other;
  TProgRE* prog = one.Compile("[a]");
  // The program names its set by number and this manager has no such set. The result must be a
  // plain failure with the position unmoved, not an exception.
  other.SetInput("a", 1);
  EXPECT_FALSE(other.Match(*prog));
  EXPECT_EQ(other.Position(), 0);
}

TEST(MatcherRE, DamagedCodeRaisesTheExecutionError) {
  TManagerRE re;
  TProgRE* prog = re.Compile("ab");
  re.SetInput("abc", 3);
  TProgRETestPeer::Code(*prog)[7] = 99;  // the opcode of CLOSE 0, after STRING ab
  try {
    re.Match(*prog);
    ADD_FAILURE();
  } catch (const EManagerRE& e) {
    // The input position counts consumed bytes from 0, so it is 2 after "ab"; the program position
    // counts from 1, so byte 7 reads as 8.
    EXPECT_EQ(e.Message(), "ExecError, pos input str=2, pos prog=8\n\rНеизвестная комманда - 99"_1251);
  }
  // Damaged code reads as an unknown command, opcode 0 where the code is left.
  const struct {
    // Operands are stored low byte first. The JUMP therefore holds -2147483648, and counting from
    // 1 gives the -2147483647 in its message.
    std::vector<uint8_t> Code;
    const char* Where;  // the positions the message gives
    int Opcode;
  } cases[] = {
      {{OP_STRING, 2, 0, 0, 0, 'a', 'b'}, "pos input str=2, pos prog=8", 0},  // runs off its end
      {{OP_JUMP, 0x00, 0x00, 0x00, 0x80}, "pos input str=0, pos prog=-2147483647", 0},  // far before
      {{OP_SET, 7, 0, 0, 0}, "pos input str=0, pos prog=1", OP_SET},  // a set the manager lacks
  };
  for (const auto& c : cases) {
    TProgRETestPeer::Code(*prog) = c.Code;
    re.SetInput("abc", 3);
    EXPECT_EQ(testing::MessageOf([&] { re.Match(*prog); }),
              std::string("ExecError, ") + c.Where + "\n\r" + "Неизвестная комманда - "_1251.data() +
                  std::to_string(c.Opcode))
        << c.Where;
  }
}

}  // namespace
}  // namespace morvanix
