/*
 * Tests an add-in object from the host's side: a fake connection and context stand in for the
 * host, and each test calls the object's COM entry points and checks the HRESULT, the out value
 * and the messages recorded. A test object takes its members from a callback that runs during
 * Attach, so the callback has to be set before attaching. The fixture attaches one object with a
 * fixed set of members and gives it up in TearDown; tests that release it themselves set the
 * pointer to null. The instance number is shared by all objects, so it is set before each first
 * Attach: number 0 yields a registration instance, which gets no members.
 */
#include "host/add_in_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_host.h"
#include "platform/error.h"
#include "platform/fpu_guard.h"
#include "platform/safe_array.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"
#include "support/extension_calls.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::TFakeDispatch;
using testing::TFakeHost;

// A concrete extension object whose members each test registers itself.
class TTestObject final : public TAddInObject {
 public:
  // Runs from RegisterMembers inside Attach; set later, it would leave the object without members.
  // An exception thrown here makes Attach fail.
  std::function<void(TTestObject&)> Register;
  // Runs inside ReleaseMembers, after the counters are updated, so a test can throw from it and
  // still find the call counted. The trailing underscore keeps this field from hiding the
  // inherited Release(), which the tests call to drop their reference.
  std::function<void(TTestObject&)> Release_;
  int RegistrationCalls = 0;
  int ReleaseCalls = 0;
  // Number of method entries still listed when ReleaseMembers ran. It stays -1 if that never ran,
  // or if the method list was already gone by then.
  int32_t MethodsAtRelease = -1;

 protected:
  // Being protected, it stops tests from putting the object on the stack or deleting it. It has to
  // be created with new and given up through Release.
  ~TTestObject() override = default;
  void RegisterMembers() override {
    if (Register) Register(*this);
  }
  // Takes its snapshot of the method list before calling the test's hook, so neither a throwing
  // hook nor one that changes the list can alter what is recorded.
  void ReleaseMembers() override {
    ++ReleaseCalls;
    MethodsAtRelease = Methods() != nullptr ? Methods()->Count() : -1;
    if (Release_) Release_(*this);
  }
  // Counts the calls made for a registration instance; an ordinary object has to keep this at 0.
  void InitRegistrationInstance() override { ++RegistrationCalls; }
  std::string GetExtensionName() override { return "Test"; }
};

// A one-dimensional array of variants, as the host passes call parameters.
using TParams = platform::TSafeArray;

platform::TBstr Name(std::string_view text) { return platform::TBstr(text); }

// The pair the fake context records for an error report: the text, then the "!!!" marker that goes
// with it as the second argument of Message.
std::pair<std::string, std::string> ErrorLine(std::string_view text) {
  return {std::string(text), "!!!"};
}

// A member instance attached to a fake host, with a few members: Sum/Сумма (function of 4
// parameters with 2 stored defaults), Run/Выполнить (procedure), Raise/Ошибка (throws EError),
// Foreign/Чужое (throws another exception), Echo (English name only, answers its parameter),
// property Value/Значение (writable) and Fixed/Постоянное (read-only, its getter answers Echo's
// last value).
class AddInObject : public ::testing::Test {
 protected:
  void SetUp() override {
    // Number 1 makes this an ordinary object. With number 0 it would become the registration
    // instance, and the members below would never be registered.
    TAddInObject::SetNextInstanceNumber(1);
    Object = new TTestObject;
    // The handlers capture the fixture and write to its fields. That holds because TearDown gives
    // up the object before those fields are destroyed.
    Object->Register = [this](TTestObject& o) {
      // The arguments are the two names, the function flag, the parameter count, the stored
      // defaults, then the function handler and the procedure handler. Sum declares 4 parameters
      // but stores only 2 defaults, so both stored and absent defaults can be asked for.
      o.AddMethod("Sum", "Сумма"_1251, true, 4, {platform::TVariant(int32_t{10}), "x"},
                  [](SAFEARRAY* params, platform::TVariant& result) {
                    platform::TVariant a, b;
                    TAddInObject::GetParam(params, 0, a);
                    TAddInObject::GetParam(params, 1, b);
                    // Only an integer second parameter is added, so an absent one, which reads as
                    // empty, counts as 0: (2, 3) gives 5 and (4) gives 4.
                    result = platform::TVariant(a.Get().lVal + (b.Type() == VT_I4 ? b.Get().lVal : 0));
                  },
                  nullptr);
      o.AddMethod("Run", "Выполнить"_1251, false, 0, {}, nullptr,
                  [this](SAFEARRAY*) { ++Runs; });
      o.AddMethod("Raise", "Ошибка"_1251, true, 0, {},
                  [](SAFEARRAY*, platform::TVariant&) { throw EError("Плохо"_1251); }, nullptr);
      o.AddMethod("Foreign", "Чужое"_1251, false, 0, {}, nullptr,
                  [](SAFEARRAY*) { throw std::runtime_error("foreign"); });
      o.AddMethod("Echo", "", true, 1, {},
                  [this](SAFEARRAY* params, platform::TVariant& result) {
                    TAddInObject::GetParam(params, 0, result);
                    // Keeps the value as the handler produced it, before the object looks at the
                    // result. Fixed can therefore return an infinity that the function result no
                    // longer shows.
                    Last = result;
                  },
                  nullptr);
      o.AddProperty("Value", "Значение"_1251, true,
                    [this](TProp&, const VARIANT& value) { Stored = platform::TVariant(value); },
                    [this](TProp&, platform::TVariant& value) { value = Stored; }, nullptr);
      o.AddProperty("Fixed", "Постоянное"_1251, false, nullptr,
                    [this](TProp&, platform::TVariant& value) { value = Last; }, nullptr);
    };
    // If this fails, the test body is skipped but TearDown still runs, so the object is released
    // either way.
    ASSERT_EQ(Object->Attach(&Host.Connection), S_OK);
  }
  void TearDown() override {
    // Null means the test has already released the object and its pointer must not be used again.
    if (Object != nullptr) {
      Object->Detach();
      Object->Release();
    }
  }

  // Starts from -2 so that an index the look-up never wrote differs from -1, its answer for an
  // unknown name. S_OK can be expected for any name, because an unknown method is reported through
  // the index and not through the HRESULT.
  long MethodIndex(std::string_view name) {
    long index = -2;
    EXPECT_EQ(Calls().FindMethod(name, index), S_OK);
    return index;
  }
  // The HRESULT is left unchecked here, since an unknown property answers S_FALSE. Callers see a
  // failed look-up as a negative index.
  long PropertyIndex(std::string_view name) {
    long index = -2;
    Calls().FindProperty(name, index);
    return index;
  }
  // Looks the name up on every call, so members that a test adds after Attach can be called as
  // well.
  HRESULT Call(std::string_view name, std::vector<platform::TVariant> args,
               platform::TVariant& result) {
    return Calls().Call(MethodIndex(name), args, result);
  }
  testing::TExtensionCalls Calls() const { return testing::TExtensionCalls(Object); }

  // Outlives the object, because TearDown runs before the fixture's fields are destroyed. Its
  // reference counts can therefore be read even after the object is gone.
  TFakeHost Host;
  TTestObject* Object = nullptr;
  int Runs = 0;
  platform::TVariant Stored;
  platform::TVariant Last;
};

// Upper and lower case must lead to the same entry index, not merely to some entry. The mixed-case
// Cyrillic names cover letters outside ASCII.
TEST_F(AddInObject, LookupsIgnoreCaseCyrillicIncluded) {
  EXPECT_EQ(MethodIndex("сУММА"_1251), MethodIndex("Сумма"_1251));
  EXPECT_EQ(MethodIndex("SUM"), MethodIndex("sum"));
  EXPECT_GE(MethodIndex("ВЫПОЛНИТЬ"_1251), 0);
  EXPECT_GE(PropertyIndex("зНАЧЕНИЕ"_1251), 0);
}

// Calls the entry points directly because the helpers hide the HRESULT, which is where the two
// look-ups differ. The index is set to 0 before each call, so the -1 must have been written by the
// look-up.
TEST_F(AddInObject, UnknownNamesAnswerMinusOneMethodsWithSOkPropertiesWithSFalse) {
  long index = 0;
  platform::TBstr unknown = Name("Нет"_1251);
  EXPECT_EQ(Object->LookupMethod(unknown.Get(), &index), S_OK);
  EXPECT_EQ(index, -1);
  index = 0;
  EXPECT_EQ(Object->LookupProperty(unknown.Get(), &index), S_FALSE);
  EXPECT_EQ(index, -1);
}

// Methods and properties differ here. Either entry of a method knows both names, so Sum and Сумма
// both answer "Sum" for language 0 and "Сумма" for language 1. A property entry knows only its own
// name and gives it for both languages.
TEST_F(AddInObject, EveryNameIsAnEntryAndBothEntriesOfAMemberGiveTheSameNames) {
  long count = 0;
  ASSERT_EQ(Object->MethodCount(&count), S_OK);
  EXPECT_EQ(count, 9);  // four members with two names, one with one
  for (std::string_view name : {"Sum"_1251, "Сумма"_1251}) {
    platform::TBstr english, russian;
    ASSERT_EQ(Object->MethodNameAt(MethodIndex(name), 0, english.Out()), S_OK);
    ASSERT_EQ(Object->MethodNameAt(MethodIndex(name), 1, russian.Out()), S_OK);
    EXPECT_EQ(english.Text(), "Sum");
    EXPECT_EQ(russian.Text(), "Сумма"_1251);
  }
  // Echo was registered with an empty second name. Asking for it succeeds with empty text, and no
  // entry was counted for it.
  platform::TBstr none;
  ASSERT_EQ(Object->MethodNameAt(MethodIndex("Echo"), 1, none.Out()), S_OK);
  EXPECT_EQ(none.Text(), "");

  ASSERT_EQ(Object->PropertyCount(&count), S_OK);
  // Two properties with two names each.
  EXPECT_EQ(count, 4);
  for (std::string_view name : {"Value"_1251, "Значение"_1251}) {
    platform::TBstr asEnglish, asRussian;
    ASSERT_EQ(Object->PropertyNameAt(PropertyIndex(name), 0, asEnglish.Out()), S_OK);
    ASSERT_EQ(Object->PropertyNameAt(PropertyIndex(name), 1, asRussian.Out()), S_OK);
    EXPECT_EQ(asEnglish.Text(), name);
    EXPECT_EQ(asRussian.Text(), name);
  }
}

// The queries go through the English and the Russian entry in turn, so both must lead to the same
// description. The flag is checked against TRUE and FALSE exactly, not just for being nonzero.
TEST_F(AddInObject, ShapeOfAMethodComesFromItsRecord) {
  long count = 0;
  BOOL flag = FALSE;
  ASSERT_EQ(Object->ParamCount(MethodIndex("Sum"), &count), S_OK);
  EXPECT_EQ(count, 4);
  ASSERT_EQ(Object->ReturnsValue(MethodIndex("Сумма"_1251), &flag), S_OK);
  EXPECT_EQ(flag, TRUE);
  ASSERT_EQ(Object->ReturnsValue(MethodIndex("Run"), &flag), S_OK);
  EXPECT_EQ(flag, FALSE);
  ASSERT_EQ(Object->CanReadProperty(PropertyIndex("Fixed"), &flag), S_OK);
  EXPECT_EQ(flag, TRUE);
  ASSERT_EQ(Object->CanWriteProperty(PropertyIndex("Fixed"), &flag), S_OK);
  EXPECT_EQ(flag, FALSE);
  ASSERT_EQ(Object->CanWriteProperty(PropertyIndex("Значение"_1251), &flag), S_OK);
  EXPECT_EQ(flag, TRUE);
}

TEST_F(AddInObject, ParamDefaultAnswersStoredDefaultsThenEmptyValues) {
  long sum = MethodIndex("Sum");
  platform::TVariant value;
  ASSERT_EQ(Object->ParamDefault(sum, 0, value.Out()), S_OK);
  ASSERT_EQ(value.Type(), VT_I4);
  EXPECT_EQ(value.Get().lVal, 10);
  ASSERT_EQ(Object->ParamDefault(sum, 1, value.Out()), S_OK);
  ASSERT_EQ(value.Type(), VT_BSTR);
  EXPECT_EQ(platform::BstrToText(value.Get().bstrVal), "x");
  // Sum has 4 parameters and 2 stored defaults: 2 and 3 are declared without a default, while 7
  // and -1 are no parameters at all. All four answer S_OK with an empty value.
  for (long param : {2L, 3L, 7L, -1L}) {
    // Put in before each call so that an untouched out value would show up as VT_I4 instead of
    // passing for empty.
    value = platform::TVariant(int32_t{99});
    ASSERT_EQ(Object->ParamDefault(sum, param, value.Ptr()), S_OK);
    EXPECT_EQ(value.Type(), VT_EMPTY) << param;
  }
}

// Covers a full, a short and a missing parameter array. None of them is an error: the handler just
// reads empty values where nothing was passed, and the host gets no message.
TEST_F(AddInObject, FunctionReadsItsParametersAndAnswersThroughTheResult) {
  platform::TVariant result;
  ASSERT_EQ(Call("Sum", {int32_t{2}, int32_t{3}}, result), S_OK);
  ASSERT_EQ(result.Type(), VT_I4);
  EXPECT_EQ(result.Get().lVal, 5);
  // A parameter beyond the array reads as empty.
  ASSERT_EQ(Call("Sum", {int32_t{4}}, result), S_OK);
  EXPECT_EQ(result.Get().lVal, 4);
  // A null parameter array reads as no parameters at all.
  ASSERT_EQ(Object->CallFunction(MethodIndex("Echo"), result.Out(), nullptr), S_OK);
  EXPECT_EQ(result.Type(), VT_EMPTY);
  EXPECT_TRUE(Host.Messages.empty());
}

// The function flag does not restrict which entry point may be used. Last shows that Echo's
// handler ran although its value was dropped, and the 7 put into the result beforehand must
// survive the call to Run. Run declares no parameters, yet the extra one in the array is accepted.
TEST_F(AddInObject, AFunctionCalledAsProcedureDropsItsValueAndAProcedureCalledAsFunctionLeavesTheResult) {
  TParams params = TParams::Of({int32_t{1}});
  EXPECT_EQ(Object->CallProcedure(MethodIndex("Echo"), params.Ptr()), S_OK);
  EXPECT_EQ(Last.Get().lVal, 1);
  platform::TVariant result(int32_t{7});
  EXPECT_EQ(Object->CallFunction(MethodIndex("Run"), result.Ptr(), params.Ptr()), S_OK);
  EXPECT_EQ(Runs, 1);
  ASSERT_EQ(result.Type(), VT_I4);
  EXPECT_EQ(result.Get().lVal, 7);
}

// Each value takes two ways out: as Echo's result, and then as the value of Fixed, which returns
// what Echo stored. Both are checked separately, so an infinity gives two identical messages while
// NaN and 1.5 give none. The type has to stay VT_R8 even when the value is replaced by 0.
TEST_F(AddInObject, InfiniteNumbersBecomeZeroWithAMessageAndNaNPasses) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double Value;
    bool Replaced;
  };
  const Case cases[] = {{inf, true}, {-inf, true}, {std::nan(""), false}, {1.5, false}};
  const auto line = ErrorLine("Ошибка: слишком большое числовое значение, возвращено 0"_1251);
  for (const Case& c : cases) {
    // As a function result.
    Host.Messages.clear();
    platform::TVariant result;
    ASSERT_EQ(Call("Echo", {c.Value}, result), S_OK);
    ASSERT_EQ(result.Type(), VT_R8);
    // As a property value.
    platform::TVariant property;
    ASSERT_EQ(Object->ReadProperty(PropertyIndex("Fixed"), property.Out()), S_OK);
    ASSERT_EQ(property.Type(), VT_R8);
    for (const platform::TVariant* v : {&result, &property}) {
      if (c.Replaced)
        EXPECT_EQ(v->Get().dblVal, 0.0) << c.Value;
      else if (std::isnan(c.Value))
        EXPECT_TRUE(std::isnan(v->Get().dblVal));
      else
        EXPECT_EQ(v->Get().dblVal, c.Value);
    }
    std::vector<std::pair<std::string, std::string>> expected;
    if (c.Replaced) expected = {line, line};
    EXPECT_EQ(Host.Messages, expected) << c.Value;
  }
}

// An EError becomes one message to the host plus a failure code that depends on the entry point:
// E_FAIL from CallFunction and CallProcedure, S_FALSE from the property accessors. Raise is a
// function, so its call as a procedure also shows that a handler's error is not lost when its
// value is dropped.
TEST_F(AddInObject, AHandlerErrorIsShownOnceWithTheMarkerAndFailsTheCall) {
  const auto line = ErrorLine("Плохо"_1251);
  platform::TVariant result;
  EXPECT_EQ(Call("Raise", {}, result), E_FAIL);
  EXPECT_EQ(Host.Messages, (std::vector<std::pair<std::string, std::string>>{line}));

  Host.Messages.clear();
  TParams none = TParams::Of({});
  EXPECT_EQ(Object->CallProcedure(MethodIndex("Ошибка"_1251), none.Ptr()), E_FAIL);
  EXPECT_EQ(Host.Messages.size(), 1u);

  // Property accessors answer S_FALSE after the report.
  Object->AddProperty("Broken", "", true,
                      [](TProp&, const VARIANT&) { throw EError("Плохо"_1251); },
                      [](TProp&, platform::TVariant&) { throw EError("Плохо"_1251); }, nullptr);
  Host.Messages.clear();
  platform::TVariant value(int32_t{1});
  EXPECT_EQ(Object->ReadProperty(PropertyIndex("Broken"), value.Ptr()), S_FALSE);
  EXPECT_EQ(Object->WriteProperty(PropertyIndex("Broken"), value.Ptr()), S_FALSE);
  EXPECT_EQ(Host.Messages, (std::vector<std::pair<std::string, std::string>>{line, line}));
}

// An exception that is not an EError must not leave the COM entry point either. Here all four
// entry points answer S_FALSE, unlike the E_FAIL that an EError gives for calls, and nothing is
// shown to the user.
TEST_F(AddInObject, AForeignExceptionFailsTheCallWithoutAMessage) {
  TParams none = TParams::Of({});
  EXPECT_EQ(Object->CallProcedure(MethodIndex("Foreign"), none.Ptr()), S_FALSE);
  platform::TVariant result;
  EXPECT_EQ(Object->CallFunction(MethodIndex("Чужое"_1251), result.Out(), none.Ptr()), S_FALSE);
  Object->AddProperty("Odd", "", true,
                      [](TProp&, const VARIANT&) { throw std::runtime_error("odd"); },
                      [](TProp&, platform::TVariant&) { throw std::logic_error("odd"); }, nullptr);
  EXPECT_EQ(Object->ReadProperty(PropertyIndex("Odd"), result.Out()), S_FALSE);
  EXPECT_EQ(Object->WriteProperty(PropertyIndex("Odd"), result.Ptr()), S_FALSE);
  EXPECT_TRUE(Host.Messages.empty());
}

// std::bad_alloc is the exception to the silent handling of foreign exceptions: the accessors
// still answer S_FALSE, but each failure is reported with a fixed text.
TEST_F(AddInObject, AFailedAllocationFailsTheCallWithTheOutOfMemoryMessage) {
  Object->AddProperty("Hungry", "", true,
                      [](TProp&, const VARIANT&) { throw std::bad_alloc(); },
                      [](TProp&, platform::TVariant&) { throw std::bad_alloc(); }, nullptr);
  platform::TVariant value;
  EXPECT_EQ(Object->ReadProperty(PropertyIndex("Hungry"), value.Out()), S_FALSE);
  EXPECT_EQ(Object->WriteProperty(PropertyIndex("Hungry"), value.Ptr()), S_FALSE);
  const std::pair<std::string, std::string> line{"Недостаточно памяти"_1251, "!!!"};
  EXPECT_EQ(Host.Messages, (std::vector<std::pair<std::string, std::string>>{line, line}));
}

// The value is written under the Russian name and read back under the English one in lower case,
// so both entries must share one pair of accessors.
TEST_F(AddInObject, PropertyWriteReachesTheSetterEvenWhenNotWritable) {
  platform::TVariant value("abc");
  ASSERT_EQ(Object->WriteProperty(PropertyIndex("Значение"_1251), value.Ptr()), S_OK);
  platform::TVariant read;
  ASSERT_EQ(Object->ReadProperty(PropertyIndex("value"), read.Out()), S_OK);
  EXPECT_EQ(platform::BstrToText(read.Get().bstrVal), "abc");
  // Fixed has no setter: the write does nothing and succeeds.
  EXPECT_EQ(Object->WriteProperty(PropertyIndex("Fixed"), value.Ptr()), S_OK);
}

TEST_F(AddInObject, IndexesTheHostDidNotGetAndNullPointersAreRefused) {
  long methods = 0, properties = 0;
  Object->MethodCount(&methods);
  Object->PropertyCount(&properties);
  platform::TVariant value;
  platform::TBstr name;
  BOOL flag = FALSE;
  long number = 0;
  TParams none = TParams::Of({});
  // One below the first entry, one past the last (9 for the methods, since indexes start at 0) and
  // a number far out of range. The second catches an off-by-one in the bounds check.
  for (long bad : {-1L, methods, 1L << 30}) {
    EXPECT_EQ(Object->MethodNameAt(bad, 0, name.Out()), E_INVALIDARG);
    EXPECT_EQ(Object->ParamCount(bad, &number), E_INVALIDARG);
    EXPECT_EQ(Object->ParamDefault(bad, 0, value.Out()), E_INVALIDARG);
    EXPECT_EQ(Object->ReturnsValue(bad, &flag), E_INVALIDARG);
    EXPECT_EQ(Object->CallProcedure(bad, none.Ptr()), E_INVALIDARG);
    EXPECT_EQ(Object->CallFunction(bad, value.Out(), none.Ptr()), E_INVALIDARG);
  }
  for (long bad : {-1L, properties, 1L << 30}) {
    EXPECT_EQ(Object->PropertyNameAt(bad, 0, name.Out()), E_INVALIDARG);
    EXPECT_EQ(Object->ReadProperty(bad, value.Out()), E_INVALIDARG);
    EXPECT_EQ(Object->WriteProperty(bad, value.Ptr()), E_INVALIDARG);
    EXPECT_EQ(Object->CanReadProperty(bad, &flag), E_INVALIDARG);
    EXPECT_EQ(Object->CanWriteProperty(bad, &flag), E_INVALIDARG);
  }
  platform::TBstr sum = Name("Sum");
  // From here on the indexes are valid, so the null pointer is the only reason to refuse. The
  // answer is then E_POINTER, where a bad index gave E_INVALIDARG.
  EXPECT_EQ(Object->ExtensionName(nullptr), E_POINTER);
  EXPECT_EQ(Object->MethodCount(nullptr), E_POINTER);
  EXPECT_EQ(Object->PropertyCount(nullptr), E_POINTER);
  EXPECT_EQ(Object->LookupMethod(sum.Get(), nullptr), E_POINTER);
  EXPECT_EQ(Object->LookupProperty(sum.Get(), nullptr), E_POINTER);
  EXPECT_EQ(Object->MethodNameAt(0, 0, nullptr), E_POINTER);
  EXPECT_EQ(Object->PropertyNameAt(0, 0, nullptr), E_POINTER);
  EXPECT_EQ(Object->ParamCount(0, nullptr), E_POINTER);
  EXPECT_EQ(Object->ParamDefault(0, 0, nullptr), E_POINTER);
  EXPECT_EQ(Object->ReturnsValue(0, nullptr), E_POINTER);
  EXPECT_EQ(Object->CanReadProperty(0, nullptr), E_POINTER);
  EXPECT_EQ(Object->CanWriteProperty(0, nullptr), E_POINTER);
  EXPECT_EQ(Object->ReadProperty(0, nullptr), E_POINTER);
  EXPECT_EQ(Object->WriteProperty(0, nullptr), E_POINTER);
  EXPECT_EQ(Object->CallFunction(0, nullptr, none.Ptr()), E_POINTER);
  EXPECT_EQ(Object->QueryInfo(nullptr), E_POINTER);
  EXPECT_TRUE(Host.Messages.empty());
}

TEST_F(AddInObject, QueryInterfaceAnswersTheThreeInterfacesOfOneObject) {
  void* unknown = nullptr;
  void* init = nullptr;
  void* extension = nullptr;
  // A non-null start value proves that a refused interface sets the out pointer to null, as COM
  // requires.
  void* dispatch = reinterpret_cast<void*>(1);
  ASSERT_EQ(Object->QueryInterface(IID_IUnknown, &unknown), S_OK);
  ASSERT_EQ(Object->QueryInterface(IID_IComponentInit, &init), S_OK);
  ASSERT_EQ(Object->QueryInterface(IID_IScriptExtension, &extension), S_OK);
  EXPECT_EQ(Object->QueryInterface(IID_IDispatch, &dispatch), E_NOINTERFACE);
  EXPECT_EQ(dispatch, nullptr);
  // The object's IUnknown is the one reached through IComponentInit. COM compares objects by this
  // pointer, so it has to stay the same for each request.
  EXPECT_EQ(unknown, init);
  static_cast<IScriptExtension*>(extension)->Release();
  static_cast<IUnknown*>(init)->Release();
  // The object starts with 1 reference and the three successful queries raise it to 4. The third
  // release must therefore return 1, the reference TearDown gives up; the refused query must not
  // have added one.
  EXPECT_EQ(static_cast<IUnknown*>(unknown)->Release(), 1u);
}

TEST_F(AddInObject, QueryInfoStoresTheString2000AtIndexZero) {
  TParams info(1);
  ASSERT_EQ(Object->QueryInfo(info.Ptr()), S_OK);
  platform::TVariant element;
  ASSERT_EQ(info.Element(0, element), S_OK);
  ASSERT_EQ(element.Type(), VT_BSTR);
  EXPECT_EQ(platform::BstrToText(element.Get().bstrVal), "2000");
  // A pointer to a null array is refused just like a null pointer, so both levels are checked.
  SAFEARRAY* empty = nullptr;
  EXPECT_EQ(Object->QueryInfo(&empty), E_POINTER);
}

TEST_F(AddInObject, ConnectingKeepsOneReferenceOnTheContextForTheProcess) {
  EXPECT_EQ(Host.Connection.References, 2u);  // ours and the object's own
  EXPECT_EQ(Host.ErrorLog.References, 2u);
  EXPECT_EQ(Host.Context.References, 1u);     // not connected before the first message
  Object->HostMessage("Привет"_1251, "");
  Object->HostMessage("Ещё"_1251, "!!!");
  EXPECT_EQ(Host.Messages, (std::vector<std::pair<std::string, std::string>>{
                               {std::string("Привет"_1251), ""}, {std::string("Ещё"_1251), "!!!"}}));
  // The test's own reference, the object's and the one kept for the process. Two messages still
  // add only these two references, so the second message used the existing connection. Detach
  // gives back the object's own and leaves 2.
  EXPECT_EQ(Host.Context.References, 3u);
  ASSERT_EQ(Object->Detach(), S_OK);
  EXPECT_EQ(Host.Context.References, 2u);
  EXPECT_EQ(Host.Connection.References, 1u);
  EXPECT_EQ(Host.ErrorLog.References, 1u);
  Object->Release();
  Object = nullptr;
}

TEST_F(AddInObject, DetachReleasesTheOwnDataFirstThenFreesEveryRecord) {
  // The shared pointer counts the living handlers: the local copy and the two captured ones make
  // 3. When it falls back to 1, the records and the handlers inside them have been destroyed.
  auto tracker = std::make_shared<int>(0);
  Object->AddMethod("Keep", "", false, 0, {}, nullptr, [tracker](SAFEARRAY*) {});
  Object->AddProperty("Tag", "", false, nullptr, [tracker](TProp&, platform::TVariant&) {}, nullptr);
  ASSERT_EQ(tracker.use_count(), 3);
  ASSERT_EQ(Object->Detach(), S_OK);
  EXPECT_EQ(Object->ReleaseCalls, 1);
  // The 9 entries of the fixture plus Keep. Seeing all 10 proves that the object's own data is
  // released while the member lists still exist.
  EXPECT_EQ(Object->MethodsAtRelease, 10);
  EXPECT_EQ(tracker.use_count(), 1);
  EXPECT_EQ(Object->Methods(), nullptr);
  EXPECT_EQ(Object->Properties(), nullptr);
  // A detached object still answers the host: without a method list the count is 0 and the call
  // succeeds.
  long count = -1;
  EXPECT_EQ(Object->MethodCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  Object->Release();
  Object = nullptr;
}

// The last Release has to do the work of a skipped Detach. The message is sent first so that there
// is a context reference to give back; the 2 left on the context are the test's own and the one
// kept for the process.
TEST_F(AddInObject, AnObjectReleasedWithoutDetachFreesItsMembersAndItsHostReferences) {
  auto tracker = std::make_shared<int>(0);
  Object->AddMethod("Keep", "", false, 0, {}, nullptr, [tracker](SAFEARRAY*) {});
  Object->HostMessage("x", "");
  int32_t live = TAddInObject::LiveObjects();
  Object->Release();
  Object = nullptr;
  EXPECT_EQ(TAddInObject::LiveObjects(), live - 1);
  EXPECT_EQ(tracker.use_count(), 1);
  EXPECT_EQ(Host.Connection.References, 1u);
  EXPECT_EQ(Host.ErrorLog.References, 1u);
  EXPECT_EQ(Host.Context.References, 2u);
}

// The host must still be reachable when the error is reported, although the failure happens while
// the object is letting go of it. The message has to arrive and the references have to be given
// back all the same.
TEST_F(AddInObject, ADetachErrorIsReportedAndAnswersEFail) {
  Object->Release_ = [](TTestObject&) { throw EError("Сбой освобождения"_1251); };
  EXPECT_EQ(Object->Detach(), E_FAIL);
  EXPECT_EQ(Host.Messages, (std::vector<std::pair<std::string, std::string>>{
                               ErrorLine("Сбой освобождения"_1251)}));
  // Nothing of the host stays held, whatever the report connected again.
  EXPECT_EQ(Host.Connection.References, 1u);
  EXPECT_EQ(Host.ErrorLog.References, 1u);
}

TEST_F(AddInObject, EntriesRunUnderTheComponentsFloatingPointState) {
  uint16_t inside = 0;
  Object->AddMethod("Fpu", "", true, 0, {},
                    [&inside](SAFEARRAY*, platform::TVariant&) {
                      inside = platform::ReadFpuControlWord();
                    },
                    nullptr);
  // Looked up before the control word is changed, so that only the call under test runs with the
  // host's setting.
  long index = MethodIndex("Fpu");
  const uint16_t saved = platform::ReadFpuControlWord();
  // 53-bit precision with the invalid-operation exception unmasked, as a host may leave it.
  const uint16_t host = static_cast<uint16_t>((saved & ~0x0301) | 0x0200);
  platform::WriteFpuControlWord(host);
  platform::TVariant result;
  HRESULT hr = Object->CallFunction(index, result.Out(), nullptr);
  const uint16_t after = platform::ReadFpuControlWord();
  // Put back before the first assertion, because a failing ASSERT leaves the test at once and
  // would carry the changed word into the tests that follow.
  platform::WriteFpuControlWord(saved);
  ASSERT_EQ(hr, S_OK);
#if defined(__i386__) || defined(__x86_64__)
  // Inside the handler all exceptions must be masked and the precision field fully set, and after
  // the call the host's own word must be back unchanged.
  EXPECT_EQ(inside & (platform::kFpuExceptionMasks | platform::kFpuPrecisionField),
            platform::kFpuExceptionMasks | platform::kFpuPrecisionField);
  EXPECT_EQ(after, host);
#endif
}

// ---- Attach and the registration instance ------------------------------------------------------

TEST(AddInObjectAttach, TheFirstAttachedObjectIsTheRegistrationInstanceWithoutMembers) {
  TFakeHost host;
  // Makes the next object attached number 0, the registration instance. The number is taken at
  // Attach, so the order of the two Attach calls decides, not the order of construction.
  TAddInObject::SetNextInstanceNumber(0);
  auto* first = new TTestObject;
  auto* second = new TTestObject;
  int registered = 0;
  for (TTestObject* o : {first, second})
    o->Register = [&registered](TTestObject& self) {
      ++registered;
      self.AddMethod("M", "", false, 0, {}, nullptr, nullptr);
    };
  ASSERT_EQ(first->Attach(&host.Connection), S_OK);
  ASSERT_EQ(second->Attach(&host.Connection), S_OK);
  EXPECT_TRUE(first->IsRegistrationInstance());
  EXPECT_EQ(first->RegistrationCalls, 1);
  EXPECT_EQ(first->Methods(), nullptr);
  EXPECT_EQ(first->Properties(), nullptr);
  EXPECT_FALSE(second->IsRegistrationInstance());
  EXPECT_EQ(second->InstanceNumber(), 1);
  EXPECT_EQ(second->RegistrationCalls, 0);
  // Both objects share the callback, so a count of 1 means it ran for the second object only.
  EXPECT_EQ(registered, 1);

  // The registration instance answers as an object without members.
  platform::TBstr name;
  ASSERT_EQ(first->ExtensionName(name.Out()), S_OK);
  EXPECT_EQ(name.Text(), "Test");
  long count = -1, index = 0;
  platform::TBstr m = Name("M");
  EXPECT_EQ(first->MethodCount(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(first->LookupMethod(m.Get(), &index), S_OK);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(first->LookupProperty(m.Get(), &index), S_FALSE);
  // Without a method list even index 0 is out of range.
  EXPECT_EQ(first->CallProcedure(0, nullptr), E_INVALIDARG);
  EXPECT_EQ(second->LookupMethod(m.Get(), &index), S_OK);
  EXPECT_EQ(index, 0);

  for (TTestObject* o : {first, second}) EXPECT_EQ(o->Detach(), S_OK);
  EXPECT_EQ(first->ReleaseCalls, 0);  // the registration instance has nothing to give up
  EXPECT_EQ(second->ReleaseCalls, 1);
  for (TTestObject* o : {first, second}) o->Release();
  EXPECT_EQ(host.Connection.References, 1u);
}

// Both names differ only in case, which makes them duplicates. The message quotes the name as the
// second call spelled it. An exception other than EError fails Attach with the same code but
// without a message.
TEST(AddInObjectAttach, ARegistrationErrorIsReportedAndAnswersEFail) {
  TFakeHost host;
  TAddInObject::SetNextInstanceNumber(5);
  auto* object = new TTestObject;
  object->Register = [](TTestObject& self) {
    self.AddMethod("Twice", "", false, 0, {}, nullptr, nullptr);
    self.AddMethod("TWICE", "", false, 0, {}, nullptr, nullptr);
  };
  EXPECT_EQ(object->Attach(&host.Connection), E_FAIL);
  EXPECT_EQ(host.Messages, (std::vector<std::pair<std::string, std::string>>{ErrorLine(
                               std::string("Метод уже существует: "_1251) + "TWICE")}));
  // What got registered stays registered.
  EXPECT_EQ(object->Methods()->Count(), 1);
  object->Detach();
  object->Release();

  auto* foreign = new TTestObject;
  foreign->Register = [](TTestObject&) { throw std::logic_error("x"); };
  host.Messages.clear();
  EXPECT_EQ(foreign->Attach(&host.Connection), E_FAIL);
  EXPECT_TRUE(host.Messages.empty());
  foreign->Detach();
  foreign->Release();
}

// Attaching without a connection succeeds, and the lack shows only when the context is needed. The
// handler's error then has nowhere to be reported, so the call must still answer E_FAIL instead of
// failing again inside the report.
TEST(AddInObjectAttach, WithoutAConnectionTheContextIsNotAvailableAndErrorsFailSilently) {
  TAddInObject::SetNextInstanceNumber(3);
  auto* object = new TTestObject;
  object->Register = [](TTestObject& self) {
    self.AddMethod("Raise", "", false, 0, {}, nullptr,
                   [](SAFEARRAY*) { throw EError("Плохо"_1251); });
  };
  ASSERT_EQ(object->Attach(nullptr), S_OK);
  try {
    object->HostContext();
    ADD_FAILURE() << "no error";
  } catch (const EError& error) {
    EXPECT_EQ(error.Message(), "Соединение с 1с не доступно"_1251);
  }
  EXPECT_EQ(object->CallProcedure(0, nullptr), E_FAIL);
  EXPECT_EQ(object->Detach(), S_OK);
  object->Release();
}

// Leaves out one name at a time, with a new host for each round. The first request for the context
// fails and names what is missing, while the second returns the context that was already obtained.
TEST(AddInObjectAttach, AContextLackingALookedUpNameFailsOnceAndIsNotConnectedAgain) {
  for (std::string_view missing : {"ValueToStringInternal", "EvalExpr"}) {
    TFakeHost host;
    std::erase(host.Context.Names, std::string(missing));
    int appDispatchCalls = 0;
    // Keeps the fake's own answer so that the wrapper below can count the requests and still pass
    // them on.
    auto answer = host.Connection.OnInvoke;
    host.Connection.OnInvoke = [&](const std::string& n, WORD f, DISPPARAMS* p, VARIANT* r) {
      ++appDispatchCalls;
      return answer(n, f, p, r);
    };
    TAddInObject::SetNextInstanceNumber(2);
    auto* object = new TTestObject;
    ASSERT_EQ(object->Attach(&host.Connection), S_OK);
    try {
      object->HostContext();
      ADD_FAILURE() << "no error for " << missing;
    } catch (const EError& error) {
      EXPECT_EQ(error.Message(), "Ошибка запроса dispid для "_1251.data() + std::string(missing));
    }
    platform::TVariant context = object->HostContext();
    EXPECT_EQ(context.Get().pdispVal, &host.Context);
    // Still 1 after two requests: the failed look-up did not make the object ask the connection
    // for AppDispatch again.
    EXPECT_EQ(appDispatchCalls, 1);
    object->Detach();
    object->Release();
  }
}

}  // namespace
}  // namespace morvanix
