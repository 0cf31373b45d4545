#pragma once

// The errors that the stream's writer and reader share.

#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "table/table_stream.h"

namespace morvanix::table_stream {

using namespace morvanix::literals;

// A nested table deeper than kMaxTableNesting.
[[noreturn]] inline void RaiseNestingTooDeep() {
  throw EError(platform::FormatText("Слишком глубокая вложенность таблиц (больше %d)"_1251,
                                    kMaxTableNesting));
}

// A line of a table showing a storage row that its columns do not have, or a dictionary position
// outside the dictionary.
[[noreturn]] inline void RaiseBadIndex() { throw EError("Неправильный индекс списка"_1251); }

}  // namespace morvanix::table_stream
