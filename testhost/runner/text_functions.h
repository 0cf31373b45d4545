#pragma once

// The string built-ins of the script language on 1251 text (Найти, СтрЗаменить, СтрЧислоВхождений,
// СтрЧислоСтрок, СтрПолучитьСтроку, ПустаяСтрока and the trimming ones). Positions count from 1.
// Letter case matters in every search. A line ends at "\r\n", "\n" or "\r".

#include <cstdint>
#include <string>
#include <string_view>

namespace morvanix::runner {

// Найти: the position of the first part in text, 0 when there is none; the empty part is found
// at position 1.
int64_t FindText(std::string_view text, std::string_view part);
// СтрЗаменить: every part in text, from the left and without overlaps, replaced by with; the empty
// part replaces nothing. Throws ERunError when the result would pass kMaxTextLength.
std::string ReplaceText(std::string_view text, std::string_view part, std::string_view with);
// СтрЧислоВхождений: how many parts text holds, counted from the left without overlaps; 0 for the
// empty part.
int64_t CountOccurrences(std::string_view text, std::string_view part);
// СтрЧислоСтрок: 0 for the empty text, else one more than the line ends in it (a text that ends
// with a line end has an empty last line).
int64_t LineCount(std::string_view text);
// СтрПолучитьСтроку: line number of text without its end; "" outside 1 … LineCount.
std::string LineOf(std::string_view text, double number);
// ПустаяСтрока: true when text holds nothing but blanks (space, tab, line ends).
bool IsBlankText(std::string_view text);
// СокрЛ, СокрП, СокрЛП: text without the blanks at its start, its end, or both.
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string TrimBoth(std::string_view text);

}  // namespace morvanix::runner
