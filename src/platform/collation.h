#pragma once

#include <string>
#include <string_view>

namespace morvanix::platform {

// The component's fixed collation of Windows-1251 text, the same in every build and locale.
// Primary order: punctuation, symbols and control characters (by byte), then digits, then Latin
// letters a-z, then Cyrillic а-я with ё right after е, then the other letters of the code page.
// Letter case is folded through the case table.

// Case-insensitive: negative, zero or positive; zero exactly when the texts are equal after folding.
int CompareTextNoCase(std::string_view a, std::string_view b);

// The case-insensitive sort key of text: one byte per character, its primary rank. Two keys
// compared bytewise as unsigned characters (a prefix first) answer as CompareTextNoCase of the
// texts, so a sort can collate each distinct text once and then compare keys.
std::string SortKeyNoCase(std::string_view text);

// Case-sensitive: as above, then at the first position where only case differs the lower-case
// letter sorts first; zero only for equal bytes. So apple < Banana < cherry and а < Б < в.
int CompareTextCase(std::string_view a, std::string_view b);

}  // namespace morvanix::platform
