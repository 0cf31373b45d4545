/*
 * Turns a page of the manual into members, examples and faults, and compares printed output with
 * what an example expects. The text is cut into lines once, and one forward pass over them
 * dispatches on fences and headings; the block readers answer the index of the last line they
 * used, so the pass goes on after it. A layout fault is recorded and reading continues. Lines stay
 * views into the caller's text, while what goes into the result is copied into strings, so the
 * page returned does not depend on that text.
 */
#include "docs/reference_page.h"

#include <cstddef>

namespace morvanix::docs {
namespace {

// Compared with the whole trimmed line, so a change of a column title or of the spacing here or in
// a page makes the table a fault.
constexpr std::string_view kParameterHeader =
    "| Parameter | Type | May be left out | Default | Meaning |";
constexpr std::string_view kNoParameters = "No parameters.";
constexpr std::string_view kAnyText = "…";

// Strips a carriage return at the end only. The result is a view into the same characters, so it
// lives no longer than they do.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// A final line feed adds no empty line: "a\n\nb\n" gives "a", "" and "b", and an empty text gives
// no lines. The carriage return of a CRLF ending is dropped.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Without this the last line would never end the loop: npos + 1 wraps to 0 and nothing would
    // be removed.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Keeps empty pieces, so "a,,b" gives three, and an empty text gives one empty piece rather than
// none.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  for (;;) {
    const size_t end = text.find(separator);
    pieces.emplace_back(Trimmed(text.substr(0, end)));
    if (end == std::string_view::npos) return pieces;
    text.remove_prefix(end + 1);
  }
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool HasBlank(std::string_view text) { return text.find(' ') != std::string_view::npos; }

// Serves for one Read, which moves Page out. The text given to the constructor must outlive the
// reader, as Lines points into it.
class TPageReader {
 public:
  explicit TPageReader(std::string_view text) : Lines(SplitLines(text)) {}

  TReferencePage Read() {
    int member = -1;  // index of the section being read, -1 outside members
    for (size_t i = 0; i < Lines.size(); ++i) {
      const std::string_view line = Lines[i];
      // Tested before the general fence below, which would match this line too and skip the
      // example.
      if (Trimmed(line) == "```1c") {
        // The index answered is that of the closing fence, and the loop's own increment steps past
        // it. After an unclosed block it is Lines.size() or more, which ends the loop.
        i = ReadExample(i, member);
      } else if (StartsWith(line, "```")) {
        // Other blocks are passed over whole, so that a line in them starting with "# " or "### "
        // is not taken for a heading.
        i = SkipBlock(i);
      } else if (StartsWith(line, "### ")) {
        // An index, not a pointer, since Members may move its elements as it grows. A level-3
        // heading that names no member ends the section before it, so later examples are not
        // credited to that member.
        member = ReadHeading(i) ? static_cast<int>(Page.Members.size()) - 1 : -1;
      } else if (StartsWith(line, "# ") || StartsWith(line, "## ")) {
        member = -1;
      }
    }
    return std::move(Page);
  }

 private:
  void Fault(size_t line, const std::string& text) {
    Page.Faults.push_back("line " + std::to_string(line + 1) + ": " + text);
  }

  // The index of the next line that is not blank after line, or Lines.size().
  size_t NextText(size_t line) const {
    size_t next = line + 1;
    while (next < Lines.size() && Trimmed(Lines[next]).empty()) ++next;
    return next;
  }

  // An index past the end reads as an empty line, so callers may look ahead from the last line
  // without a check of their own.
  std::string_view LineAt(size_t line) const {
    return line < Lines.size() ? Lines[line] : std::string_view();
  }

  // The lines after the fence at line up to the closing fence, joined; answers the closing
  // fence's index (Lines.size() when there is none, which is a fault).
  size_t ReadBlock(size_t line, std::string& content) {
    size_t end = line + 1;
    // A closing fence is exactly three backticks once trimmed; a line such as "```output" inside
    // an open block counts as content.
    for (; end < Lines.size() && Trimmed(Lines[end]) != "```"; ++end) {
      content += Lines[end];
      // Every line gets a line feed, the last one too, whatever line ending the page uses.
      content += '\n';
    }
    if (end == Lines.size()) Fault(line, "a block that is never closed");
    return end;
  }

  size_t SkipBlock(size_t line) {
    std::string ignored;
    return ReadBlock(line, ignored);
  }

  // An example goes into the page when an output block follows its script with nothing but blank
  // lines between. A script that is never closed gives two faults, one for the block and one for
  // the absent output.
  size_t ReadExample(size_t line, int member) {
    TDocExample example;
    example.Line = static_cast<int>(line) + 1;
    if (member >= 0) example.Member = Page.Members[static_cast<size_t>(member)].English;
    size_t end = ReadBlock(line, example.Script);
    const size_t output = NextText(end);
    if (Trimmed(LineAt(output)) != "```output") {
      Fault(line, "an example without an output block after it");
      // Answers the end of the script, not the line looked at, so that the main loop still reads
      // that line, which may be a heading or another example.
      return end;
    }
    end = ReadBlock(output, example.Output);
    Page.Examples.push_back(std::move(example));
    return end;
  }

  // A member heading opens a member section; any other level-3 heading answers false.
  bool ReadHeading(size_t line) {
    const std::string_view names = Trimmed(Lines[line].substr(4));
    TDocMember member;
    member.Line = static_cast<int>(line) + 1;
    const size_t slash = names.find(" / ");
    if (slash != std::string_view::npos) {
      member.Russian = std::string(names.substr(0, slash));
      member.English = std::string(names.substr(slash + 3));
      // A name is a single word, so a heading such as "### Rows / Columns of a table" is ordinary
      // text and not a fault.
      if (HasBlank(member.Russian) || HasBlank(member.English)) return false;
    } else if (!names.empty() && !HasBlank(names)) {
      member.English = std::string(names);
    } else {
      return false;
    }
    const size_t kindLine = NextText(line);
    // Parameters are looked for only under a good kind line. The member is kept either way, so its
    // examples still find it and one mistake gives one fault here.
    if (ReadKindLine(kindLine, member)) ReadParameters(NextText(kindLine), member);
    Page.Members.push_back(std::move(member));
    return true;
  }

  // "Function `Имя(А, Б)`.", "Procedure `Имя()`." or "Property `Имя`, read and write." (or
  // ", read only.").
  bool ReadKindLine(size_t line, TDocMember& member) {
    const std::string_view text = Trimmed(LineAt(line));
    struct TKindWord {
      std::string_view Word;
      TMemberKind Kind;
    };
    for (const TKindWord& kind : {TKindWord{"Function `", TMemberKind::Function},
                                  TKindWord{"Procedure `", TMemberKind::Procedure}}) {
      if (!StartsWith(text, kind.Word)) continue;
      const std::string_view call = text.substr(kind.Word.size());
      const size_t open = call.find('(');
      const size_t close = call.find(")`.");
      // The call must close with ")`." at the very end of the line. Anything else leaves the loop
      // and ends in the fault below.
      if (open == std::string_view::npos || close == std::string_view::npos || close < open ||
          close + 3 != call.size())
        break;
      member.Kind = kind.Kind;
      member.CallName = std::string(call.substr(0, open));
      const std::string_view inside = Trimmed(call.substr(open + 1, close - open - 1));
      // Guarded because Split would turn empty parentheses into one parameter with an empty name.
      if (!inside.empty()) member.CallParameters = Split(inside, ',');
      return true;
    }
    if (StartsWith(text, "Property `")) {
      const std::string_view rest = text.substr(10);
      const size_t close = rest.find('`');
      // Without a closing backtick access stays empty and matches neither form; close + 1 would
      // otherwise wrap to 0 and take the whole rest.
      const std::string_view access =
          close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
      if (access == ", read and write." || access == ", read only.") {
        member.Kind = TMemberKind::Property;
        member.CallName = std::string(rest.substr(0, close));
        member.Writable = access == ", read and write.";
        return true;
      }
    }
    // For a heading with no text after it the number reported is one past the last line.
    Fault(line, member.English + ": the line under the heading gives no kind and call form");
    return false;
  }

  void ReadParameters(size_t line, TDocMember& member) {
    const std::string_view first = Trimmed(LineAt(line));
    if (first == kNoParameters) return;
    if (first != kParameterHeader) {
      Fault(line, member.English + ": neither a parameter table nor \"No parameters.\"");
      return;
    }
    // Starts two lines down, past the header and the separator row, which is not checked. The
    // table ends at the first line that does not begin with a bar, indented rows included.
    for (size_t row = line + 2; row < Lines.size() && StartsWith(Lines[row], "|"); ++row) {
      std::string_view cells = Trimmed(Lines[row]);
      cells.remove_prefix(1);
      // With the outer bars gone, "| A | Number | yes | 0 | Text |" splits into 5 cells; left in
      // place they would add an empty cell at both ends. A bar inside a cell also separates.
      if (!cells.empty() && cells.back() == '|') cells.remove_suffix(1);
      const std::vector<std::string> cell = Split(cells, '|');
      if (cell.size() != 5 || (cell[2] != "yes" && cell[2] != "no")) {
        Fault(row, member.English + ": a parameter row needs 5 cells and yes or no in the third");
        // A bad row is left out of Parameters, and the rows after it are still read.
        continue;
      }
      member.Parameters.push_back({cell[0], cell[2] == "yes", cell[3]});
    }
  }

  std::vector<std::string_view> Lines;
  TReferencePage Page;
};

// True when printed matches the pattern line, "…" standing for any run of characters.
bool LineMatches(std::string_view pattern, std::string_view printed) {
  // Splits at the first mark and tries the rest of the pattern at every later position. For "a…c"
  // and "abcc" the tail "c" fails against "bcc" and "cc" and matches the last "c".
  const size_t any = pattern.find(kAnyText);
  if (any == std::string_view::npos) return pattern == printed;
  const std::string_view head = pattern.substr(0, any);
  const std::string_view tail = pattern.substr(any + kAnyText.size());
  if (!StartsWith(printed, head)) return false;
  // Runs up to and including printed.size(), so that the mark may stand for nothing: "a…" matches
  // "a".
  for (size_t from = head.size(); from <= printed.size(); ++from)
    if (LineMatches(tail, printed.substr(from))) return true;
  return false;
}

}  // namespace

TReferencePage ReadReferencePage(std::string_view text) { return TPageReader(text).Read(); }

// The numbers of lines must agree, so "…" cannot cover a missing line. CRLF endings and a final
// line feed make no difference, because both texts go through SplitLines.
bool OutputMatches(std::string_view expected, std::string_view printed) {
  const std::vector<std::string_view> want = SplitLines(expected);
  const std::vector<std::string_view> got = SplitLines(printed);
  if (want.size() != got.size()) return false;
  for (size_t i = 0; i < want.size(); ++i)
    if (!LineMatches(want[i], got[i])) return false;
  return true;
}

}  // namespace morvanix::docs
