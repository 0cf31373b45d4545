// The substitute host's value library, through its exports only: the text form of every kind of
// value, the host's reference form and its rewritten shape, value tables, export contexts and
// variants, numbers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/host_library_abi.h"
#include "export_object.h"
#include "host_collections.h"
#include "host_session.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"
#include "support/table_session.h"
#include "value_library_binding.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;
using testing::AutomationWord;

// Host objects and values are built by helper functions, and every library call goes through the
// table of functions this returns. An object enters a value by way of its context, which is read
// straight out of the object's memory and assigned with CValue_AssignContext. From there a value
// is saved to text and loaded back, formatted or turned into a variant, and the result is compared
// by type and content, or by context pointer for objects. Memory handed to the library is
// allocated with the C runtime, constructed in place and released in the reverse order.
const TValueLibrary& Lib() { return ValueLibrary(); }

// Copies the context pointer stored at a fixed offset inside the object, so it works just for
// objects with the host's export layout. No reference is taken: the caller must keep the object,
// or something else that holds the context, alive while using the result.
CBLContext* ContextOfObject(IDispatch* object) {
  CBLContext* context = nullptr;
  std::memcpy(&context, reinterpret_cast<unsigned char*>(object) + hostlib::kExportContextOffset,
              sizeof(context));
  return context;
}


// A host string of the C runtime heap with room for `room` characters.
struct THostString {
  // Header and characters share one block. calloc zeroes it, so the text starts as an empty
  // terminated string, and the extra byte keeps the terminator outside the room. The third header
  // field records that room, which tells the library when the text no longer fits.
  explicit THostString(int32_t room) {
    auto* block = static_cast<unsigned char*>(std::calloc(1, hostlib::kStringHeaderSize + room + 1));
    const int32_t header[3] = {1, 0, room};
    std::memcpy(block, header, sizeof(header));
    // The library sees just the address of the characters; the header is found by stepping back
    // from it.
    Text.Characters = reinterpret_cast<char*>(block + hostlib::kStringHeaderSize);
  }
  // The start of the block is worked out from the current Characters and not from a pointer saved
  // in the constructor, because a save may have moved the text to a larger block. The new block
  // must come from the same heap and have the same header size.
  ~THostString() { std::free(Text.Characters - hostlib::kStringHeaderSize); }
  int32_t Header(std::size_t offset) const {
    int32_t field;
    std::memcpy(&field, Text.Characters - hostlib::kStringHeaderSize + offset, sizeof(field));
    return field;
  }
  CString Text{};
};

struct TValueCase {
  const char* Name;
  void (*Fill)(CValue* value);
};

// The type check comes first because the accessors below depend on the type; when it fails, it
// leaves this function but not the caller. Objects compare by context pointer, so an equal copy of
// an object would not pass as the same value.
void ExpectSameValue(const CValue* a, const CValue* b) {
  ASSERT_EQ(HostValueType(a), HostValueType(b));
  switch (HostValueType(a)) {
    case hostlib::kTypeNumber: EXPECT_EQ(HostValueNumber(a), HostValueNumber(b)); break;
    case hostlib::kTypeString: EXPECT_EQ(HostValueText(a), HostValueText(b)); break;
    case hostlib::kTypeDate: EXPECT_EQ(HostValueDate(a), HostValueDate(b)); break;
    default: EXPECT_EQ(Lib().CValue_GetContext(a), Lib().CValue_GetContext(b)); break;
  }
}

class ValueLibrary : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test calls through an incomplete
  // function table.
  void SetUp() override { ASSERT_TRUE(Lib().Complete()); }
  // As a fixture member the session is created before the body's objects and values and destroyed
  // after them.
  THostSession Host;
};

TEST_F(ValueLibrary, EveryKindOfValueLoadsBackFromItsTextForm) {
  THostObject list = THostObject::Adopt(MakeValueList());
  THostObject catalog = THostObject::Adopt(MakeCatalogItem("Товары"_1251, "Стол"_1251));
  THostObject document = THostObject::Adopt(MakeDocument("Счет"_1251, "20240101000001"));
  THostObject enumeration = THostObject::Adopt(MakeEnumerationValue("Виды"_1251, 2, "Второй"_1251));
  // These are plain pointers without references; the four variables above keep the objects alive
  // through the loop at the end.
  std::vector<IDispatch*> objects = {list.Dispatch(), catalog.Dispatch(), document.Dispatch(),
                                     enumeration.Dispatch()};
  // Quotes, control characters and the form's own delimiters must survive the trip. The explicit
  // length 9 covers the bytes of the third text without its terminator.
  std::vector<std::string> texts = {"", "a\"b\"\"c", std::string("\xFF\x01\n\r\t{},\"", 9),
                                    std::string("Строка с пробелами"_1251)};
  // Numbers are compared exactly, so the text form has to keep full double precision, even for
  // 5e-324, the smallest positive double.
  std::vector<double> numbers = {0.0, -1.5, 0.1, 1e300, -123456789.123456789, 5e-324};
  // Day 0 is the empty date; 2451545 is 01.01.2000 and 2415019 is 30.12.1899, the zero day of
  // automation dates.
  std::vector<int32_t> days = {0, 1, 2451545, 2415019};

  THostValue value = NewHostValue();
  THostValue loaded = NewHostValue();
  // Collects 19 forms: one empty, six numbers, four strings, four dates and four objects.
  // Comparing them pairwise at the end catches an assignment that did nothing, which the round
  // trip alone would miss because both sides would still agree.
  std::vector<std::string> forms;
  auto check = [&](const std::string& what) {
    SCOPED_TRACE(what);
    std::string form = SaveHostValue(value.Get());
    ASSERT_FALSE(form.empty());
    // A load that reports success without writing would leave this text behind and fail the
    // comparison.
    Lib().CValue_AssignText(loaded.Get(), "something else");
    ASSERT_EQ(Lib().CValue_LoadFromString(loaded.Get(), form.c_str(), 0), 1) << form;
    ExpectSameValue(value.Get(), loaded.Get());
    forms.push_back(form);
  };
  Lib().CValue_Reset(value.Get());
  check("empty");
  for (double number : numbers) {
    THostValue numeric = NewHostValue();
    // Gives the value a different number first; if the numeric assignment below had no effect, the
    // forms would repeat the one for 7.
    Lib().CValue_AssignLong(value.Get(), 7);
    void* block = std::malloc(hostlib::kNumericBlockSize);
    CNumeric* n = Lib().CNumeric_Construct(static_cast<CNumeric*>(block));
    Lib().CNumeric_AssignDouble(n, number);
    Lib().CValue_AssignNumeric(value.Get(), n);
    // The number is destroyed before the value is checked, so the value must hold its own copy.
    Lib().CNumeric_Destruct(n);
    std::free(block);
    check("number " + std::to_string(number));
  }
  for (const std::string& text : texts) {
    Lib().CValue_AssignText(value.Get(), text.c_str());
    check("string " + text);
  }
  for (int32_t day : days) {
    Lib().CValue_AssignDate(value.Get(), day);
    check("date " + std::to_string(day));
  }
  for (IDispatch* object : objects) {
    ASSERT_EQ(Lib().CValue_AssignContext(value.Get(), ContextOfObject(object)), 1);
    check("object");
    // The comparison inside check only shows that both values agree; this ties the loaded one to
    // the very object that was assigned.
    EXPECT_EQ(Lib().CValue_GetContext(loaded.Get()), ContextOfObject(object));
  }
  // Distinct values have distinct forms.
  for (std::size_t i = 0; i < forms.size(); ++i)
    for (std::size_t j = i + 1; j < forms.size(); ++j) EXPECT_NE(forms[i], forms[j]);
}

// The code is read twice, from the context's type object and from a value holding the context, and
// both must agree. A value list and a value table share code 100, so the code alone does not tell
// them apart.
TEST_F(ValueLibrary, ObjectValuesKeepTheCodeOfTheirKind) {
  struct Case {
    IDispatch* Object;
    uint16_t Code;
  };
  THostObject list = THostObject::Adopt(MakeValueList());
  THostObject table = THostObject::Adopt(MakeValueTable());
  THostObject catalog = THostObject::Adopt(MakeCatalogItem("Товары"_1251, "Стол"_1251));
  THostObject document = THostObject::Adopt(MakeDocument("Счет"_1251, "1"));
  THostObject enumeration = THostObject::Adopt(MakeEnumerationValue("Виды"_1251, 1, "Первый"_1251));
  const Case cases[] = {{list.Dispatch(), 100},     {table.Dispatch(), 100},
                        {catalog.Dispatch(), 11},   {document.Dispatch(), 12},
                        {enumeration.Dispatch(), 10}};
  THostValue value = NewHostValue();
  for (const Case& c : cases) {
    CBLContext* context = ContextOfObject(c.Object);
    const CType* type = context->Operations->GetType(context);
    uint16_t typeCode;
    std::memcpy(&typeCode, reinterpret_cast<const unsigned char*>(type) + hostlib::kTypeCodeOffset,
                sizeof(typeCode));
    EXPECT_EQ(typeCode, c.Code);
    Lib().CValue_AssignContext(value.Get(), context);
    EXPECT_EQ(HostValueType(value.Get()), c.Code);
  }
  // An enumeration value has no own value; a catalog item's own value stands for the item.
  CBLContext* enumContext = ContextOfObject(enumeration.Dispatch());
  // The loop leaves the enumeration's context in the value, so finding the catalog's context there
  // afterwards shows that the second GetValue call wrote its result.
  EXPECT_EQ(enumContext->Operations->GetValue(enumContext, value.Get()), 0);
  CBLContext* catalogContext = ContextOfObject(catalog.Dispatch());
  ASSERT_EQ(catalogContext->Operations->GetValue(catalogContext, value.Get()), 1);
  EXPECT_EQ(Lib().CValue_GetContext(value.Get()), catalogContext);
}

TEST_F(ValueLibrary, ReferenceFormsHaveTheHostShapeAndLoadInBothShapes) {
  struct Case {
    THostObject Object;
    char Letter;
    std::string Kind;
  };
  std::vector<Case> cases;
  cases.push_back({THostObject::Adopt(MakeCatalogItem("Товары"_1251, "Стол"_1251)), 'B', std::string("Товары"_1251)});
  cases.push_back({THostObject::Adopt(MakeDocument("Счет"_1251, "1")), 'O', std::string("Счет"_1251)});
  cases.push_back({THostObject::Adopt(MakeEnumerationValue("Виды"_1251, 1, "Первый"_1251)), 'E',
                   std::string("Виды"_1251)});
  THostValue value = NewHostValue();
  for (const Case& c : cases) {
    CBLContext* context = ContextOfObject(c.Object.Dispatch());
    ASSERT_EQ(Lib().CValue_AssignContext(value.Get(), context), 1);
    std::string form = SaveHostValue(value.Get());
    // Builds the seven-field shape up to the opening quote of the last field, for example
    // {"B","0","0","0","0","0"," for a catalog item.
    std::string prefix = std::string("{\"") + c.Letter + "\",\"0\",\"0\",\"0\",\"0\",\"0\",\"";
    ASSERT_EQ(form.substr(0, prefix.size()), prefix) << form;
    ASSERT_GE(form.size(), 15u);
    // Position 14 is the third "0" field, the place where the rewritten shape puts the identity.
    EXPECT_EQ(form[14], '0');
    std::string last = form.substr(prefix.size());
    // The last field is the identity, possibly padded with blanks, then one blank and the kind.
    // For "   7 Товары" digits is 3 and space is 4, which gives the identity "7". A field of
    // blanks alone leaves space at npos and stops at the assertion below.
    std::size_t digits = last.find_first_not_of(' ');
    std::size_t space = last.find(' ', digits);
    ASSERT_NE(space, std::string::npos);
    std::string identity = last.substr(digits, space - digits);
    EXPECT_EQ(last.substr(space), " " + c.Kind + "\"}");
    // Moves the identity from the last field to the fourth and leaves a blank before the kind.
    // Both shapes have seven fields, so a reader has to look at where the identity stands and not
    // at the field count.
    std::string rewritten = std::string("{\"") + c.Letter + "\",\"0\",\"0\",\"" + identity +
                            "\",\"0\",\"0\",\" " + c.Kind + "\"}";
    for (const std::string& text : {form, rewritten}) {
      THostValue loaded = NewHostValue();
      ASSERT_EQ(Lib().CValue_LoadFromString(loaded.Get(), text.c_str(), 0), 1) << text;
      EXPECT_EQ(Lib().CValue_GetContext(loaded.Get()), context);
    }
  }
}

TEST_F(ValueLibrary, TextThatIsNoFormLoadsAsAFailureAndLeavesTheValueEmpty) {
  std::string deadForm;
  {
    // The item and the value holding it end with this block, so the saved form names an object
    // that no longer exists and must not load.
    THostObject catalog = THostObject::Adopt(MakeCatalogItem("Товары"_1251, "Стол"_1251));
    THostValue value = NewHostValue();
    Lib().CValue_AssignContext(value.Get(), ContextOfObject(catalog.Dispatch()));
    deadForm = SaveHostValue(value.Get());
  }
  THostObject list = THostObject::Adopt(MakeValueList());
  THostValue held = NewHostValue();
  Lib().CValue_AssignContext(held.Get(), ContextOfObject(list.Dispatch()));
  std::string listForm = SaveHostValue(held.Get());
  // Skips the six characters before the list's identity and the two after it: {"C","12"} gives 12,
  // and the result ends in "12 Товары"}. The list is still alive, so the refusal comes from the
  // wrong kind and not from a missing object.
  std::string listAsCatalog = "{\"B\",\"0\",\"0\",\"0\",\"0\",\"0\",\"" +
                              listForm.substr(6, listForm.size() - 8) + std::string(" Товары\"}"_1251);
  // Among these are a good number form followed by a blank, an unclosed string, a negative day, an
  // unknown letter and an identity above the signed 32-bit range. A form has to match as a whole.
  const std::string cases[] = {"", "text", "{}", "{\"N\",\"x\"}", "{\"N\",\"1\"} ", "{\"S\",\"a}",
                               "{\"D\",\"-1\"}", "{\"Q\",\"1\"}", "{\"C\",\"4000000000\"}",
                               deadForm, listAsCatalog};
  for (const std::string& text : cases) {
    THostValue value = NewHostValue();
    // Starts from a text so that the check for an empty value proves a failed load clears what was
    // there.
    Lib().CValue_AssignText(value.Get(), "before");
    EXPECT_EQ(Lib().CValue_LoadFromString(value.Get(), text.c_str(), 0), 0) << text;
    EXPECT_EQ(HostValueType(value.Get()), hostlib::kTypeEmpty) << text;
  }
}

TEST_F(ValueLibrary, SavingGrowsAHostStringThatIsTooSmall) {
  THostValue value = NewHostValue();
  std::string text(3000, 'x');
  Lib().CValue_AssignText(value.Get(), text.c_str());
  // Room for 4 characters against a result of 3008, the 3000 of the text and 8 of punctuation,
  // forces a new block. Text.Characters is therefore read only after the save, and the header
  // checks apply to the new block.
  THostString target(4);
  ASSERT_EQ(Lib().CValue_FastSaveToString(value.Get(), &target.Text), 1);
  std::string saved = target.Text.Characters;
  EXPECT_EQ(saved, "{\"S\",\"" + text + "\"}");
  EXPECT_EQ(target.Header(hostlib::kStringLengthOffset), static_cast<int32_t>(saved.size()));
  EXPECT_GE(target.Header(hostlib::kStringAllocatedOffset), static_cast<int32_t>(saved.size()));
}

TEST_F(ValueLibrary, PresentationOfEachKind) {
  THostObject catalog = THostObject::Adopt(MakeCatalogItem("Товары"_1251, "Стол"_1251));
  THostValue value = NewHostValue();
  struct Case {
    // Plain function pointers cannot capture, so the catalog's context is passed to every case and
    // the ones that need no object ignore it.
    void (*Fill)(CValue*, CBLContext*);
    std::string Text;
  };
  const Case cases[] = {
      {[](CValue* v, CBLContext*) { Lib().CValue_Reset(v); }, ""},
      {[](CValue* v, CBLContext*) { Lib().CValue_AssignLong(v, -42); }, "-42"},
      {[](CValue* v, CBLContext*) { Lib().CValue_AssignText(v, std::string("Текст"_1251).c_str()); },
       std::string("Текст"_1251)},
      {[](CValue* v, CBLContext*) { Lib().CValue_AssignDate(v, 2451545); }, "01.01.2000"},
      {[](CValue* v, CBLContext*) { Lib().CValue_AssignDate(v, 0); }, ""},
      {[](CValue* v, CBLContext* c) { Lib().CValue_AssignContext(v, c); }, std::string("Стол"_1251)},
  };
  for (const Case& c : cases) {
    c.Fill(value.Get(), ContextOfObject(catalog.Dispatch()));
    EXPECT_EQ(std::string(Lib().CValue_Format(value.Get())), c.Text);
  }
}

TEST_F(ValueLibrary, ValueTableRowsAreAppendedReadAndWritten) {
  THostObject table = THostObject::Adopt(MakeValueTable());
  ASSERT_TRUE(table.Call("НоваяКолонка"_1251, {platform::TVariant("А"_1251)}).Ok());
  ASSERT_TRUE(table.Call("НоваяКолонка"_1251, {platform::TVariant("Б"_1251)}).Ok());
  // The table is part of the context's own memory, so this pointer is valid only while the table
  // object lives. Rows added through it are the ones the script counts at the end.
  auto* cells = reinterpret_cast<CValueTable*>(
      reinterpret_cast<unsigned char*>(ContextOfObject(table.Dispatch())) +
      hostlib::kValueTableOffset);
  // With -1 the row goes to the end, and the result is its zero-based index.
  EXPECT_EQ(Lib().CValueTable_NewRow(cells, -1), 0);
  EXPECT_EQ(Lib().CValueTable_NewRow(cells, -1), 1);
  THostValue value = NewHostValue();
  Lib().CValue_AssignText(value.Get(), std::string("ячейка"_1251).c_str());
  Lib().CValueTable_SetValue(cells, value.Get(), 1, 0);
  Lib().CValue_AssignLong(value.Get(), 5);
  Lib().CValueTable_SetValue(cells, value.Get(), 0, 1);
  Lib().CValue_Reset(value.Get());  // the cells hold copies
  EXPECT_EQ(HostValueText(Lib().CValueTable_GetValue(cells, 1, 0)), "ячейка"_1251);
  EXPECT_EQ(HostValueNumber(Lib().CValueTable_GetValue(cells, 0, 1)), 5.0);
  EXPECT_EQ(HostValueType(Lib().CValueTable_GetValue(cells, 0, 0)), hostlib::kTypeEmpty);
  // An index just past the two rows or two columns reads as an empty value instead of failing.
  EXPECT_EQ(HostValueType(Lib().CValueTable_GetValue(cells, 2, 0)), hostlib::kTypeEmpty);
  EXPECT_EQ(HostValueType(Lib().CValueTable_GetValue(cells, 0, 2)), hostlib::kTypeEmpty);
  EXPECT_EQ(table.Call("КоличествоСтрок"_1251).Value.Get().lVal, 2);
}

TEST_F(ValueLibrary, ExportContextHasTheHostLayoutAndOwnsItsReferences) {
  THostObject list = THostObject::Adopt(MakeValueList());
  CBLContext* context = ContextOfObject(list.Dispatch());
  void* block = std::malloc(hostlib::kExportBlockSize);
  // The wrapper is built inside the caller's block and starts with one reference. Its first three
  // words are checked: the same first word as the host's own wrapper, the reference count and the
  // context.
  auto* wrapper = static_cast<IDispatch*>(Lib().CBLExportContext_Construct(block, context));
  ASSERT_EQ(static_cast<void*>(wrapper), block);
  EXPECT_EQ(AutomationWord(wrapper, 0), AutomationWord(list.Dispatch(), 0));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(AutomationWord(wrapper, 1)), 1u);
  EXPECT_EQ(AutomationWord(wrapper, 2), static_cast<void*>(context));
  EXPECT_EQ(THostExportObject::ContextOf(wrapper), THostContext::FromContext(context));
  EXPECT_EQ(wrapper->AddRef(), 2u);
  EXPECT_EQ(wrapper->Release(), 1u);
  // The wrapper keeps the context alive after the script's variable is gone.
  list = THostObject();
  // Adopt takes over the wrapper's one remaining reference, so the test neither releases the
  // wrapper nor frees the block itself.
  THostObject kept = THostObject::Adopt(wrapper);
  EXPECT_TRUE(kept.Knows("РазмерСписка"_1251));
}

TEST_F(ValueLibrary, ValueToVariantGivesWhatTheHostPasses) {
  THostObject catalog = THostObject::Adopt(MakeCatalogItem("Товары"_1251, "Стол"_1251));
  CBLContext* context = ContextOfObject(catalog.Dispatch());
  THostValue value = NewHostValue();
  platform::TVariant variant;

  Lib().CValue_Reset(value.Get());
  ASSERT_EQ(Lib().CBLExportContext_ValueToVariant(nullptr, value.Get(), variant.Out()), 1);
  EXPECT_EQ(variant.Type(), VT_EMPTY);

  Lib().CValue_AssignLong(value.Get(), 12);
  ASSERT_EQ(Lib().CBLExportContext_ValueToVariant(nullptr, value.Get(), variant.Out()), 1);
  // Numbers arrive as doubles even when they were assigned as a long.
  ASSERT_EQ(variant.Type(), VT_R8);
  EXPECT_EQ(variant.Get().dblVal, 12.0);

  Lib().CValue_AssignText(value.Get(), std::string("Текст"_1251).c_str());
  ASSERT_EQ(Lib().CBLExportContext_ValueToVariant(nullptr, value.Get(), variant.Out()), 1);
  ASSERT_EQ(variant.Type(), VT_BSTR);
  EXPECT_EQ(platform::BstrToText(variant.Get().bstrVal), "Текст"_1251);

  struct DateCase {
    int32_t Day;
    double Date;
  };
  // The automation date is the day number less 2415019: 2451545 gives 36526. The empty date is the
  // exception and gives 0.0, not a large negative number.
  for (DateCase c : {DateCase{0, 0.0}, DateCase{2415020, 1.0}, DateCase{2451545, 36526.0}}) {
    Lib().CValue_AssignDate(value.Get(), c.Day);
    ASSERT_EQ(Lib().CBLExportContext_ValueToVariant(nullptr, value.Get(), variant.Out()), 1);
    ASSERT_EQ(variant.Type(), VT_DATE);
    EXPECT_EQ(variant.Get().date, c.Date);
  }

  Lib().CValue_AssignContext(value.Get(), context);
  ASSERT_EQ(Lib().CBLExportContext_ValueToVariant(nullptr, value.Get(), variant.Out()), 1);
  ASSERT_EQ(variant.Type(), VT_DISPATCH);
  // Borrowed from the variant, which still holds its reference. That is why the last line calls
  // AddRef before Adopt: the variant and the adopting object each release one.
  IDispatch* object = variant.Get().pdispVal;
  EXPECT_NE(object, catalog.Dispatch());  // a new wrapper
  EXPECT_EQ(ContextOfObject(object), context);
  EXPECT_TRUE(THostObject::Adopt((object->AddRef(), object)).Knows("ТекущийЭлемент"_1251));
}

TEST_F(ValueLibrary, NumbersConvertToLongByTruncation) {
  struct Case {
    double Number;
    int32_t Long;
  };
  // The fraction is dropped toward zero, so -2.75 gives -2 and not -3. Both ends of the 32-bit
  // range convert exactly, while numbers far outside it give 0. The lowest value is written as a
  // difference because 2147483648 does not fit in int32_t.
  const Case cases[] = {{2.75, 2}, {-2.75, -2}, {2147483647.0, 2147483647},
                        {-2147483648.0, -2147483647 - 1}, {1e20, 0}, {-1e20, 0}};
  void* block = std::malloc(hostlib::kNumericBlockSize);
  CNumeric* number = Lib().CNumeric_Construct(static_cast<CNumeric*>(block));
  for (const Case& c : cases) {
    Lib().CNumeric_AssignDouble(number, c.Number);
    EXPECT_EQ(Lib().CNumeric_GetDouble(number), c.Number);
    EXPECT_EQ(Lib().CNumeric_ToLong(number), c.Long) << c.Number;
  }
  Lib().CNumeric_Destruct(number);
  std::free(block);
}

}  // namespace
}  // namespace morvanix::testhost
