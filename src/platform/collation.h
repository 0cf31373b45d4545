#pragma once

#include <string>
#include <string_view>

namespace morvanix::platform {

// The component's fixed collation of Windows-1251 text, the same in every build and locale, after
// Windows' word sort (CompareString) for the Russian locale. Letter case is folded through the
// case table.
// Texts compare level by level, each level deciding only where the ones before it tie:
//  1. the characters' first-level weights, a text that runs out first sorting first:
//     punctuation, symbols and control characters (by byte), then digits, then Latin letters
//     a-z, then Cyrillic а-я with ё in е's place, then the other letters of the code page. The
//     hyphen, the apostrophe and the soft hyphen have none: they are passed over here.
//  2. е before ё, at the first character where the two differ;
//  3. the hyphens and apostrophes, in text order, with their positions counted without soft
//     hyphens: a text without any sorts first; else, at the first pair that differs, the one
//     placed later sorts first, and at the same place the apostrophe before the hyphen;
//  4. the soft hyphens the same way, at their positions in the text.
// So Иванов < Иванова < Иванов-Петров, ab < a-b, еж < ёж < ез. Over Russian and Latin letters,
// digits, the blank, the hyphen and the apostrophe, levels 1 to 3 answer as Windows' comparison
// without regard to case does. Other symbols keep their order by byte and the other letters
// their place after я, where Windows has orders of its own; and Windows passes over a soft hyphen
// entirely, which level 4 does not, so that texts that differ only there stay different. Texts
// are shorter than 2 GiB, as every text of the component is.

// Case-insensitive: negative, zero or positive; zero exactly when the texts are equal after
// folding.
int CompareTextNoCase(std::string_view a, std::string_view b);

// The case-insensitive sort key of text: its first-level weights, one byte each, followed, when a
// later level has anything to say, by that level's bytes. Two keys compared bytewise as unsigned
// characters (a prefix first) answer as CompareTextNoCase of the texts, so a sort can collate each
// distinct text once and then compare keys.
std::string SortKeyNoCase(std::string_view text);

// Case-sensitive: as CompareTextNoCase, and between texts equal after folding, at the first
// position where case differs the lower-case letter sorts first; zero only for equal bytes. So
// apple < Banana < cherry and а < Б < в.
int CompareTextCase(std::string_view a, std::string_view b);

}  // namespace morvanix::platform
