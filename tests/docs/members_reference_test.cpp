// docs/members.md describes exactly the members the table object registers, and the check that
// says so finds every kind of drift.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docs/member_reference_check.h"
#include "docs/page_files.h"
#include "docs/reference_page.h"

namespace morvanix::docs {
namespace {

// An empty list gives an empty string, so comparing the result with "" both tests for no
// differences and prints all of them when there are some.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(MembersReference, DescribesEveryMemberOfTheMemberTableAsItIsRegistered) {
  const std::string text = ReadPage("members.md");
  // Stops here so that an unreadable page is reported as such, not as a long list of missing
  // members.
  ASSERT_FALSE(text.empty()) << "cannot read " << PagePath("members.md");
  const TReferencePage page = ReadReferencePage(text);
  const std::vector<TTableMember> members = MembersOfTheMemberTable();
  // 48 methods and the line-number property.
  ASSERT_EQ(members.size(), 49u);
  EXPECT_EQ(Joined(CompareWithMembers(page, members)), "");
}

// An example belongs to a member when its Member equals the member's English name. A page without
// members would pass this loop, but the test above reports each of them as missing.
TEST(MembersReference, EveryMemberHasAnExample) {
  const TReferencePage page = ReadReferencePage(ReadPage("members.md"));
  for (const TDocMember& member : page.Members) {
    bool found = false;
    for (const TDocExample& example : page.Examples)
      found = found || example.Member == member.English;
    EXPECT_TRUE(found) << member.English << " (line " << member.Line << ") has no example";
  }
}

// A page of two members and the member table it matches; each case changes one thing on the page
// or in the table and must be reported.
constexpr std::string_view kSmallPage = R"(# Page

### НоваяКолонка / NewColumn

Function `НоваяКолонка(Колонки, Тип)`.

| Parameter | Type | May be left out | Default | Meaning |
|---|---|---|---|---|
| Колонки | string | no | — | the list |
| Тип | string | yes | `"Объект"` | the type |

### Показать / Show

Function `Показать(Режим)`.

| Parameter | Type | May be left out | Default | Meaning |
|---|---|---|---|---|
| Режим | number | yes | `0` | the mode |

### Column properties

Every column is a property.

### НомерСтроки / LineNum

Property `НомерСтроки`, read and write.

No parameters.
)";

// Must stay in step with kSmallPage. The order matters too, because the drift test reaches Show by
// index 1 and LineNum by index 2. "Column properties" has no entry here, so a reader that took
// that heading for a member would make the matching test fail.
std::vector<TTableMember> SmallTable() {
  using TKind = TStoredDefault::TKind;
  return {
      {"NewColumn", "НоваяКолонка", TMemberKind::Function, false,
       {{TKind::MustBeGiven, 0, {}}, {TKind::Text, 0, "Объект"}}},
      {"Show", "Показать", TMemberKind::Function, false, {{TKind::Integer, 0, {}}}},
      {"LineNum", "НомерСтроки", TMemberKind::Property, true, {}},
  };
}

// Changes the first occurrence only. When from is absent the text comes back unchanged, so a page
// case whose pattern no longer fits kSmallPage finds no report and fails instead of passing
// unnoticed.
std::string Replaced(std::string_view text, std::string_view from, std::string_view to) {
  std::string result(text);
  const size_t at = result.find(from);
  if (at != std::string::npos) result.replace(at, from.size(), to);
  return result;
}

// The baseline for the drift test: this pair gives no differences, so whatever a case below
// reports comes from its own change.
TEST(MembersReference, TheCheckPassesAPageThatMatches) {
  EXPECT_EQ(Joined(CompareWithMembers(ReadReferencePage(kSmallPage), SmallTable())), "");
}

TEST(MembersReference, TheCheckReportsEveryKindOfDrift) {
  struct TCase {
    const char* What;
    std::string Page;
    std::vector<TTableMember> Table;
    // A part of the joined report, not the whole of it, since one change can cause several
    // reports. Renaming Show to Display makes Show missing and also leaves Display as a member the
    // table lacks.
    const char* Reported;
  };
  std::vector<TTableMember> withoutShow = SmallTable();
  withoutShow.erase(withoutShow.begin() + 1);
  std::vector<TTableMember> withDebug = SmallTable();
  // Has no Russian name, but the page lacks the member altogether, so it is reported missing
  // before any names are compared.
  withDebug.push_back({"Debug", "", TMemberKind::Function, false, {{}}});
  std::vector<TTableMember> readOnly = SmallTable();
  // The page still says "read and write", and the report states what the table has: "the property
  // is read only".
  readOnly[2].Writable = false;
  // Each case takes one path through the check. Without the second row of NewColumn, one described
  // parameter stands against two and the comparison of that member ends at the count. With "the
  // form opens" in place of 0, the cell reads as the member's own default, which differs in kind
  // from the stored integer 0. The last two cases concern the page's layout, so their texts come
  // from the reader's Faults, which CompareWithMembers puts first.
  const TCase cases[] = {
      {"a member missing", Replaced(kSmallPage, "### Показать / Show", "### Показать / Display"),
       SmallTable(), "Show: missing from the page"},
      {"a member the table lacks", std::string(kSmallPage), withoutShow,
       "Show (line 12): described, but the member table has no such member"},
      {"a member of the table with an English name only", std::string(kSmallPage), withDebug,
       "Debug: missing from the page"},
      {"another Russian name", Replaced(kSmallPage, "### Показать /", "### Показ /"), SmallTable(),
       "Russian name \"Показ\""},
      {"another kind", Replaced(kSmallPage, "Function `Показать", "Procedure `Показать"),
       SmallTable(), "described as a procedure"},
      {"another call name", Replaced(kSmallPage, "`Показать(Режим)`", "`Show(Режим)`"),
       SmallTable(), "the call form names \"Show\""},
      {"a parameter fewer",
       Replaced(kSmallPage, "| Тип | string | yes | `\"Объект\"` | the type |\n", ""), SmallTable(),
       "1 parameters described, the member table has 2"},
      {"a call form that differs from its table",
       Replaced(kSmallPage, "`НоваяКолонка(Колонки, Тип)`", "`НоваяКолонка(Колонки)`"),
       SmallTable(), "the call form's parameters differ"},
      {"another default value", Replaced(kSmallPage, "`\"Объект\"`", "`\"Строка\"`"), SmallTable(),
       "parameter 2 (Тип) is described as may be left out, default \"Строка\""},
      {"a stored default described as the member's own",
       Replaced(kSmallPage, "`0` | the mode", "the form opens | the mode"), SmallTable(),
       "is described as may be left out (the member's own default), the member table has may be "
       "left out, default 0"},
      {"a parameter that must be given described as optional",
       Replaced(kSmallPage, "| Колонки | string | no | — |", "| Колонки | string | yes | none |"),
       SmallTable(), "parameter 1 (Колонки) is described as may be left out"},
      {"a parameter that must be given shown with a default",
       Replaced(kSmallPage, "| Колонки | string | no | — |", "| Колонки | string | no | `\"А\"` |"),
       SmallTable(), "parameter 1 (Колонки) must be given but shows the default"},
      {"another access", std::string(kSmallPage), readOnly, "the property is read only"},
      {"a member described twice",
       std::string(kSmallPage) + "\n### Показать / Show\n\nNo parameters.\n", SmallTable(),
       "described twice"},
      {"a member without its kind line",
       Replaced(kSmallPage, "Function `Показать(Режим)`.", "Shows."), SmallTable(),
       "the line under the heading gives no kind"},
      {"an example without its output", std::string(kSmallPage) + "\n```1c\nТ = 1;\n```\n",
       SmallTable(), "an example without an output block"},
  };
  // EXPECT rather than ASSERT, so one failing case does not hide the ones after it; What names the
  // case in the message.
  for (const TCase& c : cases) {
    const std::string found = Joined(CompareWithMembers(ReadReferencePage(c.Page), c.Table));
    EXPECT_NE(found.find(c.Reported), std::string::npos)
        << c.What << ": expected a report containing\n  " << c.Reported << "\nbut got\n" << found;
  }
}

TEST(MembersReference, OutputsMatchLineByLineWithAnyTextForAnEllipsis) {
  EXPECT_TRUE(OutputMatches("1\n2\n", "1\n2\n"));
  // The ellipsis stands for "/a/b." here, and the text on both sides of it must still match.
  EXPECT_TRUE(OutputMatches("[test] File not found: …ert\n", "[test] File not found: /a/b.ert\n"));
  // An ellipsis may also stand for no text at all.
  EXPECT_TRUE(OutputMatches("…\n", "\n"));
  // The number of lines must agree in both directions: neither a missing line nor an extra one is
  // accepted.
  EXPECT_FALSE(OutputMatches("1\n2\n", "1\n"));
  EXPECT_FALSE(OutputMatches("1\n", "1\n2\n"));
  // The text after the ellipsis has to reach the end of the line, so a final "d" does not satisfy
  // "c".
  EXPECT_FALSE(OutputMatches("a…c\n", "abd\n"));
  EXPECT_FALSE(OutputMatches("a…\n", "a\nb\n"));  // within a line only
}

}  // namespace
}  // namespace morvanix::docs
