/*
 * Drives the bridge's value, object and table functions against the substitute library, using a
 * context whose answers the test sets itself. TTestContext fills a context face with its own
 * operations and hooks, so a bridge call on a wrapped object ends in the Test functions, which
 * read or change fields that the test then checks. References are only counted, and the context's
 * destructor expects zero, so values and wrappers must let go before their context dies. The
 * library binding is shared by the whole suite; a test that takes it away has to put it back.
 */
#include "bridge/host_value_bridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bridge/host_library_abi.h"
#include "bridge/host_library_exports.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "support/error_message.h"
#include "support/foreign_object.h"
#include "support/host_library_binding.h"
#include "value_library/context_face.h"
#include "host_session.h"
#include "value_library_binding.h"

#if !defined(_WIN32)
#include "platform/module_path.h"
#include "platform/native/native_platform.h"
#include "platform/variant_value.h"
#endif

namespace morvanix {
namespace {

using namespace morvanix::literals;

// The tests compare these with the whole message of a raised error, so a change of wording in the
// bridge has to be repeated here.
const std::string kUnavailable(std::string("Библиотека значений 1С недоступна"_1251));
const std::string kWrongVariant(std::string("Неверный тип Variant"_1251));
const std::string kPropertyFailed(std::string("Не удалось получить свойство объекта 1С"_1251));
const std::string kCallFailed(std::string("Ошибка при вызове метода объекта 1С"_1251));

using testing::MessageOf;
using testing::TForeignObject;

// A host object of the test's own, laid out as the substitute host's contexts are: it answers from
// its fields, with two properties ("Код" an integer, "Наименование" a text), two methods
// ("Сложить" a function of two numbers, "Очистить" a procedure), its name as presentation, and as
// its own value the number OwnNumber, or itself when StandsForItself.
struct TTestContext {
  // Must stay the first member: Of casts a context pointer straight back to TTestContext, which
  // works only while Face.Base lies at the very start of the object.
  testhost::THostContextFace Face;
  // Changed only by TestIncrRef and TestDecrRef. It starts at zero because the test, not a
  // reference, owns the context.
  int32_t References = 0;
  int32_t Code = 7;
  const char* Name = "Склад №1"_1251.data();
  double OwnNumber = 5;
  bool StandsForItself = false;
  int32_t Cleared = 0;
  // The alias argument of the latest property name request; -1 means that no name has been asked
  // for yet.
  int LastAlias = -1;

  TTestContext(uint16_t typeCode, const char* kindName = "Склады"_1251.data());
  ~TTestContext();
  // A copy would carry the same identity while the library knows only the first address, and both
  // destructors would then forget that identity.
  TTestContext(const TTestContext&) = delete;
  TTestContext& operator=(const TTestContext&) = delete;
  CBLContext* Context() { return &Face.Base; }
  static TTestContext* Of(CBLContext* context) { return reinterpret_cast<TTestContext*>(context); }
};

void MORVANIX_THISCALL TestIncrRef(CBLContext* self) { ++TTestContext::Of(self)->References; }
// Reaching zero frees nothing, since the context lives on the test's stack or inside another
// struct. This lets a test read the count after the last release.
void MORVANIX_THISCALL TestDecrRef(CBLContext* self) { --TTestContext::Of(self)->References; }
const CType* MORVANIX_THISCALL TestGetType(CBLContext* self) {
  return reinterpret_cast<const CType*>(&TTestContext::Of(self)->Face.Type);
}
int MORVANIX_THISCALL TestGetNProps(CBLContext*) { return 2; }
// A null name for an index outside 0 and 1 is the failure answer, which the bridge turns into
// kPropertyFailed.
const char* MORVANIX_THISCALL TestGetPropName(CBLContext* self, int index, int alias) {
  TTestContext::Of(self)->LastAlias = alias;
  if (index == 0) return "Код"_1251.data();
  if (index == 1) return "Наименование"_1251.data();
  return nullptr;
}
// Returns 1 when the value was filled and 0 for an unknown index, leaving the value untouched. The
// bridge raises kPropertyFailed on 0.
int MORVANIX_THISCALL TestGetPropVal(CBLContext* self, int index, CValue* value) {
  TTestContext* context = TTestContext::Of(self);
  if (index == 0) {
    HostValueSetInteger(value, context->Code);
  } else if (index == 1) {
    HostValueSetText(value, context->Name);
  } else {
    return 0;
  }
  return 1;
}
// The returned index is what the two call functions expect: 0 can be called only as a function, 1
// only as a procedure. An unknown name gives -1, and the comparison is exact, including case.
int MORVANIX_THISCALL TestFindMethod(CBLContext*, const char* name) {
  if (std::strcmp(name, "Сложить"_1251.data()) == 0) return 0;
  if (std::strcmp(name, "Очистить"_1251.data()) == 0) return 1;
  return -1;
}
// Index 0 is a function, so calling it as a procedure answers 0 and counts nothing; a test uses
// that to provoke kCallFailed.
int MORVANIX_THISCALL TestCallAsProc(CBLContext* self, int index, CValue**) {
  if (index != 1) return 0;
  ++TTestContext::Of(self)->Cleared;
  return 1;
}
int MORVANIX_THISCALL TestCallAsFunc(CBLContext*, int index, CValue* result, CValue** arguments) {
  // The index is checked before the arguments are touched, so a refused call may pass a null
  // argument array.
  if (index != 0) return 0;
  HostValueSetNumber(result, HostValueGetNumber(arguments[0]) + HostValueGetNumber(arguments[1]));
  return 1;
}
int MORVANIX_THISCALL TestGetValue(CBLContext* self, CValue* value) {
  TTestContext* context = TTestContext::Of(self);
  // Setting the value to the context itself makes the value take a reference, which has to be
  // dropped before the context is destroyed. The number takes none.
  if (context->StandsForItself)
    HostValueSetObject(value, self);
  else
    HostValueSetNumber(value, context->OwnNumber);
  return 1;
}

// The entries are matched to the table's fields by position, so their order has to follow the
// declaration of CBLContextOperations.
constexpr CBLContextOperations kTestOperations = {
    TestIncrRef,    TestDecrRef,    TestGetType,    TestGetNProps,  TestGetPropName,
    TestGetPropVal, TestFindMethod, TestCallAsProc, TestCallAsFunc, TestGetValue};

// The context offers no automation members or further interfaces. The tests reach its properties
// and methods through the operation table, so these hooks only refuse.
HRESULT TestFindMember(CBLContext*, const char*, std::size_t, DISPID*) { return DISP_E_UNKNOWNNAME; }
HRESULT TestInvoke(CBLContext*, DISPID, WORD, const DISPPARAMS*, VARIANT*) {
  return DISP_E_MEMBERNOTFOUND;
}
HRESULT TestQueryExtraInterface(CBLContext*, REFIID, void** object) {
  *object = nullptr;
  return E_NOINTERFACE;
}
const char* TestPresentation(CBLContext* self) { return TTestContext::Of(self)->Name; }

constexpr testhost::THostContextHooks kTestHooks = {TestFindMember, TestInvoke,
                                                    TestQueryExtraInterface, TestPresentation};

// Face is zeroed first, then filled, and registered last, so the library is handed a complete
// face. The identity it returns appears in saved text forms and leads a loaded form back to this
// context.
TTestContext::TTestContext(uint16_t typeCode, const char* kindName) : Face{} {
  Face.Base.Operations = &kTestOperations;
  Face.Hooks = &kTestHooks;
  Face.Owner = this;
  Face.Type.Code = typeCode;
  Face.KindName = kindName;
  Face.Identity = testhost::ValueLibrary().TestHostRegisterContext(&Face.Base);
}

// Checks for leaked references before the registration is dropped. Forgetting goes by
// Face.Identity, so a test that changes the identity must restore it before this runs.
TTestContext::~TTestContext() {
  EXPECT_EQ(References, 0) << "a host value or object still holds the context";
  testhost::ValueLibrary().TestHostForgetContext(Face.Identity);
}

// The test's own context behind a host automation object, released at the end of the test.
struct TWrapped {
  // Declared before Object because the wrapper is made from it. On the way out the destructor body
  // releases the wrapper first, and only then is the context destroyed and its count checked.
  TTestContext Context;
  IDispatch* Object;
  explicit TWrapped(uint16_t typeCode = hostlib::kTypeObject)
      : Context(typeCode), Object(HostObjectWrap(Context.Context())) {}
  TWrapped(const TWrapped&) = delete;
  TWrapped& operator=(const TWrapped&) = delete;
  ~TWrapped() { Object->Release(); }
};

class HostValueBridge : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The host has its value library in the process before the component loads.
    testing::BindSubstituteHostLibrary();
  }
  // Runs before each test, so a test that left the library released shows up here as a failed
  // precondition of the next one rather than as a string of odd errors.
  void SetUp() override { ASSERT_TRUE(HostLibraryBound()); }
};

// One value is reused for all kinds, so each setter also has to replace the kind left by the one
// before it.
TEST_F(HostValueBridge, EveryValueKindReadsBackAsItWasSet) {
  THostValue value = HostValueCreate();
  HostValueSetNumber(value.Get(), -12.75);
  EXPECT_EQ(HostValueTypeCode(value.Get()), hostlib::kTypeNumber);
  EXPECT_EQ(HostValueGetNumber(value.Get()), -12.75);
  EXPECT_EQ(HostValueGetInteger(value.Get()), -12);  // toward zero

  // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an int
  // before the minus is applied. It must survive the trip through the numeric form exactly.
  HostValueSetInteger(value.Get(), -2147483647 - 1);
  EXPECT_EQ(HostValueTypeCode(value.Get()), hostlib::kTypeNumber);
  EXPECT_EQ(HostValueGetInteger(value.Get()), -2147483647 - 1);
  EXPECT_EQ(HostValueGetNumber(value.Get()), -2147483648.0);

  HostValueSetText(value.Get(), "Ёлка и ёж"_1251.data());
  EXPECT_EQ(HostValueTypeCode(value.Get()), hostlib::kTypeString);
  EXPECT_STREQ(HostValueGetText(value.Get()), "Ёлка и ёж"_1251.data());

  HostValueSetDate(value.Get(), 2451545);
  EXPECT_EQ(HostValueTypeCode(value.Get()), hostlib::kTypeDate);
  EXPECT_EQ(HostValueGetDate(value.Get()), 2451545);
  // Day number 0 is the empty date; it has to read back as 0 and not as an error.
  HostValueSetDate(value.Get(), 0);
  EXPECT_EQ(HostValueGetDate(value.Get()), 0);

  TTestContext context(hostlib::kTypeCatalog);
  HostValueSetObject(value.Get(), context.Context());
  EXPECT_EQ(HostValueTypeCode(value.Get()), hostlib::kTypeCatalog);
  EXPECT_EQ(HostValueGetObject(value.Get()), context.Context());
  EXPECT_EQ(context.References, 1);  // the value holds the context
  // The reset is needed as well as tested: context was declared after value and is destroyed
  // first, so a value still holding it would fail the destructor's count.
  HostValueReset(value.Get());
  EXPECT_EQ(context.References, 0);
  EXPECT_EQ(HostValueTypeCode(value.Get()), hostlib::kTypeEmpty);
}

TEST_F(HostValueBridge, AValueTakesTheNumberOfAHostNumber) {
  THostValue source = HostValueCreate();
  THostValue target = HostValueCreate();
  HostValueSetNumber(source.Get(), 3.5);
  // Points into the source value, at the number stored inside it, so source has to outlive the
  // call that reads it.
  const auto* number = reinterpret_cast<const CNumeric*>(
      reinterpret_cast<const char*>(source.Get()) + hostlib::kValueNumericOffset);
  HostValueSetNumeric(target.Get(), number);
  EXPECT_EQ(HostValueTypeCode(target.Get()), hostlib::kTypeNumber);
  EXPECT_EQ(HostValueGetNumber(target.Get()), 3.5);
}

// Each case saves a value, loads the form into a second value and compares type, form and
// presentation. Equal forms stand in for equal contents, so one loop serves every kind.
TEST_F(HostValueBridge, SavedTextFormsLoadBackIntoTheSameValue) {
  struct Case {
    const char* Name;
    std::function<void(CValue*)> Set;
  };
  const Case cases[] = {
      {"empty", [](CValue* v) { HostValueReset(v); }},
      {"number", [](CValue* v) { HostValueSetNumber(v, 1234.5678); }},
      {"negative", [](CValue* v) { HostValueSetInteger(v, -17); }},
      {"text", [](CValue* v) { HostValueSetText(v, "Кавычки \" и {скобки}"_1251.data()); }},
      {"date", [](CValue* v) { HostValueSetDate(v, 2460000); }},
      {"empty date", [](CValue* v) { HostValueSetDate(v, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    THostValue original = HostValueCreate();
    THostValue loaded = HostValueCreate();
    c.Set(original.Get());
    const std::string form = HostValueSave(original.Get());
    HostValueLoad(loaded.Get(), form.c_str());
    EXPECT_EQ(HostValueTypeCode(loaded.Get()), HostValueTypeCode(original.Get()));
    EXPECT_EQ(HostValueSave(loaded.Get()), form);
    EXPECT_EQ(HostValueFormat(loaded.Get()), HostValueFormat(original.Get()));
  }
}

// The longer text is saved first and the shorter one second. If the result merely pointed into a
// shared buffer, the second save would overwrite the first form, and loading it would not give the
// long text back.
TEST_F(HostValueBridge, ASaveIsACopyThatLaterSavesDoNotChange) {
  THostValue longer = HostValueCreate();
  THostValue shorter = HostValueCreate();
  HostValueSetText(longer.Get(), "длинный текст значения"_1251.data());
  HostValueSetInteger(shorter.Get(), 1);
  const std::string first = HostValueSave(longer.Get());
  const std::string second = HostValueSave(shorter.Get());
  EXPECT_NE(first, second);
  THostValue loaded = HostValueCreate();
  HostValueLoad(loaded.Get(), first.c_str());
  EXPECT_STREQ(HostValueGetText(loaded.Get()), "длинный текст значения"_1251.data());
}

TEST_F(HostValueBridge, ATextFormLongerThanTheSaveBufferIsCopiedWhole) {
  const std::string text(3000, 'z');
  THostValue value = HostValueCreate();
  HostValueSetText(value.Get(), text.c_str());
  const std::string form = HostValueSave(value.Get());
  // The wrapping adds eight characters, six before the text and two after it, so 3000 letters give
  // a form of 3008. A cut at the buffer's size would make it shorter.
  EXPECT_EQ(form.size(), text.size() + 8);  // {"S","…"}
  THostValue loaded = HostValueCreate();
  HostValueLoad(loaded.Get(), form.c_str());
  EXPECT_EQ(HostValueGetText(loaded.Get()), text);
  HostValueSetInteger(value.Get(), 3);  // the grown buffer keeps serving shorter forms
  HostValueLoad(loaded.Get(), HostValueSave(value.Get()).c_str());
  EXPECT_EQ(HostValueGetInteger(loaded.Get()), 3);
}

// For these three types the expected form has seven quoted fields: the type's letter, two zeros,
// the identity, two more zeros and the kind name after one space. A catalog with identity 5 gives
// {"B","0","0","5","0","0"," Товары"}.
TEST_F(HostValueBridge, CatalogDocumentAndEnumerationFormsAreNormalised) {
  const struct {
    uint16_t Type;
    const char* Letter;
  } cases[] = {{hostlib::kTypeCatalog, "B"}, {hostlib::kTypeDocument, "O"},
               {hostlib::kTypeEnumeration, "E"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Letter);
    // Declared before the two values, so both are destroyed first and drop their references before
    // the context checks its count.
    TTestContext context(c.Type, "Товары"_1251.data());
    THostValue value = HostValueCreate();
    HostValueSetObject(value.Get(), context.Context());
    const std::string form = HostValueSave(value.Get());
    EXPECT_EQ(form, std::string("{\"") + c.Letter + "\",\"0\",\"0\",\"" +
                        std::to_string(context.Face.Identity) + "\",\"0\",\"0\",\" " +
                        std::string("Товары"_1251) + "\"}");
    THostValue loaded = HostValueCreate();
    HostValueLoad(loaded.Get(), form.c_str());
    // Comparing pointers shows that the identity in the form found the registered context itself,
    // not an equal object.
    EXPECT_EQ(HostValueGetObject(loaded.Get()), context.Context());
  }
}

// The counterpart of the previous test: type 100 keeps the short form of a letter and the
// identity, for example {"C","5"}.
TEST_F(HostValueBridge, OtherObjectFormsAreLeftAsTheHostSavesThem) {
  TTestContext context(hostlib::kTypeObject);
  THostValue value = HostValueCreate();
  HostValueSetObject(value.Get(), context.Context());
  EXPECT_EQ(HostValueSave(value.Get()),
            "{\"C\",\"" + std::to_string(context.Face.Identity) + "\"}");
}

TEST_F(HostValueBridge, PresentationIsTheHostsFormat) {
  THostValue value = HostValueCreate();
  HostValueSetText(value.Get(), "Текст"_1251.data());
  EXPECT_EQ(HostValueFormat(value.Get()), std::string("Текст"_1251));
  HostValueSetNumber(value.Get(), 2.5);
  EXPECT_EQ(HostValueFormat(value.Get()), "2.5");
}

// The context's own value is the number 5 and its name is set as well, so the expected text shows
// that neither is used for this type.
TEST_F(HostValueBridge, AnObjectOfType100PresentsAsType100) {
  TWrapped object(hostlib::kTypeObject);
  EXPECT_EQ(HostObjectTypeCode(object.Object), hostlib::kTypeObject);
  EXPECT_EQ(HostObjectFormat(object.Object), "type 100");
}

// Covers leaving the scope normally and leaving it by an exception. The context's count is the
// witness: it returns to 0 only if the scratch value has let go of the object.
TEST_F(HostValueBridge, AScratchUseEmptiesTheScratchValueOnEveryWayOut) {
  TTestContext context(hostlib::kTypeObject);
  {
    TScratchValueUse scratch;
    HostValueSetObject(scratch.Get(), context.Context());
    EXPECT_EQ(context.References, 1);
  }
  EXPECT_EQ(context.References, 0);
  EXPECT_EQ(MessageOf([&] {
              TScratchValueUse scratch;
              HostValueSetObject(scratch.Get(), context.Context());
              // Thrown while the scratch value holds the context, so only stack unwinding can
              // empty it.
              throw EError("прервано"_1251);
            }),
            "прервано"_1251);
  EXPECT_EQ(context.References, 0);
  // A later use has to start empty, with nothing left over from the interrupted one.
  TScratchValueUse after;
  EXPECT_EQ(HostValueTypeCode(after.Get()), hostlib::kTypeEmpty);
}

// The bridge asks a catalog object for its own value through TestGetValue and saves the answer.
// With OwnNumber 42 the form must equal that of a plain number 42, and the presentation is "42".
TEST_F(HostValueBridge, AnObjectOfAnotherTypeIsSavedThroughItsOwnValue) {
  TWrapped object(hostlib::kTypeCatalog);
  object.Context.OwnNumber = 42;
  THostValue own = HostValueCreate();
  HostValueSetNumber(own.Get(), 42);
  EXPECT_EQ(HostObjectSave(object.Object), HostValueSave(own.Get()));
  EXPECT_EQ(HostObjectFormat(object.Object), "42");
}

TEST_F(HostValueBridge, AnObjectOfType10IsSavedThroughAValueStandingForIt) {
  TWrapped object(hostlib::kTypeEnumeration);
  object.Context.OwnNumber = 42;  // not asked for
  // A value set to the same context gives the expected form. If the own value were asked for
  // instead, the form would be that of the number 42.
  THostValue standing = HostValueCreate();
  HostValueSetObject(standing.Get(), object.Context.Context());
  EXPECT_EQ(HostObjectSave(object.Object), HostValueSave(standing.Get()));
  EXPECT_EQ(HostObjectFormat(object.Object), object.Context.Name);
}

TEST_F(HostValueBridge, AnObjectPresentsAsTheHostFormatsItsReloadedForm) {
  TWrapped object(hostlib::kTypeCatalog);
  // The own value is now the object itself, so its saved form carries the context's identity.
  // Loading that form finds the context again, and its presentation hook supplies the name.
  object.Context.StandsForItself = true;
  object.Context.Name = "Основной склад"_1251.data();
  EXPECT_EQ(HostObjectFormat(object.Object), std::string("Основной склад"_1251));
}

TEST_F(HostValueBridge, AContextAnswersItsContextTypeAndProperties) {
  TWrapped object(hostlib::kTypeDocument);
  object.Context.Code = 31;
  EXPECT_TRUE(IsHostObject(object.Object));
  EXPECT_EQ(HostObjectContext(object.Object), object.Context.Context());
  EXPECT_EQ(HostObjectTypeCode(object.Object), hostlib::kTypeDocument);
  EXPECT_EQ(HostObjectPropCount(object.Object), 2);
  EXPECT_EQ(HostObjectPropName(object.Object, 1), std::string("Наименование"_1251));
  // The bridge asks for names with alias 0; the starting -1 would mean that the request never
  // reached the context.
  EXPECT_EQ(object.Context.LastAlias, 0);

  THostValue value = HostValueCreate();
  HostObjectGetProp(object.Object, 0, value.Get());
  EXPECT_EQ(HostValueGetInteger(value.Get()), 31);
  HostObjectGetProp(object.Object, 1, value.Get());
  EXPECT_STREQ(HostValueGetText(value.Get()), "Склад №1"_1251.data());
  // Index 2 is the first past the two properties. The context answers 0 for the value and null for
  // the name, and both have to surface as the same error.
  EXPECT_EQ(MessageOf([&] { HostObjectGetProp(object.Object, 2, value.Get()); }), kPropertyFailed);
  EXPECT_EQ(MessageOf([&] { HostObjectPropName(object.Object, 2); }), kPropertyFailed);
}

TEST_F(HostValueBridge, MethodsAreFoundAndCalled) {
  TWrapped object;
  EXPECT_EQ(HostObjectFindMethod(object.Object, "Сложить"_1251), 0);
  EXPECT_EQ(HostObjectFindMethod(object.Object, "Очистить"_1251), 1);
  // An unknown method is an ordinary answer of -1, not an error, so callers have to test the index
  // before calling.
  EXPECT_EQ(HostObjectFindMethod(object.Object, "Нет"_1251), -1);

  THostValue first = HostValueCreate();
  THostValue second = HostValueCreate();
  THostValue result = HostValueCreate();
  HostValueSetNumber(first.Get(), 1.25);
  HostValueSetInteger(second.Get(), 2);
  // The array holds borrowed pointers; first and second keep ownership and must live through the
  // call. The sum is 1.25 + 2 = 3.25.
  CValue* arguments[] = {first.Get(), second.Get()};
  HostObjectCallFunc(object.Object, 0, result.Get(), arguments);
  EXPECT_EQ(HostValueGetNumber(result.Get()), 3.25);

  // The procedure reads no arguments, so a null array is accepted here.
  HostObjectCallProc(object.Object, 1, nullptr);
  EXPECT_EQ(object.Context.Cleared, 1);
}

// The first two cases swap the kinds, calling the function as a procedure and the procedure as a
// function, so the context answers 0. The third asks for a row in an object that has no table.
TEST_F(HostValueBridge, AFailedCallRaisesInsteadOfPassingSilently) {
  TWrapped object;  // a context without table data, so that the host answers no new row
  THostValue result = HostValueCreate();
  const struct {
    std::function<void()> Operation;
    std::string Message;
  } cases[] = {
      {[&] { HostObjectCallProc(object.Object, 0, nullptr); }, kCallFailed},
      {[&] { HostObjectCallFunc(object.Object, 1, result.Get(), nullptr); }, kCallFailed},
      {[&] { HostTableNewRow(object.Object, -1); },
       std::string("Не удалось добавить строку в таблицу значений 1С"_1251)},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageOf(c.Operation), c.Message);
}

TEST_F(HostValueBridge, AValueTheHostCannotSaveRaises) {
  TWrapped object;
  THostValue value = HostValueCreate();
  const uint32_t identity = object.Context.Face.Identity;
  object.Context.Face.Identity = 0;  // an object without a text form
  HostValueSetObject(value.Get(), object.Context.Context());
  // The save reports failure because of the zero identity, and the bridge must raise instead of
  // returning an empty form.
  EXPECT_EQ(MessageOf([&] { HostValueSave(value.Get()); }),
            std::string("Не удалось сохранить значение 1С в строку"_1251));
  // The destructor forgets the registration by identity, so the real one has to be back before the
  // test ends.
  object.Context.Face.Identity = identity;
  HostValueReset(value.Get());
}

TEST_F(HostValueBridge, AWrapperHoldsAReferenceOnItsContextUntilReleased) {
  TTestContext context(hostlib::kTypeObject);
  IDispatch* object = HostObjectWrap(context.Context());
  EXPECT_TRUE(IsHostObject(object));
  EXPECT_EQ(HostObjectContext(object), context.Context());
  // Wrapping takes exactly one reference, and asking the wrapper for its context does not add
  // another. The caller of HostObjectContext therefore gets a borrowed pointer.
  EXPECT_EQ(context.References, 1);
  object->Release();
  EXPECT_EQ(context.References, 0);
}

TEST_F(HostValueBridge, ContextReferencesGoToTheContextsOwnOperations) {
  TTestContext context(hostlib::kTypeObject);
  HostContextIncrRef(context.Context());
  HostContextIncrRef(context.Context());
  EXPECT_EQ(context.References, 2);
  HostContextDecrRef(context.Context());
  EXPECT_EQ(context.References, 1);
  // Balances the second increment; otherwise the context's destructor would report a held
  // reference.
  HostContextDecrRef(context.Context());
}

// Goes from value to text form to variant, and checks that the kind survives as the matching
// automation type. The contents are checked only for the number.
TEST_F(HostValueBridge, ATextFormBecomesTheVariantTheHostWouldPass) {
  struct Case {
    const char* Name;
    std::function<void(CValue*)> Set;
    VARTYPE Type;
  };
  const Case cases[] = {
      {"number", [](CValue* v) { HostValueSetNumber(v, 7.5); }, VT_R8},
      {"text", [](CValue* v) { HostValueSetText(v, "Строка"_1251.data()); }, VT_BSTR},
      {"date", [](CValue* v) { HostValueSetDate(v, 2451545); }, VT_DATE},
      {"empty", [](CValue* v) { HostValueReset(v); }, VT_EMPTY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    THostValue value = HostValueCreate();
    c.Set(value.Get());
    const std::string form = HostValueSave(value.Get());
    platform::TVariant variant;
    HostTextToVariant(form.c_str(), variant.Out());
    EXPECT_EQ(variant.Type(), c.Type);
  }
  platform::TVariant number;
  THostValue value = HostValueCreate();
  HostValueSetNumber(value.Get(), 7.5);
  HostTextToVariant(HostValueSave(value.Get()).c_str(), number.Out());
  // The dblVal member is meaningful only for VT_R8, which the number case in the loop above has
  // established.
  EXPECT_EQ(number.Get().dblVal, 7.5);
}

// A host value table: a context with the library's rows at the value-table offset.
struct TTestTable {
  // Constructed before the table's rows and destroyed after them, because the rows live inside its
  // face.
  TTestContext Context{hostlib::kTypeObject};
  IDispatch* Object = nullptr;
  CValueTable* Table() { return reinterpret_cast<CValueTable*>(&Context.Face.Table); }
  // The rows and columns are set up before the context is wrapped, so the wrapper never exposes a
  // table that is not ready.
  TTestTable(int columns) {
    testhost::ValueLibrary().TestHostTableCreate(Table());
    for (int k = 0; k < columns; ++k)
      testhost::ValueLibrary().TestHostTableAddColumn(Table());
    Object = HostObjectWrap(Context.Context());
  }
  ~TTestTable() {
    // The wrapper goes first, while the table still exists; then the rows are destroyed, and last
    // the context member checks that nobody holds it.
    Object->Release();
    testhost::ValueLibrary().TestHostTableDestroy(Table());
  }
  int Rows() { return testhost::ValueLibrary().TestHostTableRowCount(Table()); }
};

TEST_F(HostValueBridge, ValueTableRowsAppendAndCellsTakeCopies) {
  TTestTable table(2);
  // Index -1 appends a row. Two calls on the empty table give rows 0 and 1.
  HostTableNewRow(table.Object, -1);
  HostTableNewRow(table.Object, -1);
  EXPECT_EQ(table.Rows(), 2);

  THostValue value = HostValueCreate();
  HostValueSetText(value.Get(), "ячейка"_1251.data());
  // Arguments are row, then column. The cells (1, 0) and (0, 1) are mirror images, so swapped
  // indexes would put the text where the number is expected.
  HostTableSetValue(table.Object, 1, 0, value.Get());
  HostValueSetNumber(value.Get(), 9.5);
  HostTableSetValue(table.Object, 0, 1, value.Get());
  HostValueReset(value.Get());  // the cells hold copies

  const CValue* text = HostTableGetValue(table.Object, 1, 0);
  EXPECT_EQ(HostValueTypeCode(text), hostlib::kTypeString);
  EXPECT_STREQ(HostValueGetText(text), "ячейка"_1251.data());
  EXPECT_EQ(HostValueGetNumber(HostTableGetValue(table.Object, 0, 1)), 9.5);
  // A cell that was never set reads as an empty value rather than failing.
  EXPECT_EQ(HostValueTypeCode(HostTableGetValue(table.Object, 0, 0)), hostlib::kTypeEmpty);
}

TEST_F(HostValueBridge, TheHostsOwnAutomationObjectsAreHostObjects) {
  // The objects here come from the substitute host's session and not from HostObjectWrap in this
  // test, so recognition is checked on automation objects the host hands out.
  testhost::THostSession host;
  for (testhost::EProbeKind kind : testhost::kAllProbeKinds) {
    testhost::THostObject object = host.MakeProbe(kind);
    EXPECT_TRUE(IsHostObject(object.Dispatch()));
  }
  EXPECT_TRUE(IsHostObject(host.Application().Dispatch()));
}

TEST_F(HostValueBridge, ANullOrForeignDispatchIsRefusedAndNeverRead) {
  TForeignObject foreign;
  THostValue value = HostValueCreate();
  EXPECT_FALSE(IsHostObject(nullptr));
  EXPECT_FALSE(IsHostObject(&foreign));
  // The casts give both elements the type IDispatch*, which the braced list needs to deduce its
  // element type.
  for (IDispatch* object : {static_cast<IDispatch*>(nullptr), static_cast<IDispatch*>(&foreign)}) {
    // The other arguments are usable ones where the operation needs them, so the error can only
    // come from the check of the object. The lambdas refer to the loop variable and must run
    // within this pass.
    const std::vector<std::function<void()>> operations = {
        [&] { HostObjectContext(object); },
        [&] { HostObjectTypeCode(object); },
        [&] { HostObjectFindMethod(object, "Сложить"_1251); },
        [&] { HostObjectPropCount(object); },
        [&] { HostObjectPropName(object, 0); },
        [&] { HostObjectGetProp(object, 0, value.Get()); },
        [&] { HostObjectCallProc(object, 0, nullptr); },
        [&] { HostObjectCallFunc(object, 0, value.Get(), nullptr); },
        [&] { HostObjectSave(object); },
        [&] { HostObjectFormat(object); },
        [&] { HostTableNewRow(object, -1); },
        [&] { HostTableGetValue(object, 0, 0); },
        [&] { HostTableSetValue(object, 0, 0, value.Get()); },
    };
    for (size_t k = 0; k < operations.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(MessageOf(operations[k]), kWrongVariant);
    }
  }
}

TEST_F(HostValueBridge, AnUnboundBridgeRaisesItsMessageForEveryOperation) {
  TTestContext context(hostlib::kTypeObject);
  // Wrapping needs the library, so the object is made before the library is released. It then
  // serves to show that even a real host object is refused while unbound.
  IDispatch* object = HostObjectWrap(context.Context());
  ReleaseHostLibrary();
  EXPECT_FALSE(HostLibraryBound());
  // The question itself does not raise: without the library the answer is simply false.
  EXPECT_FALSE(IsHostObject(object));
  CValue* value = nullptr;  // no value can exist without the library; none is read
  VARIANT variant;
  VariantInit(&variant);
  const std::vector<std::function<void()>> operations = {
      [&] { HostValueCreate(); },
      [&] { HostValueReset(value); },
      [&] { HostValueTypeCode(value); },
      [&] { HostValueGetNumber(value); },
      [&] { HostValueGetInteger(value); },
      [&] { HostValueGetText(value); },
      [&] { HostValueGetDate(value); },
      [&] { HostValueGetObject(value); },
      [&] { HostValueSetNumber(value, 1); },
      [&] { HostValueSetNumeric(value, nullptr); },
      [&] { HostValueSetText(value, "a"); },
      [&] { HostValueSetDate(value, 1); },
      [&] { HostValueSetInteger(value, 1); },
      [&] { HostValueSetObject(value, context.Context()); },
      [&] { HostValueSave(value); },
      [&] { HostValueLoad(value, "a"); },
      [&] { HostValueFormat(value); },
      [&] { HostContextIncrRef(context.Context()); },
      [&] { HostContextDecrRef(context.Context()); },
      [&] { HostObjectContext(object); },
      [&] { HostObjectTypeCode(object); },
      [&] { HostObjectFindMethod(object, "a"); },
      [&] { HostObjectPropCount(object); },
      [&] { HostObjectPropName(object, 0); },
      [&] { HostObjectGetProp(object, 0, value); },
      [&] { HostObjectCallProc(object, 0, nullptr); },
      [&] { HostObjectCallFunc(object, 0, value, nullptr); },
      [&] { HostObjectSave(object); },
      [&] { HostObjectFormat(object); },
      [&] { HostObjectWrap(context.Context()); },
      [&] { HostTextToVariant("a", &variant); },
      [&] { HostTableNewRow(object, -1); },
      [&] { HostTableGetValue(object, 0, 0); },
      [&] { HostTableSetValue(object, 0, 0, value); },
      [&] { TScratchValueUse scratch; },
  };
  for (size_t k = 0; k < operations.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(MessageOf(operations[k]), kUnavailable);
  }
  // The single reference is the wrapper's own, taken before the release. The refused increment,
  // decrement and wrap calls left it alone.
  EXPECT_EQ(context.References, 1);  // nothing reached the context

  // The binding is shared by the suite, so it is restored here for the following tests, and the
  // same object must be recognised again.
  BindHostLibrary();
  ASSERT_TRUE(HostLibraryBound());
  EXPECT_TRUE(IsHostObject(object));
  object->Release();
  EXPECT_EQ(context.References, 0);
}

#if !defined(_WIN32)
// Natively an export can be taken away: the table of named modules answers null for it. Each
// export of the list is needed.
TEST_F(HostValueBridge, AMissingExportLeavesTheBridgeUnbound) {
  const struct {
    const char* Module;
    const char* Name;
  } exports[] = {
#define MORVANIX_EXPORT_CASE(module, member, name) {hostlib::k##module##Module, name},
      MORVANIX_HOST_LIBRARY_EXPORTS(MORVANIX_EXPORT_CASE)
#undef MORVANIX_EXPORT_CASE
  };
  for (const auto& c : exports) {
    SCOPED_TRACE(c.Name);
    // The address is kept so that the export can be put back. The assertion stops the test before
    // anything has been changed.
    void* address = platform::FindExport(platform::FindModule(c.Module), c.Name);
    ASSERT_NE(address, nullptr);
    // Drops the present binding first, so the outcome depends on the new lookup with the export
    // gone and not on pointers found earlier.
    ReleaseHostLibrary();
    platform::RegisterNativeExport(c.Module, c.Name, nullptr);
    BindHostLibrary();
    // One missing export leaves the whole bridge unbound, so even operations that do not use it,
    // such as creating a value, raise kUnavailable.
    EXPECT_FALSE(HostLibraryBound());
    EXPECT_EQ(MessageOf([] { HostValueCreate(); }), kUnavailable);
    // Restored on each pass, so that exactly one export is missing at a time. The checks above are
    // EXPECTs, which do not leave the test, so this line is reached even when one of them fails.
    platform::RegisterNativeExport(c.Module, c.Name, address);
    BindHostLibrary();
    EXPECT_TRUE(HostLibraryBound());
  }
}
#endif

}  // namespace
}  // namespace morvanix
