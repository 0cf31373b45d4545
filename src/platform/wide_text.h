#pragma once

// Conversion between COM's UTF-16 text and the component's Windows-1251 text, by our own table
// (never the process code page), the same in both builds.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/com.h"
#include "platform/variant_value.h"

namespace morvanix::platform {

// The 1251 form of length UTF-16 units at text (text may be null when length is 0). A character
// that 1251 cannot hold becomes one '?', a surrogate pair included. Zero units are kept.
std::string WideToText(const OLECHAR* text, size_t length);

// The 1251 form of a whole BSTR; a null BSTR is the empty text.
std::string BstrToText(BSTR text);

// The 1251 form of a BSTR as BstrToText gives it, kept on the stack when short, so that reading a
// text from a variant allocates nothing. View() is valid while the object lives.
class TBstrText {
 public:
  explicit TBstrText(BSTR text);
  TBstrText(const TBstrText&) = delete;
  TBstrText& operator=(const TBstrText&) = delete;

  std::string_view View() const { return {Large ? Large.get() : Small, Size}; }
  // HashFoldedText(View()), made in the same pass as the text, so that a look-up by the text
  // reads its units once.
  uint32_t FoldedHash() const { return Hash; }

 private:
  char Small[256];
  std::unique_ptr<char[]> Large;  // the text when it does not fit in Small
  size_t Size = 0;
  uint32_t Hash = 0;
};

// The UTF-16 form of a 1251 text, each byte one unit (the unassigned byte 0x98 maps to U+0098 so
// that every byte survives the round trip).
std::basic_string<OLECHAR> TextToWide(std::string_view text);

// A new BSTR holding the text; the caller frees it (SysFreeString or TBstr). Throws std::bad_alloc
// when the string cannot be allocated.
BSTR TextToBstr(std::string_view text);

}  // namespace morvanix::platform
