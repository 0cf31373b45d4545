/*
 * Turns the registered members into plain UTF-8 records and compares a parsed reference page with
 * such records, giving one text per mismatch, so an empty result means they agree.
 * MembersOfTheMemberTable builds the records; CompareWithMembers pairs them with the page's
 * members by English name and passes each pair to CompareMember. The Default cells of the page and
 * the stored defaults are both brought into TStoredDefault first, so they compare by value rather
 * than by wording. Nothing is kept between calls.
 */
#include "docs/member_reference_check.h"

#include <map>
#include <string_view>

#include "exchange/member_table.h"
#include "platform/utf8_text.h"

namespace morvanix::docs {
namespace {

using TStoredKind = TStoredDefault::TKind;

// "Empty" changes meaning here: in TDefault it marks a parameter without a default, which becomes
// MustBeGiven, while TDefault's Null becomes this side's Empty.
TStoredDefault StoredDefault(const TDefault& stored) {
  switch (stored.Kind) {
    case TDefault::TKind::Empty:
      return {TStoredKind::MustBeGiven, 0, {}};
    case TDefault::TKind::Null:
      return {TStoredKind::Empty, 0, {}};
    case TDefault::TKind::Integer:
      return {TStoredKind::Integer, stored.Number, {}};
    case TDefault::TKind::Text:
      return {TStoredKind::Text, 0, platform::TextToUtf8(stored.Text)};
  }
  // Reached only by a Kind outside the enumerators; the result then reads as MustBeGiven.
  return {};
}

// What a Default cell states: "—" for a parameter that must be given, a number or a quoted text
// in backticks for a value the component supplies, anything else (words) for the member's own
// choice when the parameter arrives empty.
TStoredDefault WrittenDefault(const TDocParameter& parameter) {
  const std::string_view cell = parameter.Default;
  // The "may be left out" answer decides before the cell is looked at, so CompareMember has to
  // check the cell of such a parameter itself.
  if (!parameter.MayBeLeftOut) return {TStoredKind::MustBeGiven, 0, {}};
  // The first backtick after the opening one must be the last character, so a cell such as `0` or
  // `1` counts as words, not as one literal.
  const bool literal = cell.size() >= 2 && cell.front() == '`' && cell.back() == '`' &&
                       cell.find('`', 1) == cell.size() - 1;
  if (literal) {
    const std::string_view inside = cell.substr(1, cell.size() - 2);
    // The length check keeps a single quote mark from serving as both ends. An empty quoted text
    // gives Text with no characters, which still differs from Empty by its kind.
    if (inside.size() >= 2 && inside.front() == '"' && inside.back() == '"')
      return {TStoredKind::Text, 0, std::string(inside.substr(1, inside.size() - 2))};
    // Skips one leading minus sign; the emptiness test comes first because front() on an empty
    // view is undefined.
    const std::string_view digits = inside.substr(!inside.empty() && inside.front() == '-');
    // At most nine digits, so up to 999999999 in size, which fits a 32-bit int and keeps std::stoi
    // from throwing. A longer number falls through and counts as words.
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos &&
        digits.size() < 10)
      return {TStoredKind::Integer, std::stoi(std::string(inside)), {}};
  }
  return {TStoredKind::Empty, 0, {}};
}

std::string Describe(const TStoredDefault& value) {
  switch (value.Kind) {
    case TStoredKind::MustBeGiven:
      return "must be given";
    case TStoredKind::Empty:
      return "may be left out (the member's own default)";
    case TStoredKind::Integer:
      return "may be left out, default " + std::to_string(value.Number);
    case TStoredKind::Text:
      return "may be left out, default \"" + value.Text + "\"";
  }
  return {};
}

// Comparing all three fields works for each kind because the fields a kind does not use stay 0 or
// empty.
bool SameDefault(const TStoredDefault& a, const TStoredDefault& b) {
  return a.Kind == b.Kind && a.Number == b.Number && a.Text == b.Text;
}

std::string_view KindName(TMemberKind kind) {
  switch (kind) {
    case TMemberKind::Function:
      return "a function";
    case TMemberKind::Procedure:
      return "a procedure";
    case TMemberKind::Property:
      return "a property";
  }
  return {};
}

// The differences between one described member and the member table's.
void CompareMember(const TDocMember& doc, const TTableMember& table,
                   std::vector<std::string>& differences) {
  const std::string where = table.English + " (line " + std::to_string(doc.Line) + "): ";
  auto differ = [&](const std::string& text) { differences.push_back(where + text); };
  if (doc.Russian != table.Russian)
    differ("Russian name \"" + doc.Russian + "\", the member table has \"" + table.Russian + "\"");
  if (doc.Kind != table.Kind)
    differ("described as " + std::string(KindName(doc.Kind)) + ", the member table has " +
           std::string(KindName(table.Kind)));
  // The call form is expected under the Russian name; the English one counts only for a member
  // that has no Russian name.
  const std::string callName = table.Russian.empty() ? table.English : table.Russian;
  if (doc.CallName != callName)
    differ("the call form names \"" + doc.CallName + "\", not \"" + callName + "\"");
  if (table.Kind == TMemberKind::Property) {
    if (doc.Writable != table.Writable)
      differ(table.Writable ? "the property is writable" : "the property is read only");
    return;
  }
  if (doc.Parameters.size() != table.Parameters.size()) {
    differ(std::to_string(doc.Parameters.size()) + " parameters described, the member table has " +
           std::to_string(table.Parameters.size()));
    // The loop below indexes the page's parameters by the table's count, so unequal counts must
    // stop here.
    return;
  }
  // These names come from the parameter table on the page, since the member table's records hold
  // none. The call form must list the same names in the same order.
  std::vector<std::string> tableNames;
  for (const TDocParameter& parameter : doc.Parameters) tableNames.push_back(parameter.Name);
  if (doc.CallParameters != tableNames)
    differ("the call form's parameters differ from the parameter table's");
  for (size_t i = 0; i < table.Parameters.size(); ++i) {
    // WrittenDefault ignores this cell, so a default shown for a required parameter would
    // otherwise go unnoticed.
    if (!doc.Parameters[i].MayBeLeftOut && doc.Parameters[i].Default != "—")
      differ("parameter " + std::to_string(i + 1) + " (" + doc.Parameters[i].Name +
             ") must be given but shows the default \"" + doc.Parameters[i].Default + "\"");
    const TStoredDefault written = WrittenDefault(doc.Parameters[i]);
    if (!SameDefault(written, table.Parameters[i]))
      differ("parameter " + std::to_string(i + 1) + " (" + doc.Parameters[i].Name +
             ") is described as " + Describe(written) + ", the member table has " +
             Describe(table.Parameters[i]));
  }
}

}  // namespace

std::vector<TTableMember> MembersOfTheMemberTable() {
  std::vector<TTableMember> members;
  for (const TMethodEntry& entry : MemberTable().Methods) {
    TTableMember member;
    member.English = platform::TextToUtf8(entry.EnglishName);
    member.Russian = platform::TextToUtf8(entry.RussianName);
    member.Kind = entry.Handler.HasResult ? TMemberKind::Function : TMemberKind::Procedure;
    for (int32_t i = 0; i < entry.ParamCount; ++i) {
      // Defaults may be shorter than ParamCount; the parameters past its end have no stored
      // default and count as MustBeGiven.
      const bool stored = static_cast<size_t>(i) < entry.Defaults.size();
      member.Parameters.push_back(stored ? StoredDefault(entry.Defaults[static_cast<size_t>(i)])
                                         : TStoredDefault{});
    }
    members.push_back(std::move(member));
  }
  for (const TPropertyEntry& entry : MemberTable().Properties) {
    TTableMember member;
    member.English = platform::TextToUtf8(entry.EnglishName);
    member.Russian = platform::TextToUtf8(entry.RussianName);
    member.Kind = TMemberKind::Property;
    member.Writable = entry.Writable;
    members.push_back(std::move(member));
  }
  return members;
}

std::vector<std::string> CompareWithMembers(const TReferencePage& page,
                                            const std::vector<TTableMember>& members) {
  std::vector<std::string> differences = page.Faults;
  // Points into page.Members, which outlives the map. Being ordered by name, the map also gives
  // the leftover reports at the end a stable order.
  std::map<std::string, const TDocMember*> described;
  for (const TDocMember& doc : page.Members) {
    // emplace keeps the first description, so a second one is reported but not compared.
    if (!described.emplace(doc.English, &doc).second)
      differences.push_back(doc.English + " (line " + std::to_string(doc.Line) +
                            "): described twice");
  }
  for (const TTableMember& member : members) {
    const auto found = described.find(member.English);
    if (found == described.end()) {
      differences.push_back(member.English + ": missing from the page");
      continue;
    }
    CompareMember(*found->second, member, differences);
    // Removing each matched member leaves in the map just those the page describes and the table
    // lacks.
    described.erase(found);
  }
  for (const auto& [english, doc] : described)
    differences.push_back(english + " (line " + std::to_string(doc->Line) +
                          "): described, but the member table has no such member");
  return differences;
}

}  // namespace morvanix::docs
