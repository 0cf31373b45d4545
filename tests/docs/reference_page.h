#pragma once

// A page of the script author's manual as the tests read it (docs/members.md states the layout in
// its first lines): members under level-3 headings of their names, each with its kind line and
// its parameter table, and examples, a block marked 1c followed by a block marked output. Pages
// are UTF-8; so is everything read from them.

#include <string>
#include <string_view>
#include <vector>

namespace morvanix::docs {

enum class TMemberKind { Function, Procedure, Property };

// One row of a member's parameter table.
struct TDocParameter {
  std::string Name;
  bool MayBeLeftOut = false;
  std::string Default;  // the cell as written, trimmed
};

// One member section: `### РусскоеИмя / EnglishName` or `### EnglishName`.
struct TDocMember {
  int Line = 0;  // of the heading, from 1
  std::string Russian;  // empty for a member with an English name only
  std::string English;
  TMemberKind Kind = TMemberKind::Function;
  std::string CallName;  // the name on the kind line
  std::vector<std::string> CallParameters;  // the names in its parentheses
  bool Writable = false;  // properties: "read and write"
  std::vector<TDocParameter> Parameters;
};

// One example: the script and the output it must print.
struct TDocExample {
  int Line = 0;  // of the block marked 1c
  std::string Member;  // English name of the member section it is in, or empty
  std::string Script;
  std::string Output;
};

struct TReferencePage {
  std::vector<TDocMember> Members;
  std::vector<TDocExample> Examples;
  std::vector<std::string> Faults;  // layout faults, each naming its line
};

// Reads a page. Everything that breaks the layout (a member without its kind line or parameter
// table, a table row of the wrong shape, an example without its output block, an unclosed
// block) is listed in Faults; the rest is still read.
TReferencePage ReadReferencePage(std::string_view text);

// True when printed matches expected line by line, "…" in an expected line standing for any run
// of characters within that line.
bool OutputMatches(std::string_view expected, std::string_view printed);

}  // namespace morvanix::docs
