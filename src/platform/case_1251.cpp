/*
 * Folds bytes of Windows-1251 text by indexing the tables built at compile time in the header, one
 * byte to one byte, so a text keeps its length.
 */
#include "platform/case_1251.h"

#include <array>

namespace morvanix::platform {
namespace {

constexpr const detail::TCaseTables& kTables = detail::kCaseTables;

}  // namespace

const uint8_t* UpperTable() { return kTables.Upper.data(); }

std::string LowerText(std::string_view text) {
  std::string out(text);
  // The cast to unsigned matters: where char is signed, bytes from 0x80 up would index below the
  // table.
  for (char& c : out) c = static_cast<char>(kTables.Lower[static_cast<uint8_t>(c)]);
  return out;
}

std::string UpperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(kTables.Upper[static_cast<uint8_t>(c)]);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (kTables.Lower[static_cast<uint8_t>(a[i])] != kTables.Lower[static_cast<uint8_t>(b[i])])
      return false;
  return true;
}

}  // namespace morvanix::platform
