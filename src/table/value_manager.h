#pragma once

// The value manager: every value an object cell holds is kept once, as an interned byte string in a
// hash table keyed by the exact bytes, and the value's node is its handle. Equal values share one
// node, so cells compare for equality by comparing handles; different bytes never share one.
//
// Value bytes, first byte the kind:
//   0 empty    nothing more                                     1 byte
//   1 number   IEEE-754 double, little-endian, RoundNumber'ed   9 bytes
//   2 string   the 1251 characters, then NUL                    characters + 2
//   3 date     int32 day number, little-endian                  5 bytes
//   4 host     the host's saved text of a host value, then NUL  characters + 2
//   5 context  the bytes of a CBLContext pointer                1 + sizeof(void*)
// A "missing" value is a null handle or a node whose DataLen is 0 (a released context); every
// operation treats it like the empty value unless it says otherwise.
//
// Kinds 4 and 5 and VT_DISPATCH go through the host value bridge (bridge/host_value_bridge.h).

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com.h"
#include "storage/hash_slots.h"

namespace morvanix {

struct CValue;
struct CBLContext;

enum EValueKind : uint8_t {
  kValueEmpty = 0,
  kValueNumber = 1,
  kValueString = 2,
  kValueDate = 3,
  kValueHost = 4,
  kValueContext = 5,
};

// The byte length of a kind-5 value: the kind byte and a context pointer.
inline constexpr int32_t kContextValueSize = 1 + static_cast<int32_t>(sizeof(CBLContext*));

// One interned value: a node of the manager, keyed by its bytes.
class TSearchObject {
 public:
  int32_t RefCount = 0;             // references held on a kind-5 value; unused for other kinds
  std::unique_ptr<uint8_t[]> Data;  // the value bytes, kept as the node's key when released
  int32_t DataLen = 0;              // length of Data; 0 when the value has been released
  int32_t KeyLen = 0;               // length of Data, released or not
  uint32_t KeyHash = 0;             // HashBytes of the key
  std::optional<std::string> TextCache;      // cached Presentation of kinds 4 and 5
  int32_t HostType = -1;                     // cached HostTypeCode; -1 = not yet known
  std::optional<std::string> PositionCache;  // cached DocumentPosition
  uint32_t Id = 0;  // identity within the process, never reused; the "5:" text form

  bool IsLive() const { return DataLen != 0; }
  // The kind byte, kValueEmpty for a released node.
  uint8_t Kind() const { return DataLen != 0 ? Data[0] : uint8_t{kValueEmpty}; }
};

class TManagerVal {
 public:
  TManagerVal();
  TManagerVal(const TManagerVal&) = delete;
  TManagerVal& operator=(const TManagerVal&) = delete;
  // Runs CheckReleased, then frees every node.
  ~TManagerVal();

  // The node of the len value bytes at bytes, made or refilled when absent or released (a refilled
  // node starts with no caches). Takes one reference on a kind-5 value. Raises
  // "Внутренняя ошибка № 1 (длина значения =1 при типе <>0)" for one byte of a kind other than 0,
  // and "Неверная длина значения" for len < 1, a fixed-length kind of another length, or a kind-2
  // or kind-4 value without its closing NUL.
  TSearchObject* Intern(const void* bytes, int32_t len);

  // nodes[i] := FromVariant of the VT_R8 variant of numbers[i], for each i in order, with the
  // same nodes made in the same order. While one number is found or made, the memory that the
  // look-ups of the next few will read is fetched, so that their misses, several each in a large
  // manager, overlap. Raises as FromVariant does, the nodes before the failing one made.
  void FromNumbers(const double* numbers, size_t count, TSearchObject** nodes);

  // A kind-5 value gains or loses one reference; other values and null are left alone. The first
  // reference increments the host context's own count; giving back the last one releases the
  // value (DataLen 0, the node then reads as missing) and decrements the host context's count.
  void AddRef(TSearchObject* handle);
  void Release(TSearchObject* handle);

  // The kind-0 value's node, interned on first use.
  TSearchObject* EmptyValue();

  // VT_EMPTY -> 0; VT_I4 -> 1; VT_R8 -> 1 (RoundNumber); VT_DATE -> 3 (DateToDayNumber);
  // VT_BSTR -> 2; VT_DISPATCH -> 5 (host type code >= 100) or 4. One reference is taken on a kind-5
  // value. Raises "Неверный тип Variant" for every other type, and "Дата вне допустимого
  // диапазона" for a date outside the years 100..9999.
  TSearchObject* FromVariant(const VARIANT& value);
  // Clears result (a valid variant) and writes the value: VT_EMPTY, VT_R8, VT_BSTR, VT_DATE, the
  // host's variant of a kind-4 text, or VT_DISPATCH (a new reference) around a context. Raises
  // "Неверный тип значения" for an unknown kind.
  void ToVariant(const TSearchObject* handle, VARIANT* result);

  // The value of a host value; type codes above 100 count as 0. One reference is taken on a
  // kind-5 value. Raises "Дата вне допустимого диапазона" for a date outside the years 100..9999.
  TSearchObject* FromHostValue(CValue* value);
  // Resets target and writes the value into it. Raises "Неверный тип значения" for an unknown kind.
  void ToHostValue(const TSearchObject* handle, CValue* target);

  // 0 for missing and kind 0; the number; a string read leniently; the day number of a date; the
  // presentation of kinds 4 and 5 read leniently.
  long double AsNumber(TSearchObject* handle);
  // The double of AsNumber for the node of Id id (a cell of an object column), read for empty
  // values, numbers, dates and strings from a flat array by Id without touching the node (a
  // string's number is read from the node on the first ask and kept); false for an Id that names
  // no node, as NodeById gives null for.
  bool NumberById(uint32_t id, double& number) {
    const uint32_t at = id - FirstId;
    if (id < FirstId || at >= NodeNumbers.size()) return false;
    number = NodeNumbers[at];
    if (IsAskMark(number)) number = AskNumber(at);
    return true;
  }
  // The characters of a string; the host's formatted text of a kind-4 value; "Context" for kind 5
  // (both cached); empty for missing and other kinds. Valid until the node is released or reset.
  std::string_view Presentation(TSearchObject* handle);
  // 0 for a null or missing handle, 1..3 for kinds 1..3, the host type code of a kind-4 value
  // (12 for a document), cached per node.
  int32_t HostTypeCode(TSearchObject* handle);
  // The host's "GetPosition" text of a document (host type 12), cached; empty for other values.
  // Raises "Не удалось получить позицию документа" when the call fails.
  std::string_view DocumentPosition(TSearchObject* handle);

  // -1, 0 or 1. Ranks: missing and empty < numbers and dates (one scale, a date as its day number;
  // a NaN equals itself and is above every number) < strings and host values (by presentation,
  // case-sensitive collation, then kind, then the saved texts of kind-4 values) < documents (by
  // position) < contexts (by node Id, stable within the process).
  int Compare(TSearchObject* a, TSearchObject* b);

  // The text form: "0"; "1:" and 16 hexadecimal digits of the double's bytes; "2:" and the
  // characters; "3:" and the decimal day number; "4:" and the saved text; "5:" and the node's Id.
  std::string FormatForm(const TSearchObject* handle);
  // The value of a text form, as a table file holds it; an empty text is the empty value. A
  // number gets RoundNumber, as every number a value is made of; a NaN or an infinity raises
  // "Ошибка чтения потока". A day outside the years 100..9999 gives the empty date; one outside
  // int32 raises "Число вне диапазона целых чисел: ...". A "5:" text that names no live context
  // node (unknown Id, malformed digits, a released node) gives the empty value; no reference is
  // taken for it. Raises "Неверный формат строки объекта" for a first character other than 0..5.
  TSearchObject* ParseForm(std::string_view text);

  // Shows the message box "Morvanix: Внутренняя ошибка № 2 (распущены не все ссылки)" once when a
  // node still holds references; returns normally.
  void CheckReleased();
  // Frees every node and forgets the empty value, then shows CheckReleased's box when a node still
  // held references; the manager is empty and usable while the box is up. Ids keep counting, so
  // an Id from before names nothing afterwards.
  void Reset();

  // The node of an Id handed out since the last Reset, or null; nothing is dereferenced for an Id
  // that names no node.
  TSearchObject* NodeById(uint32_t id) const;

  // Nodes made since creation or the last Reset (for tests and diagnostics). Their Ids run from
  // FirstNodeId() to FirstNodeId() + NodeCount() - 1, so a caller can keep something per node in
  // a flat array.
  int32_t NodeCount() const { return static_cast<int32_t>(Nodes.size()); }
  uint32_t FirstNodeId() const { return FirstId; }

 private:
  TSearchObject* FromNumber(double number);
  // Intern of len value bytes whose HashBytes is hash.
  TSearchObject* InternHashed(const uint8_t* data, int32_t len, uint32_t hash);
  TSearchObject* FromDayNumber(int32_t dayNumber);  // raises for a day out of range
  TSearchObject* FromText(uint8_t kind, std::string_view text);  // kinds 2 and 4
  TSearchObject* FromContext(CBLContext* context);  // a null context is the empty value
  TSearchObject* FindLiveContext(std::string_view digits) const;
  bool HoldsReferences() const;  // a node has RefCount != 0
  static void WarnOfHeldReferences();
  int Rank(TSearchObject* handle);  // the order class of Compare

  // The slot of the node whose key is the len bytes at data (hash their HashBytes), or the empty
  // slot where it belongs.
  uint32_t FindSlot(const uint8_t* data, int32_t len, uint32_t hash) const;
  // A new node holding a copy of the bytes, its Id the next one, entered in the slot Find gave.
  // Raises "Недостаточно памяти для списка", with nothing changed, when memory cannot be had.
  TSearchObject* AddNode(const uint8_t* data, int32_t len, uint32_t hash);

  // NodeNumbers' mark of a node whose number is asked of the node: a quiet NaN (so that a pass
  // through the x87 registers, as a double returned in the 32-bit build goes, keeps its bits) of a
  // payload no arithmetic makes. A number value of these very bits is asked of its node too,
  // which gives the same.
  static constexpr uint64_t kAskMark = 0x7ffda5c3e1d2b697;
  static bool IsAskMark(double number) {
    uint64_t bits;
    std::memcpy(&bits, &number, sizeof bits);
    return bits == kAskMark;
  }
  static double AskMark() { return std::bit_cast<double>(kAskMark); }
  // The number of a node made with the value bytes at data, for NodeNumbers.
  static double NumberOfNewNode(const uint8_t* data);
  // The number of the node at position at, asked of it; kept for a string, whose number its
  // bytes fix, so that the next ask reads the array alone.
  double AskNumber(uint32_t at);

  THashSlots Slots;                     // node positions in Nodes by the hash of their keys
  TSearchObject* Empty = nullptr;       // the cached kind-0 node, or none
  std::vector<std::unique_ptr<TSearchObject>> Nodes;  // node of Id FirstId + i, every node
  uint32_t FirstId = 1;                 // Id of Nodes[0]; Ids start at 1 and are never reused
  // The double of each node's AsNumber, by position in Nodes, or the ask mark: hosts' values and
  // contexts (whose numbers come from their presentations) and strings not asked yet.
  std::vector<double> NodeNumbers;
};

// The process-wide value manager, made on first use and kept for the whole process (never
// destroyed, so no message box can appear while the module unloads). The table engine calls
// Reset when the last table of the process is destroyed.
TManagerVal& ValueManager();

}  // namespace morvanix
