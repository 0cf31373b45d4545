#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_scan.h"

namespace morvanix {

// Free functions on Windows-1251 byte strings. None of them raises errors of its own.

// 2n upper-case hexadecimal digits ("0123456789ABCDEF"): for each byte its high, then its low four
// bits. n <= 0 gives the empty text.
std::string BytesToHex(const void* data, int32_t n);

// Writes n bytes to dest from the digit pairs of text, the inverse of BytesToHex. Only upper-case
// digits are understood: a character outside the alphabet, and a character missing because text is
// shorter than 2n, counts as the digit 0. text is never read beyond its end.
void HexToBytes(std::string_view text, uint8_t* dest, int32_t n);

// Whether s may be the name of a new column: a Latin letter, '_' or a byte 0xC0..0xFF (А..я)
// first, then those or the digits 0-9. Ё and ё are not accepted.
bool IsIdentifier(std::string_view s);

// Appends to list the pieces of text between occurrences of separator, each trimmed of characters
// with codes 0..32 at both ends; empty pieces only when keepEmpty. After each separator the rest is
// cut to its first 1,000,000 characters. An empty separator never occurs, so the whole text is one
// piece; an empty text gives one empty piece or none.
void SplitText(std::string_view text, std::vector<std::string>& list, std::string_view separator,
               bool keepEmpty);
// The same pieces, each handed to use(piece) in order instead of being copied into a list; a
// piece is valid while text is.
template <class TUse>
void ForEachPiece(std::string_view text, std::string_view separator, bool keepEmpty, TUse use);

// Rewrites the host's internal string form of an object value: when s has at least 15 characters,
// its 15th is '0' and it matches {"c","0","0","0","0","0","   N ..."} from its start, the number N
// moves from the seventh field into the fourth in place of its 0, the spaces before it go, and
// anything after the closing brace is dropped. Otherwise s stays as it is.
void NormalizeObjectString(std::string& s);

// ---- Inline: the split, shared by SplitText and ForEachPiece. ----------------------------------

inline constexpr size_t kSplitRestLimit = 1000000;

template <class TUse>
void ForEachPiece(std::string_view text, std::string_view separator, bool keepEmpty, TUse use) {
  std::string_view rest = text;
  size_t at = 0;
  while (!separator.empty() && (at = rest.find(separator)) != std::string_view::npos) {
    const std::string_view piece = platform::TrimBlanks(rest.substr(0, at));
    rest = rest.substr(at + separator.size(), kSplitRestLimit);
    if (keepEmpty || !piece.empty()) use(piece);
  }
  const std::string_view last = platform::TrimBlanks(rest);
  if (keepEmpty || !last.empty()) use(last);
}

}  // namespace morvanix
