// The engine against the reference matcher of tests/support on patterns chosen for their traps;
// the regex fuzzer makes the same comparison on inputs of its own.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/text_1251.h"
#include "regex/manager_re.h"
#include "support/reference_comparison.h"
#include "support/reference_matcher.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::DifferenceFromReference;
using testing::TReferenceMatcher;

constexpr uint64_t kSteps = 1000000;

struct Case {
  std::string_view Pattern;
  std::string_view Input;
};

// Agreement starts with compiling: a pattern both sides refuse counts as agreed, and there is
// nothing left to run.
void ExpectAgreement(const Case& c, bool caseSensitive) {
  SCOPED_TRACE(::testing::Message() << "pattern '" << c.Pattern << "' input '" << c.Input << "'");
  TManagerRE re;
  re.SetCaseSensitive(caseSensitive);
  const TReferenceMatcher reference(c.Pattern, caseSensitive);
  // Stays null when Compile throws. The exception is swallowed because a refusal is a result to
  // compare here, not a failure.
  TProgRE* prog = nullptr;
  try {
    prog = re.Compile(c.Pattern);
  } catch (const EManagerRE&) {
  }
  // A fatal assertion leaves only this function, so the remaining patterns of the table are still
  // compared.
  ASSERT_EQ(prog != nullptr, reference.Compiled());
  if (prog == nullptr) return;
  // Keeps the table honest: a pattern the reference does not model has to be reported, not quietly
  // compared.
  EXPECT_TRUE(reference.Comparable());
  const std::string text(c.Input);
  // An empty text means no difference; otherwise the text itself appears in the failure.
  EXPECT_EQ(DifferenceFromReference(re, *prog, reference, text.data(),
                                    static_cast<int32_t>(text.size()), 8, kSteps),
            "");
}

TEST(ReferenceMatcher, AgreesWithTheEngineOnGroupsGreedinessAndAnchors) {
  // Each pattern needs a decision two matchers could take differently. In "(?=ab|a)b" on "ab" the
  // group commits to "ab" and leaves nothing for the b. In "((a)|b)+" the second turn does not use
  // group 2, which raises the question of what it holds afterwards.
  const Case cases[] = {
      {"abc", "abcd"},           {"b", "ab"},                {"abc", "abx"},
      {"abc", "ab"},             {"(a|ab)c", "abc"},         {"(?=a*)a", "aaa"},
      {"(a*)a", "aaa"},          {"(?!ab)a", "ac"},          {"(?!ab)a", "ab"},
      {"(,?)", "x"},             {"a$", "a\r\n"},            {"a$", "a\rb"},
      {"a$", "a\n"},             {"^a", "a\na"},             {"\\s*a,?", "  a, a,a"},
      {"(a)+", "aaa"},           {"((a)|b)+", "ab"},         {"(a|b)*c", "ababd"},
      {"(?=ab|a)b", "ab"},       {"(?\?x|(y))+z", "xyxz"},    {"[^a-c]+", "xyzb"},
      {"[]a]+", "]a]b"},         {"[-a]+", "-a-"},           {"[\\s]+", "sS "},
      {"\\x41+", "aAa"},         {"(a)(?\?b)(c)", "abc"},     {"a|", "b"},
      {"[]\\x41", "]A"},         {"(?=(a)b)|a", "ac"},       {"x(?!(a))", "xb"},
      {"[_a-zа-яё][_a-zа-яё0-9]*"_1251, "Имя_1, б"_1251},
      {"(\\s*(?\?([а-я]+)\\s*:)?)"_1251, "Число: а"_1251},
  };
  for (const Case& c : cases) {
    ExpectAgreement(c, false);
    ExpectAgreement(c, true);
  }
}

TEST(ReferenceMatcher, RefusesWhatTheCompilerRefuses) {
  // "[^]\\x41" is refused although "[]\\x41" compiles in the table above, so the two may not be
  // treated alike.
  for (std::string_view pattern :
       {"a)", "*a", "a**", "(", "(?", "(?x)", "(?\?", "(a", "[abc", "[", "\\x4", "\\xG1", "\\x1G",
        "a\\", "[a-]", "[^", "[\\", "[\\x", "[^]\\x41", "[\\x41", "(a|"}) {
    SCOPED_TRACE(pattern);
    EXPECT_FALSE(TReferenceMatcher(pattern, false).Compiled());
    TManagerRE re;
    EXPECT_THROW(re.Compile(pattern), EManagerRE);
  }
}

TEST(ReferenceMatcher, LeavesOutWhatItDoesNotModel) {
  // Bodies that can match empty text under a repetition, repeated look-aheads and nested ones.
  // They do compile, so Compiled() alone does not tell a caller whether results may be compared;
  // Comparable() has to be asked as well.
  for (std::string_view pattern : {"(a*)*", "$*", "(?!a)+", "(?!a(?!b))", "(a|)+", "^?"}) {
    SCOPED_TRACE(pattern);
    const TReferenceMatcher reference(pattern, false);
    EXPECT_TRUE(reference.Compiled());
    EXPECT_FALSE(reference.Comparable());
  }
}

}  // namespace
}  // namespace morvanix
