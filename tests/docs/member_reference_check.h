#pragma once

// The members of the table object as the member table registers them, and the check that a
// reference page describes exactly those: the same names, kinds, parameter counts and defaults,
// nothing missing and nothing more.

#include <cstdint>
#include <string>
#include <vector>

#include "docs/reference_page.h"

namespace morvanix::docs {

// What the component supplies for a parameter that is left out.
struct TStoredDefault {
  enum class TKind { MustBeGiven, Empty, Integer, Text };
  TKind Kind = TKind::MustBeGiven;
  int32_t Number = 0;
  std::string Text;  // UTF-8
};

// One member of the member table, its names in UTF-8.
struct TTableMember {
  std::string English;
  std::string Russian;  // empty for a member with an English name only
  TMemberKind Kind = TMemberKind::Function;
  bool Writable = false;  // properties
  std::vector<TStoredDefault> Parameters;  // one per parameter, in order
};

// Every method and every property of the member table.
std::vector<TTableMember> MembersOfTheMemberTable();

// Every difference between the page's members and members, one text each: a member the page
// lacks or describes twice, one it describes that members lack, other names, another kind, call
// form or access, another parameter count, another default, and the page's layout faults.
std::vector<std::string> CompareWithMembers(const TReferencePage& page,
                                            const std::vector<TTableMember>& members);

}  // namespace morvanix::docs
