/*
 * Turns values from variants, host values, raw numbers and text forms into a kind byte plus
 * payload, and interns those bytes so that equal ones share one node. The makers all end in
 * InternHashed, which finds the node by hash or has AddNode create it; the hash slots, the node
 * vector and the number vector share one position per node and are filled and emptied together.
 * The readers go from a node back to a variant, host value, number, text or sort order, and keep
 * on the node what the host had to be asked. Context nodes are also counted: the last Release
 * empties the node but leaves it in the table, to be refilled when the same bytes come again.
 */
#include "table/value_manager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "bridge/host_value_bridge.h"
#include "platform/byte_stream.h"
#include "platform/collation.h"
#include "platform/dispatch_call.h"
#include "platform/error.h"
#include "platform/lenient_number.h"
#include "platform/little_endian.h"
#include "platform/message_box.h"
#include "platform/text_1251.h"
#include "platform/text_scan.h"
#include "platform/variant_convert.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"
#include "platform/key_hash.h"
#include "storage/string_utils.h"
#include "table/value_conversions.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;

// Kind byte included: 9 bytes for a number, 5 for a date. Intern refuses other lengths, so
// NumberOf and DayNumberOf can read the payload without checking its length.
constexpr int32_t kNumberValueSize = 1 + sizeof(double);
constexpr int32_t kDateValueSize = 1 + sizeof(int32_t);
constexpr int32_t kDocumentTypeCode = 12;

// The bytes of one value being built: on the stack when short, so that looking up an existing
// value allocates nothing more.
class TValueBytes {
 public:
  // Len counts the kind byte, so a text of 62 characters with its NUL makes exactly 64 bytes and
  // stays in Small; one of 63 goes to the heap. Small is not cleared, so the whole payload must be
  // written before the bytes are interned.
  TValueBytes(uint8_t kind, size_t payloadLen) : Len(1 + payloadLen) {
    if (Len > sizeof Small) Large = std::make_unique<uint8_t[]>(Len);
    Get()[0] = kind;
  }
  uint8_t* Get() { return Large ? Large.get() : Small; }
  uint8_t* Payload() { return Get() + 1; }
  int32_t Size() const { return static_cast<int32_t>(Len); }

 private:
  size_t Len;
  uint8_t Small[64];
  std::unique_ptr<uint8_t[]> Large;
};

// The layout of kind 5: the kind byte, then the context pointer's own bytes.
CBLContext* ContextOf(const TSearchObject* node) {
  // The pointer starts at byte 1, where it is not aligned, so it is copied out rather than read in
  // place.
  CBLContext* context = nullptr;
  std::memcpy(&context, node->Data.get() + 1, sizeof context);
  return context;
}

double NumberOf(const TSearchObject* node) { return platform::LoadDoubleLE(node->Data.get() + 1); }

int32_t DayNumberOf(const TSearchObject* node) { return platform::LoadInt32LE(node->Data.get() + 1); }

// The characters of a kind-2 or kind-4 value, without the closing NUL.
std::string_view TextOf(const TSearchObject* node) {
  // DataLen counts the kind byte and the NUL as well: "abc" is stored in 5 bytes and gives 3
  // characters. Intern lets no value of these kinds be shorter than 2 bytes, and Release leaves
  // them alone, so the length cannot go negative.
  return std::string_view(reinterpret_cast<const char*>(node->Data.get() + 1),
                          static_cast<size_t>(node->DataLen - 2));
}

// The NUL-terminated characters of a kind-2 or kind-4 value, for the host's C strings.
const char* CTextOf(const TSearchObject* node) {
  return reinterpret_cast<const char*>(node->Data.get() + 1);
}

// Ends the life of the cached texts, and with them of the views that Presentation and
// DocumentPosition returned for this node.
void ClearCaches(TSearchObject* node) {
  node->TextCache.reset();
  node->HostType = -1;
  node->PositionCache.reset();
}

int Sign(int value) { return (value > 0) - (value < 0); }

[[noreturn]] void FailKind() { throw EError("Неверный тип значения"_1251); }

}  // namespace

TManagerVal::TManagerVal() = default;

TManagerVal::~TManagerVal() {
  try {
    CheckReleased();
  } catch (...) {
    // a destructor gives up the warning rather than throw
  }
}

TSearchObject* TManagerVal::Intern(const void* bytes, int32_t len) {
  const uint8_t* data = static_cast<const uint8_t*>(bytes);
  if (len < 1) throw EError("Неверная длина значения"_1251);
  if (len == 1 && data[0] != kValueEmpty)
    throw EError("Внутренняя ошибка № 1 (длина значения =1 при типе <>0)"_1251);
  // Fixed-length kinds are read by their layout; a wrong length must never reach a reader.
  const uint8_t kind = data[0];
  // The NUL check is what lets CTextOf hand the bytes to the host as a C string, and TextOf drop
  // the last byte unseen.
  if ((kind == kValueEmpty && len != 1) || (kind == kValueNumber && len != kNumberValueSize) ||
      (kind == kValueDate && len != kDateValueSize) ||
      (kind == kValueContext && len != kContextValueSize) ||
      ((kind == kValueString || kind == kValueHost) && data[len - 1] != 0))
    throw EError("Неверная длина значения"_1251);

  // The kind byte is hashed and compared with the payload, so the number 5 and the date of day 5
  // are different nodes.
  return InternHashed(data, len, platform::HashBytes(data, static_cast<size_t>(len)));
}

// Does none of Intern's checks: the caller must pass well-formed bytes and their HashBytes.
// FromNumbers comes here directly, with hashes it worked out ahead.
TSearchObject* TManagerVal::InternHashed(const uint8_t* data, int32_t len, uint32_t hash) {
  // A table with no entries is not probed; the 0 is then a placeholder that the next statement
  // does not use, as it tests Count again.
  const uint32_t slot = Slots.Count() != 0 ? FindSlot(data, len, hash) : 0;
  TSearchObject* node = Slots.Count() != 0 && !Slots.IsEmpty(slot)
                            ? Nodes[Slots.ValueAt(slot)].get()
                            : AddNode(data, len, hash);
  // True for a released node and also for one just made, since AddNode leaves DataLen at 0; this
  // is where both become live.
  if (node->DataLen == 0) {
    // A released context node is refilled: its bytes may now stand for another object, so
    // nothing cached about the old one survives.
    ClearCaches(node);
    // Must come before AddRef, which sees a node of DataLen 0 as empty and would take no
    // reference.
    node->DataLen = len;
    node->RefCount = 0;
  }
  if (len > 1) {
    try {
      AddRef(node);
    } catch (...) {
      // Without this the node would stay live with no host reference behind it. With DataLen back
      // at 0 it reads as missing, and the next Intern of the same bytes tries again.
      if (node->Kind() == kValueContext && node->RefCount == 0)  // the host refused the first one
        node->DataLen = 0;
      throw;
    }
  }
  return node;
}

void TManagerVal::AddRef(TSearchObject* handle) {
  if (handle == nullptr || handle == Empty || handle->Kind() != kValueContext) return;
  // The host is asked only on the step from 0 to 1, so three AddRefs cost one host reference. The
  // count goes up after the call, so a host failure leaves it at 0.
  if (handle->RefCount == 0) HostContextIncrRef(ContextOf(handle));
  ++handle->RefCount;
}

void TManagerVal::Release(TSearchObject* handle) {
  if (handle == nullptr || handle == Empty || handle->Kind() != kValueContext) return;
  // Gives back one of several references without the host: a count of 3 becomes 2 and the value
  // stays live.
  if (handle->RefCount > 1) {
    --handle->RefCount;
    return;
  }
  CBLContext* context = ContextOf(handle);  // read while the value is live
  handle->RefCount = 0;
  handle->DataLen = 0;  // the bytes stay as the node's key
  ClearCaches(handle);
  // Comes last, when the node already reads as missing, so nothing that happens in the host's call
  // can meet a half-released node.
  HostContextDecrRef(context);
}

// Compares KeyLen and not DataLen, so that a released context node is still found and reused
// instead of getting a twin. The lengths are compared first, which keeps memcmp inside the node's
// bytes.
uint32_t TManagerVal::FindSlot(const uint8_t* data, int32_t len, uint32_t hash) const {
  return Slots.Find(hash, [&](uint32_t at) {
    const TSearchObject& node = *Nodes[at];
    return node.KeyLen == len && std::memcmp(node.Data.get(), data, static_cast<size_t>(len)) == 0;
  });
}

// Does everything that can fail first, so that a failure leaves nodes, numbers and slots in step.
// The node is returned with DataLen 0, for InternHashed to bring to life.
TSearchObject* TManagerVal::AddNode(const uint8_t* data, int32_t len, uint32_t hash) {
  // The size is the position the new node will get, and a slot must be able to hold it; a position
  // equal to kMaxSlotValue still fits.
  if (Nodes.size() > THashSlots::kMaxSlotValue) RaiseListOutOfMemory();
  std::unique_ptr<TSearchObject> node(new (std::nothrow) TSearchObject);
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[static_cast<size_t>(len)]);
  if (!node || !bytes) RaiseListOutOfMemory();
  // Both vectors are tested because a failure of the second reserve leaves only Nodes grown.
  // Growing by half plus 16 asks for room for 16 nodes, then 40, then 76, so copying stays rare;
  // with room in both, neither push_back below can throw.
  if (Nodes.size() == Nodes.capacity() || NodeNumbers.size() == NodeNumbers.capacity()) {
    try {
      Nodes.reserve(Nodes.size() + Nodes.size() / 2 + 16);
      NodeNumbers.reserve(Nodes.capacity());
    } catch (const std::bad_alloc&) {
      RaiseListOutOfMemory();
    }
  }
  // Growing the table places its entries anew by hash; the stored KeyHash spares hashing every
  // node's bytes again.
  Slots.ReserveDense([this](uint32_t at) { return Nodes[at]->KeyHash; });
  // Nothing below can fail.
  std::memcpy(bytes.get(), data, static_cast<size_t>(len));
  node->Data = std::move(bytes);
  node->KeyLen = len;
  node->KeyHash = hash;
  // Keeps Id and position a plain subtraction apart: with FirstId 1, the node at position 4 has Id
  // 5. NodeById and NumberById rest on this.
  node->Id = FirstId + static_cast<uint32_t>(Nodes.size());
  // The slot is looked for again because making room may have moved the entries since InternHashed
  // searched. Nodes.size() is the new node's position only until the push_back below.
  Slots.Fill(FindSlot(data, len, hash), hash, static_cast<uint32_t>(Nodes.size()));
  Nodes.push_back(std::move(node));
  NodeNumbers.push_back(NumberOfNewNode(data));
  return Nodes.back().get();
}

double TManagerVal::NumberOfNewNode(const uint8_t* data) {
  switch (data[0]) {
    case kValueEmpty: return 0.0;
    case kValueNumber: return platform::LoadDoubleLE(data + 1);
    case kValueDate: return platform::LoadInt32LE(data + 1);
    default: return AskMark();  // read from the node when asked
  }
}

double TManagerVal::AskNumber(uint32_t at) {
  TSearchObject* node = Nodes[at].get();
  const auto number = static_cast<double>(AsNumber(node));
  // A context must keep its mark, because its number depends on its state: read from the
  // presentation while live, 0 once released.
  if (node->Kind() == kValueString) NodeNumbers[at] = number;
  return number;
}

TSearchObject* TManagerVal::EmptyValue() {
  if (Empty == nullptr) {
    const uint8_t kind = kValueEmpty;
    // Reset clears the pointer together with the node it names, so the next call after a Reset
    // interns the value afresh.
    Empty = Intern(&kind, 1);
  }
  return Empty;
}

// Interns the double's bits as given, so callers round first and numbers that round alike share a
// node. A VT_I4 is whole and comes unrounded.
TSearchObject* TManagerVal::FromNumber(double number) {
  TValueBytes bytes(kValueNumber, sizeof number);
  platform::StoreDoubleLE(bytes.Payload(), number);
  return Intern(bytes.Get(), bytes.Size());
}

void TManagerVal::FromNumbers(const double* numbers, size_t count, TSearchObject** nodes) {
  // Each number's look-up reads a slot, the node's place in Nodes, the node, and its bytes, each
  // found through the one before. So, this many numbers ahead of the one interned, each of them
  // is fetched in turn, by which time the one before has come.
  constexpr size_t kSlotAhead = 16, kPlaceAhead = 12, kNodeAhead = 8, kBytesAhead = 4;
  // Must be larger than kSlotAhead: while number i is interned, the keys of i to i + 16 are in
  // use, 17 of the 32. Number 40 reuses the entry of number 8, long finished.
  constexpr size_t kRing = 32;  // the value bytes and hashes of the numbers under way
  struct TKey {
    uint8_t Bytes[kNumberValueSize];
    uint32_t Hash;
  };
  TKey keys[kRing];
  auto prepare = [&](size_t i) {
    TKey& key = keys[i % kRing];
    key.Bytes[0] = kValueNumber;
    // These bytes must match what FromNumber builds after RoundNumber, or the same number would
    // get two nodes.
    platform::StoreDoubleLE(key.Bytes + 1, RoundNumber(numbers[i]));
    key.Hash = platform::HashBytes(key.Bytes, sizeof key.Bytes);
    // The ring keeps the hash and no slot number, since interning an earlier number may grow the
    // table and move the slots.
    Slots.Prefetch(key.Hash);
  };
  // Follows the first node on i's probe path whose tag matches (most likely its own) as far as
  // step: 0 its place in Nodes, 1 the node, 2 its bytes.
  auto fetch = [&](size_t i, int step) {
    // Near the end of the array i runs past count, where no key was prepared. Within it the key is
    // ready, as each fetch distance is shorter than kSlotAhead.
    if (i >= count || Slots.Count() == 0) return;
    // Returning true ends the search at the first candidate without comparing bytes. A wrong
    // candidate costs only a useless fetch, because InternHashed does the real comparison.
    Slots.Find(keys[i % kRing].Hash, [&](uint32_t at) {
      if (step == 0) __builtin_prefetch(&Nodes[at]);
      if (step == 1) __builtin_prefetch(Nodes[at].get());
      if (step == 2) __builtin_prefetch(Nodes[at]->Data.get());
      return true;
    });
  };
  // Fills the ring for the first 16 numbers; each turn below then adds one. With 20 numbers, 0 to
  // 15 are prepared here and 16 to 19 in turns 0 to 3.
  for (size_t i = 0; i < std::min(count, kSlotAhead); ++i) prepare(i);
  for (size_t i = 0; i < count; ++i) {
    if (i + kSlotAhead < count) prepare(i + kSlotAhead);
    fetch(i + kPlaceAhead, 0);
    fetch(i + kNodeAhead, 1);
    fetch(i + kBytesAhead, 2);
    const TKey& key = keys[i % kRing];
    nodes[i] = InternHashed(key.Bytes, sizeof key.Bytes, key.Hash);
  }
}

TSearchObject* TManagerVal::FromDayNumber(int32_t dayNumber) {
  TValueBytes bytes(kValueDate, sizeof dayNumber);
  platform::StoreInt32LE(bytes.Payload(), CheckedDayNumber(dayNumber));
  return Intern(bytes.Get(), bytes.Size());
}

TSearchObject* TManagerVal::FromText(uint8_t kind, std::string_view text) {
  TValueBytes bytes(kind, text.size() + 1);
  // An empty view may have a null data pointer, which memcpy must not be given even for no bytes.
  // An empty text becomes the 2-byte value of kind and NUL, distinct from the empty value.
  if (!text.empty()) std::memcpy(bytes.Payload(), text.data(), text.size());
  bytes.Payload()[text.size()] = 0;
  return Intern(bytes.Get(), bytes.Size());
}

TSearchObject* TManagerVal::FromContext(CBLContext* context) {
  if (context == nullptr) return EmptyValue();  // a null context is no object to hold
  // The key is the address, so a context that later appears at the address of a released one
  // refills the same node and gets its Id.
  TValueBytes bytes(kValueContext, sizeof context);
  std::memcpy(bytes.Payload(), &context, sizeof context);
  return Intern(bytes.Get(), bytes.Size());
}

TSearchObject* TManagerVal::FromVariant(const VARIANT& value) {
  switch (value.vt) {
    case VT_EMPTY: return EmptyValue();
    case VT_I4: return FromNumber(static_cast<double>(value.lVal));
    case VT_R8: return FromNumber(RoundNumber(value.dblVal));
    case VT_DATE: return FromDayNumber(DateToDayNumber(value.date));
    case VT_BSTR: return FromText(kValueString, platform::BstrToText(value.bstrVal));
    case VT_DISPATCH: {
      IDispatch* object = value.pdispVal;
      // From 100 up the object is kept by identity, and two contexts are two values however alike.
      // Below that only the saved text is kept, so objects with the same text share a node.
      if (HostObjectTypeCode(object) >= 100) return FromContext(HostObjectContext(object));
      return FromText(kValueHost, HostObjectSave(object));
    }
    default: throw EError("Неверный тип Variant"_1251);
  }
}

void TManagerVal::ToVariant(const TSearchObject* handle, VARIANT* result) {
  // Reads the old content in order to free it, so result must be initialised before the call.
  VariantClear(result);
  if (handle == nullptr) return;
  switch (handle->Kind()) {
    case kValueEmpty: return;
    case kValueNumber:
      result->vt = VT_R8;
      result->dblVal = NumberOf(handle);
      return;
    case kValueString:
      // The pointer is stored before the type: should the conversion raise, result is still
      // VT_EMPTY and not a VT_BSTR without a string. The context case keeps the same order.
      result->bstrVal = platform::TextToBstr(TextOf(handle));
      result->vt = VT_BSTR;
      return;
    case kValueDate:
      result->vt = VT_DATE;
      result->date = DayNumberToDate(DayNumberOf(handle));
      return;
    case kValueHost: HostTextToVariant(CTextOf(handle), result); return;
    case kValueContext:
      result->pdispVal = HostObjectWrap(ContextOf(handle));
      result->vt = VT_DISPATCH;
      return;
    default: FailKind();
  }
}

TSearchObject* TManagerVal::FromHostValue(CValue* value) {
  uint16_t type = HostValueTypeCode(value);
  if (type > 100) type = 0;
  switch (type) {
    case 0: return EmptyValue();
    case 1: return FromNumber(RoundNumber(HostValueGetNumber(value)));
    case 2: {
      const char* text = HostValueGetText(value);
      // A string_view cannot be made from a null pointer, so a null text is taken as the empty
      // string.
      return FromText(kValueString, text != nullptr ? text : "");
    }
    case 3: return FromDayNumber(HostValueGetDate(value));
    case 100: return FromContext(HostValueGetObject(value));
    // Codes 4 to 99 end here, the document code among them, and are kept as the host's saved text.
    default: return FromText(kValueHost, HostValueSave(value));
  }
}

void TManagerVal::ToHostValue(const TSearchObject* handle, CValue* target) {
  HostValueReset(target);
  if (handle == nullptr) return;
  switch (handle->Kind()) {
    case kValueEmpty: return;
    case kValueNumber: HostValueSetNumber(target, NumberOf(handle)); return;
    case kValueString: HostValueSetText(target, CTextOf(handle)); return;
    case kValueDate: HostValueSetDate(target, DayNumberOf(handle)); return;
    case kValueHost: HostValueLoad(target, CTextOf(handle)); return;
    case kValueContext: HostValueSetObject(target, ContextOf(handle)); return;
    default: FailKind();
  }
}

// Takes a handle it may change, since asking for the presentation can fill the node's caches. A
// released node has the empty kind and falls to the default, 0.
long double TManagerVal::AsNumber(TSearchObject* handle) {
  if (handle == nullptr) return 0.0L;
  switch (handle->Kind()) {
    case kValueNumber: return NumberOf(handle);
    case kValueString: return platform::ReadLenientNumber(TextOf(handle));
    case kValueDate: return DayNumberOf(handle);
    case kValueHost:
    case kValueContext: return platform::ReadLenientNumber(Presentation(handle));
    default: return 0.0L;
  }
}

std::string_view TManagerVal::Presentation(TSearchObject* handle) {
  if (handle == nullptr || !handle->IsLive()) return {};
  if (handle->TextCache) return *handle->TextCache;
  switch (handle->Kind()) {
    case kValueString: return TextOf(handle);
    case kValueHost: {
      TScratchValueUse scratch;
      HostValueLoad(scratch.Get(), CTextOf(handle));
      // The text is stored on the node because the caller gets only a view. If the host fails, the
      // cache stays unset and the next call asks again.
      handle->TextCache = HostValueFormat(scratch.Get());
      return *handle->TextCache;
    }
    case kValueContext:
      handle->TextCache = "Context";
      return *handle->TextCache;
    default: return {};
  }
}

int32_t TManagerVal::HostTypeCode(TSearchObject* handle) {
  if (handle == nullptr || !handle->IsLive()) return 0;
  if (handle->HostType == -1) {
    const uint8_t kind = handle->Kind();
    if (kind <= kValueDate) {
      handle->HostType = kind;  // what the host would answer for these, without asking it
    } else {
      TScratchValueUse scratch;
      // Kinds 4 and 5 are loaded into a scratch host value just to read its type; the result is
      // kept, so Rank can ask at each comparison of a sort.
      ToHostValue(handle, scratch.Get());
      handle->HostType = HostValueTypeCode(scratch.Get());
    }
  }
  return handle->HostType;
}

std::string_view TManagerVal::DocumentPosition(TSearchObject* handle) {
  if (HostTypeCode(handle) != kDocumentTypeCode) return {};
  if (handle->PositionCache) return *handle->PositionCache;
  platform::TVariant document;
  ToVariant(handle, document.Out());
  platform::TVariant position;
  // The type and the null pointer are tested before the call that uses the pointer. A failure
  // raises before the cache is set, so a later call asks anew.
  if (document.Type() != VT_DISPATCH || document.Get().pdispVal == nullptr ||
      FAILED(platform::InvokeByName(document.Get().pdispVal, "GetPosition", DISPATCH_METHOD,
                                    nullptr, 0, position.Out())))
    throw EError("Не удалось получить позицию документа"_1251);
  handle->PositionCache = platform::VariantToText(position.Get());
  return *handle->PositionCache;
}

// Compare looks at content only within one rank, so a string and a host value that is not a
// document share rank 2 and are ordered by text. The first call for a kind-4 value may go to the
// host.
int TManagerVal::Rank(TSearchObject* handle) {
  if (handle == nullptr) return 0;
  switch (handle->Kind()) {
    case kValueEmpty: return 0;
    case kValueNumber:
    case kValueDate: return 1;
    case kValueHost: return HostTypeCode(handle) == kDocumentTypeCode ? 3 : 2;
    case kValueContext: return 4;
    default: return 2;
  }
}

int TManagerVal::Compare(TSearchObject* a, TSearchObject* b) {
  // One node is one value, so this answers for equal values without reading text or asking the
  // host.
  if (a == b) return 0;
  const int rankA = Rank(a);
  const int rankB = Rank(b);
  if (rankA != rankB) return rankA < rankB ? -1 : 1;
  switch (rankA) {
    // Null, the empty value and released contexts are equal here, though their handles differ.
    case 0: return 0;
    case 1: {
      const long double x = AsNumber(a);
      const long double y = AsNumber(b);
      // A NaN has one place: equal to itself, above every number.
      if (std::isnan(x) || std::isnan(y)) return std::isnan(x) - std::isnan(y);
      // A number and a date can be equal without being one node: the number 3 and the date of day
      // 3 give 0.
      return (x > y) - (x < y);
    }
    case 2: {
      int order = Sign(platform::CompareTextCase(Presentation(a), Presentation(b)));
      if (order != 0) return order;
      // On equal presentations a string (2) goes before a host value (4). Two strings stop here;
      // two host values go on to their saved texts, so different nodes that look alike still get a
      // fixed order.
      order = Sign(static_cast<int>(a->Kind()) - static_cast<int>(b->Kind()));
      if (order != 0 || a->Kind() != kValueHost) return order;
      return Sign(platform::CompareTextCase(TextOf(a), TextOf(b)));
    }
    case 3: return Sign(platform::CompareTextCase(DocumentPosition(a), DocumentPosition(b)));
    default: return (a->Id > b->Id) - (a->Id < b->Id);  // contexts: by node identity, stable
  }
}

std::string TManagerVal::FormatForm(const TSearchObject* handle) {
  if (handle == nullptr) return "0";
  switch (handle->Kind()) {
    case kValueEmpty: return "0";
    // Writes the stored bytes and not decimal digits, so no precision is lost on the way through
    // text.
    case kValueNumber: return "1:" + BytesToHex(handle->Data.get() + 1, sizeof(double));
    case kValueString: return "2:" + std::string(TextOf(handle));
    case kValueDate: return "3:" + std::to_string(DayNumberOf(handle));
    case kValueHost: return "4:" + std::string(TextOf(handle));
    case kValueContext: return "5:" + std::to_string(handle->Id);
    default: FailKind();
  }
}

TSearchObject* TManagerVal::ParseForm(std::string_view text) {
  if (text.empty()) return EmptyValue();
  // Everything after the two-character prefix is payload, colons included. A bare "2:" gives an
  // empty payload and so the empty string.
  const std::string_view payload = text.size() > 2 ? text.substr(2) : std::string_view();
  switch (text[0]) {
    case '0': return EmptyValue();
    case '1': {
      uint8_t raw[sizeof(double)];
      HexToBytes(payload, raw, sizeof raw);
      const double number = platform::LoadDoubleLE(raw);
      if (!std::isfinite(number)) platform::RaiseStreamRead();
      return FromNumber(RoundNumber(number));
    }
    case '2': return FromText(kValueString, payload);
    case '3': {
      const int32_t dayNumber = platform::IntegerFromText(payload);
      return FromDayNumber(IsDayNumberInRange(dayNumber) ? dayNumber : 0);
    }
    case '4': return FromText(kValueHost, payload);
    case '5': {
      TSearchObject* node = FindLiveContext(payload);
      return node != nullptr ? node : EmptyValue();
    }
    default: throw EError("Неверный формат строки объекта"_1251);
  }
}

TSearchObject* TManagerVal::FindLiveContext(std::string_view digits) const {
  // The largest 32-bit Id, 4294967295, has ten digits. With at most ten, id stays below 10^10 and
  // cannot overflow its 64 bits before the range test.
  if (digits.empty() || digits.size() > 10) return nullptr;
  uint64_t id = 0;
  for (char c : digits) {
    if (!platform::IsDigit(c)) return nullptr;
    id = id * 10 + static_cast<uint64_t>(c - '0');
  }
  if (id > UINT32_MAX) return nullptr;
  TSearchObject* node = NodeById(static_cast<uint32_t>(id));
  // Kind reads a released node as empty, so this one test turns away released contexts as well as
  // other kinds.
  return node != nullptr && node->Kind() == kValueContext ? node : nullptr;
}

TSearchObject* TManagerVal::NodeById(uint32_t id) const {
  // The first test keeps the subtraction from wrapping. With FirstId 11 and 5 nodes, Ids 11 to 15
  // pass, and 16 gives position 5 and null.
  if (id < FirstId || id - FirstId >= Nodes.size()) return nullptr;
  return Nodes[static_cast<size_t>(id - FirstId)].get();
}

bool TManagerVal::HoldsReferences() const {
  return std::any_of(Nodes.begin(), Nodes.end(),
                     [](const auto& node) { return node->RefCount != 0; });
}

void TManagerVal::WarnOfHeldReferences() {
  platform::ShowMessageBox("Morvanix: Внутренняя ошибка № 2 (распущены не все ссылки)"_1251,
                           "Morvanix");
}

void TManagerVal::CheckReleased() {
  if (HoldsReferences()) WarnOfHeldReferences();
}

void TManagerVal::Reset() {
  // The nodes go before the warning shows: the box is modal, and host code run by its message
  // loop may use the manager again; it must find it empty, and what it makes must stay.
  const bool held = HoldsReferences();
  Slots.Clear();
  // Must run before Nodes is cleared, as it needs the old count: FirstId 1 with 3 nodes becomes 4,
  // and Ids 1 to 3 then name nothing.
  FirstId += static_cast<uint32_t>(Nodes.size());
  Nodes.clear();
  NodeNumbers.clear();
  Empty = nullptr;
  if (held) WarnOfHeldReferences();
}

TManagerVal& ValueManager() {
  static TManagerVal* manager = new TManagerVal();  // lives for the process, never destroyed
  return *manager;
}

}  // namespace morvanix
