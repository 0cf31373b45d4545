// CValue of the substitute value library: construction, assignment, the text form and the
// presentation. Every export catches everything: nothing throws across the module boundary.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context_face.h"
#include "context_registry.h"
#include "day_number.h"
#include "library_exports.h"
#include "value_block.h"

namespace morvanix::testhost {

// Shared static text that must never be passed to free. Values whose type is not string point
// here, which is why Clear checks the type before freeing the text.
const char kNoText[] = "";

namespace {

using hostlib::kTypeCatalog;
using hostlib::kTypeDate;
using hostlib::kTypeDocument;
using hostlib::kTypeEmpty;
using hostlib::kTypeEnumeration;
using hostlib::kTypeNumber;
using hostlib::kTypeObject;
using hostlib::kTypeString;

// Word 0 of a constructed value.
const char kValueTag[] = "CValue";

// The copy comes from malloc, is null-terminated and belongs to the caller; null means out of
// memory. The source needs no terminator of its own.
char* CopyText(std::string_view text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

// Drops the presentation cached by CValue_Format. Freeing null does nothing, so a value never
// formatted needs no check.
void ClearFormat(CValue* value) {
  std::free(ReadField<char*>(value, kValueFormatOffset));
  WriteField<char*>(value, kValueFormatOffset, nullptr);
}

// Releases what the value holds and leaves it empty.
void Clear(CValue* value) {
  // The type tells whether the text pointer is owned: it is heap memory for a string and kNoText
  // otherwise. The block must already be constructed, since its pointers are freed here.
  uint16_t type = ValueType(value);
  if (type == kTypeString) std::free(const_cast<char*>(ValueText(value)));
  CBLContext* context = ValueContext(value);
  if (context != nullptr) context->Operations->DecrRef(context);
  ClearFormat(value);
  // Every content field goes back to its empty state, so a setter that calls Clear first has to
  // write only the type and its one field.
  WriteField<uint16_t>(value, hostlib::kValueTypeOffset, kTypeEmpty);
  WriteField<double>(value, hostlib::kValueNumericOffset + kNumericValueOffset, 0.0);
  WriteField<const char*>(value, hostlib::kValueTextOffset, kNoText);
  WriteField<int32_t>(value, hostlib::kValueDateOffset, 0);
  WriteField<CBLContext*>(value, kValueContextOffset, nullptr);
}

// The number arrives by value, so it may have been read from this same value before Clear wipes
// it.
void SetNumber(CValue* value, double number) {
  Clear(value);
  WriteField<uint16_t>(value, hostlib::kValueTypeOffset, kTypeNumber);
  WriteField<double>(value, hostlib::kValueNumericOffset + kNumericValueOffset, number);
}

void SetDate(CValue* value, int32_t dayNumber) {
  Clear(value);
  WriteField<uint16_t>(value, hostlib::kValueTypeOffset, kTypeDate);
  WriteField<int32_t>(value, hostlib::kValueDateOffset, dayNumber);
}

bool SetText(CValue* value, std::string_view text) {
  char* copy = CopyText(text);  // before Clear: text may be the value's own
  Clear(value);
  // When the copy fails the old content is already gone, so the value ends up empty.
  if (copy == nullptr) return false;
  WriteField<uint16_t>(value, hostlib::kValueTypeOffset, kTypeString);
  WriteField<const char*>(value, hostlib::kValueTextOffset, copy);
  return true;
}

uint16_t ContextType(CBLContext* context) {
  const CType* type = context->Operations->GetType(context);
  return ReadField<uint16_t>(type, hostlib::kTypeCodeOffset);
}

// A catalog item, document or enumeration value keeps its kind's code; anything else is 100.
bool SetContext(CValue* value, CBLContext* context) {
  // A null context empties the value and counts as failure, so CValue_AssignContext answers 0 for
  // it.
  if (context == nullptr) {
    Clear(value);
    return false;
  }
  uint16_t code = ContextType(context);
  if (code != kTypeEnumeration && code != kTypeCatalog && code != kTypeDocument) code = kTypeObject;
  context->Operations->IncrRef(context);  // before Clear: it may drop the value's own reference
  Clear(value);
  WriteField<uint16_t>(value, hostlib::kValueTypeOffset, code);
  WriteField<CBLContext*>(value, kValueContextOffset, context);
  return true;
}

bool IsReferenceType(uint16_t type) {
  return type == kTypeEnumeration || type == kTypeCatalog || type == kTypeDocument;
}

// The default stands for documents, because SaveForm calls this only after IsReferenceType has
// said yes.
char ReferenceLetter(uint16_t type) {
  switch (type) {
    case kTypeEnumeration: return 'E';
    case kTypeCatalog: return 'B';
    default: return 'O';
  }
}

// The inverse of ReferenceLetter. It compares the whole field, so a longer text that merely starts
// with one of the letters does not match.
std::optional<uint16_t> ReferenceTypeOf(std::string_view letter) {
  if (letter == "E") return kTypeEnumeration;
  if (letter == "B") return kTypeCatalog;
  if (letter == "O") return kTypeDocument;
  return std::nullopt;
}

// Without a format argument to_chars writes the shortest text that reads back exactly, such as
// 0.1, with a point in every locale. Such text is at most a few dozen characters, so the buffer is
// large enough.
std::string NumberText(double number) {
  char buffer[64];
  auto done = std::to_chars(buffer, buffer + sizeof(buffer), number);
  return std::string(buffer, done.ptr);
}

// A quote inside is doubled, so a"b becomes "a""b"; SplitForm undoes this.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// The text form:
//   {"U"}                    empty
//   {"N","<number>"}         number, shortest text that reads back to the same double
//   {"S","<text>"}           string, quotes doubled
//   {"D","<day number>"}     date
//   {"C","<identity>"}       any other object
//   {"B","0","0","0","0","0","<identity, 9 wide> <kind>"}   catalog item (E enumeration, O document)
// The last shape is the host's; loading also takes it with the identity moved into the fourth
// field and its padding dropped: {"B","0","0","<identity>","0","0"," <kind>"}.
std::optional<std::string> SaveForm(const CValue* value) {
  uint16_t type = ValueType(value);
  switch (type) {
    case kTypeEmpty: return std::string("{\"U\"}");
    case kTypeNumber: return "{\"N\"," + Quoted(NumberText(ValueNumber(value))) + "}";
    case kTypeString: return "{\"S\"," + Quoted(ValueText(value)) + "}";
    case kTypeDate: return "{\"D\"," + Quoted(std::to_string(ValueDate(value))) + "}";
    default: break;
  }
  CBLContext* context = ValueContext(value);
  if (context == nullptr) return std::nullopt;
  const THostContextFace* face = FaceOf(context);
  // Identity 0 is what registration returns on failure, so there is nothing that loading could
  // look up.
  if (face->Identity == 0) return std::nullopt;
  if (!IsReferenceType(type)) return "{\"C\"," + Quoted(std::to_string(face->Identity)) + "}";
  char padded[16];
  // Nine is a minimum width: 42 gets seven spaces in front, while a ten-digit identity is written
  // in full and still fits the buffer.
  std::snprintf(padded, sizeof(padded), "%9u", static_cast<unsigned>(face->Identity));
  return std::string("{\"") + ReferenceLetter(type) + "\",\"0\",\"0\",\"0\",\"0\",\"0\"," +
         Quoted(std::string(padded) + " " + face->KindName) + "}";
}

// The quoted fields of a form, or nothing when text is not {"…","…",…} exactly.
std::optional<std::vector<std::string>> SplitForm(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  if (at >= text.size() || text[at++] != '{') return std::nullopt;
  // Each turn reads one quoted field and the separator after it. At least one field is required,
  // so {} is refused and LoadForm may index field 0 unchecked.
  for (;;) {
    if (at >= text.size() || text[at++] != '"') return std::nullopt;
    std::string field;
    for (;;) {
      if (at >= text.size()) return std::nullopt;
      char c = text[at++];
      if (c != '"') {
        field += c;
        continue;
      }
      // Two quotes in a row are one literal quote, and a single one closes the field: "a""b"
      // yields a"b.
      if (at < text.size() && text[at] == '"') {
        field += '"';
        ++at;
        continue;
      }
      break;
    }
    fields.push_back(std::move(field));
    if (at >= text.size()) return std::nullopt;
    char next = text[at++];
    if (next == '}') break;
    // After a comma the loop demands another opening quote, so a trailing comma is refused too.
    if (next != ',') return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  return fields;
}

// Succeeds only when the entire text is one number in range. from_chars skips no leading blanks
// and takes no plus sign, so " 7", "7x" and, for an unsigned type, "-1" all give nothing.
template <typename T>
std::optional<T> ReadWhole(std::string_view text) {
  T number{};
  if (text.empty()) return std::nullopt;
  auto done = std::from_chars(text.data(), text.data() + text.size(), number);
  if (done.ec != std::errc() || done.ptr != text.data() + text.size()) return std::nullopt;
  return number;
}

// The identity of a catalog, document or enumeration form, either shape.
std::optional<uint32_t> ReferenceIdentity(const std::vector<std::string>& fields) {
  if (fields.size() != 7) return std::nullopt;
  // Field 3 is left out because it carries the identity in the shape where it was moved.
  for (int i : {1, 2, 4, 5})
    if (fields[i] != "0") return std::nullopt;
  std::string_view last = fields[6];
  std::optional<uint32_t> identity;
  // A "0" here means the identity is still at the front of the last field.
  if (fields[3] != "0") {
    identity = ReadWhole<uint32_t>(fields[3]);
  } else {
    // For "       42 Goods" this skips the padding, reads 42 and leaves " Goods".
    std::size_t digits = last.find_first_not_of(' ');
    if (digits == std::string_view::npos) return std::nullopt;
    last.remove_prefix(digits);
    std::size_t end = last.find(' ');
    if (end == std::string_view::npos) return std::nullopt;
    identity = ReadWhole<uint32_t>(last.substr(0, end));
    // The blank stays in front of the kind, so both shapes reach the next test looking alike.
    last.remove_prefix(end);
  }
  // A kind of at least one character must follow the blank; its name is not compared with
  // anything. The identity may still be empty if its digits did not parse.
  if (last.size() < 2 || last[0] != ' ') return std::nullopt;
  return identity;
}

bool LoadForm(CValue* value, std::string_view text) {
  // The fields are copies, so text may belong to the value being overwritten. The value is not
  // touched until its form has been parsed; the caller clears it when this returns false.
  std::optional<std::vector<std::string>> fields = SplitForm(text);
  if (!fields || (*fields)[0].size() != 1) return false;
  const std::vector<std::string>& f = *fields;
  char kind = f[0][0];
  if (kind == 'U' && f.size() == 1) {
    Clear(value);
    return true;
  }
  if (kind == 'N' && f.size() == 2) {
    std::optional<double> number = ReadWhole<double>(f[1]);
    if (!number) return false;
    SetNumber(value, *number);
    return true;
  }
  if (kind == 'S' && f.size() == 2) return SetText(value, f[1]);
  if (kind == 'D' && f.size() == 2) {
    std::optional<int32_t> day = ReadWhole<int32_t>(f[1]);
    // Day 0 passes as the empty date; negative days are refused.
    if (!day || *day < 0) return false;
    SetDate(value, *day);
    return true;
  }
  std::optional<uint32_t> identity;
  std::optional<uint16_t> referenceType = ReferenceTypeOf(f[0]);
  if (kind == 'C' && f.size() == 2) {
    identity = ReadWhole<uint32_t>(f[1]);
  } else if (referenceType) {
    identity = ReferenceIdentity(f);
  }
  if (!identity) return false;
  // The registry lends the pointer without a reference; SetContext takes the value's own.
  CBLContext* context = FindRegisteredContext(*identity);
  if (context == nullptr) return false;
  uint16_t type = ContextType(context);
  // The live context must still be of the saved sort: "B" needs a catalog item, and "C" refuses an
  // identity that now names a catalog item, document or enumeration value.
  if (referenceType ? type != *referenceType : IsReferenceType(type)) return false;
  return SetContext(value, context);
}

// Day 0 has no text. Day 2451545 gives 01.01.2000.
std::string DateText(int32_t dayNumber) {
  if (dayNumber == 0) return {};
  TCivilDate date = CivilDateOfDay(dayNumber);
  char text[32];
  std::snprintf(text, sizeof(text), "%02d.%02d.%04d", date.Day, date.Month, date.Year);
  return text;
}

std::string Presentation(const CValue* value) {
  switch (ValueType(value)) {
    case kTypeEmpty: return {};
    case kTypeNumber: return NumberText(ValueNumber(value));
    case kTypeString: return ValueText(value);
    case kTypeDate: return DateText(ValueDate(value));
    default: break;
  }
  // Objects have no text of their own in the block; the context's hook supplies it.
  CBLContext* context = ValueContext(value);
  if (context == nullptr) return {};
  return FaceOf(context)->Hooks->Presentation(context);
}

// Writes form into the host string, growing its block (C runtime heap) when it is too small.
bool WriteHostString(CString* target, const std::string& form) {
  char* characters = target->Characters;
  if (characters == nullptr) return false;
  // The host string points at its characters, and the header with the length and allocated size
  // lies directly before them in the same block.
  unsigned char* header = reinterpret_cast<unsigned char*>(characters) - hostlib::kStringHeaderSize;
  int32_t allocated = ReadField<int32_t>(header, hostlib::kStringAllocatedOffset);
  // The allocated size leaves out the terminator, hence the extra byte when growing. A negative
  // size counts as 0.
  if (form.size() > static_cast<std::size_t>(allocated < 0 ? 0 : allocated)) {
    void* grown = std::realloc(header, hostlib::kStringHeaderSize + form.size() + 1);
    // A failed realloc keeps the old block, so the host string is still intact.
    if (grown == nullptr) return false;
    header = static_cast<unsigned char*>(grown);
    WriteField<int32_t>(header, hostlib::kStringAllocatedOffset, static_cast<int32_t>(form.size()));
    // realloc may have moved the block, so the character pointer is worked out again and stored
    // back into the host string.
    characters = reinterpret_cast<char*>(header + hostlib::kStringHeaderSize);
    target->Characters = characters;
  }
  std::memcpy(characters, form.data(), form.size());
  characters[form.size()] = '\0';
  WriteField<int32_t>(header, hostlib::kStringLengthOffset, static_cast<int32_t>(form.size()));
  return true;
}

}  // namespace

// The source's cached presentation is not copied. An object type whose context is null leaves the
// target empty and returns false.
bool CopyValue(CValue* target, const CValue* source) {
  if (target == source) return true;
  uint16_t type = ValueType(source);
  switch (type) {
    case kTypeEmpty: Clear(target); return true;
    case kTypeNumber: SetNumber(target, ValueNumber(source)); return true;
    case kTypeString: return SetText(target, ValueText(source));
    case kTypeDate: SetDate(target, ValueDate(source)); return true;
    default: return SetContext(target, ValueContext(source));
  }
}

}  // namespace morvanix::testhost

using namespace morvanix;
using namespace morvanix::testhost;

CValue* MORVANIX_THISCALL CValue_Construct(CValue* self) {
  // Expects raw memory: old bytes are overwritten, not released, so constructing over a live value
  // would leak its content. Zeroing also makes the context and the cached presentation null, as
  // Clear needs.
  std::memset(static_cast<void*>(self), 0, hostlib::kValueBlockSize);
  WriteField<const char*>(self, kValueTagOffset, kValueTag);
  WriteField<const char*>(self, hostlib::kValueTextOffset, kNoText);
  return self;
}

void MORVANIX_THISCALL CValue_Destruct(CValue* self) {
  Clear(self);
  WriteField<const char*>(self, kValueTagOffset, nullptr);
}

int MORVANIX_THISCALL CValue_AssignContext(CValue* self, CBLContext* context) {
  return SetContext(self, context) ? 1 : 0;
}

int MORVANIX_THISCALL CValue_FastSaveToString(CValue* self, CString* text) {
  try {
    std::optional<std::string> form = SaveForm(self);
    if (form && WriteHostString(text, *form)) return 1;
  } catch (...) {
  }
  // On failure the host string is emptied, so no stale text is taken for a form. Zero characters
  // never need a larger block, so this write does not allocate.
  if (text != nullptr && text->Characters != nullptr) WriteHostString(text, std::string());
  return 0;
}

int MORVANIX_THISCALL CValue_LoadFromString(CValue* self, const char* text, int) {
  try {
    if (text != nullptr && LoadForm(self, text)) return 1;
  } catch (...) {
  }
  // A failed load leaves the value empty instead of keeping what it held before.
  Clear(self);
  return 0;
}

// The returned text belongs to the value. It stays valid until the next CValue_Format call or any
// change to the value, and the caller must not free it.
const char* MORVANIX_THISCALL CValue_Format(const CValue* self) {
  CValue* value = const_cast<CValue*>(self);  // the presentation is kept in the value
  ClearFormat(value);
  try {
    char* text = CopyText(Presentation(self));
    if (text == nullptr) return kNoText;
    WriteField<char*>(value, kValueFormatOffset, text);
    return text;
  } catch (...) {
    return kNoText;
  }
}

// No reference is added, so the pointer is good only while something else keeps the context alive.
CBLContext* MORVANIX_THISCALL CValue_GetContext(const CValue* self) { return ValueContext(self); }

CValue* MORVANIX_THISCALL CValue_AssignNumeric(CValue* self, const CNumeric* number) {
  SetNumber(self, NumericValue(number));
  return self;
}

// A null text still makes a string value, not an empty one. The return value is self even when
// memory runs out; the value is then empty.
CValue* MORVANIX_THISCALL CValue_AssignText(CValue* self, const char* text) {
  SetText(self, text != nullptr ? text : "");
  return self;
}

CValue* MORVANIX_THISCALL CValue_AssignDate(CValue* self, int32_t dayNumber) {
  SetDate(self, dayNumber);
  return self;
}

CValue* MORVANIX_THISCALL CValue_AssignLong(CValue* self, int32_t number) {
  // Every 32-bit integer converts to double exactly.
  SetNumber(self, number);
  return self;
}

void MORVANIX_THISCALL CValue_Reset(CValue* self) { Clear(self); }
