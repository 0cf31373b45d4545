// How the host turns a script's late-bound calls into calls of IScriptExtension: parameters by
// position with stored defaults, function or procedure, failures, properties and detaching. A
// small stand-in extension records what reaches it, so that the host's side is seen on its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_object.h"
#include "host_session.h"
#include "platform/case_1251.h"
#include "platform/dispatch_call.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;

// What the stand-in saw; kept by the test, outliving the object.
struct TExtensionLog {
  // Entries are added in call order and never cleared, so a test that compares the whole vector
  // checks both the order and the number of calls.
  std::vector<std::string> Calls;  // "function 0", "procedure 1", "read 0", "write 1", "detach"
  // This and ParamNumbers describe the latest call alone, because RecordParams empties both first;
  // the same index in both means the same parameter.
  std::vector<VARTYPE> ParamTypes;
  std::vector<int32_t> ParamNumbers;  // VT_I4 parameters, else -1
  // Set just before the extension deletes itself. It lives here because the object can no longer
  // be asked by then.
  bool Released = false;
};

MORVANIX_COM_CLASSES_BEGIN

// Methods: 0 Сложить/Add (3 parameters: required, null default, default 7; function),
// 1 Записать/Store (procedure, none), 2 Сломать/Break (function that reports an error and fails),
// 3 Промолчать (procedure that fails silently). Properties: 0 Значение (writable), 1 Итог (read only).
class TStandInExtension final : public IComponentInit, public IScriptExtension {
 public:
  // Holds the log by reference, so the log must outlive the object, whose last Release still
  // writes to it.
  explicit TStandInExtension(TExtensionLog& log) : Log(log) {}

  // Both bases derive from IUnknown, so a request for IUnknown must pick one of them. Going
  // through IComponentInit every time gives callers one stable identity pointer, as COM requires.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IComponentInit)) {
      *object = static_cast<IComponentInit*>(this);
    } else if (IsEqualIID(iid, IID_IScriptExtension)) {
      *object = static_cast<IScriptExtension*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++RefCount; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied to a local because RefCount must not be read once delete has run.
    ULONG left = --RefCount;
    if (left == 0) {
      Log.Released = true;
      delete this;
    }
    return left;
  }

  HRESULT STDMETHODCALLTYPE Attach(IDispatch* connection) override {
    Connection = connection;
    Connection->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Detach() override {
    Log.Calls.push_back("detach");
    // Gives back the reference taken in Attach. Clearing the pointer afterwards makes a second
    // Detach, or one without Attach, release nothing, though it is still logged.
    if (Connection != nullptr) Connection->Release();
    Connection = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE QueryInfo(SAFEARRAY**) override { return S_OK; }

  HRESULT STDMETHODCALLTYPE ExtensionName(BSTR* name) override {
    *name = platform::TextToBstr("StandIn"_1251);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PropertyCount(long* count) override {
    *count = 2;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE LookupProperty(BSTR name, long* index) override {
    *index = Find(name, {"Значение"_1251, "Итог"_1251});
    // An unknown name gives index -1 and S_FALSE, unlike LookupMethod, which returns S_OK even
    // when the index is -1.
    return *index >= 0 ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE PropertyNameAt(long index, long, BSTR* name) override {
    *name = platform::TextToBstr(index == 0 ? "Значение"_1251 : "Итог"_1251);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ReadProperty(long index, VARIANT* value) override {
    Log.Calls.push_back("read " + std::to_string(index));
    value->vt = VT_I4;
    value->lVal = index == 0 ? Stored : 100;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE WriteProperty(long index, VARIANT* value) override {
    Log.Calls.push_back("write " + std::to_string(index));
    // The call is logged before the type check, so a refused write still shows up as "write 0"
    // while Stored keeps its former value.
    if (value->vt != VT_I4) return S_FALSE;
    Stored = value->lVal;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CanReadProperty(long, BOOL* flag) override {
    *flag = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CanWriteProperty(long index, BOOL* flag) override {
    *flag = index == 0 ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MethodCount(long* count) override {
    *count = 4;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE LookupMethod(BSTR name, long* index) override {
    *index = Find(name, {"Сложить"_1251, "Записать"_1251, "Сломать"_1251, "Промолчать"_1251});
    // Both lists follow the method numbers, so Break, third in its list, gives 2 just as Сломать
    // does. Method 3 has no English name, hence the shorter list.
    if (*index < 0) *index = Find(name, {"Add"_1251, "Store"_1251, "Break"_1251});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE MethodNameAt(long index, long alias, BSTR* name) override {
    static constexpr std::string_view russian[] = {"Сложить"_1251, "Записать"_1251, "Сломать"_1251,
                                                   "Промолчать"_1251};
    static constexpr std::string_view english[] = {"Add"_1251, "Store"_1251, "Break"_1251, ""};
    *name = platform::TextToBstr(alias != 0 ? russian[index] : english[index]);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ParamCount(long method, long* count) override {
    *count = method == 0 ? 3 : 0;
    return S_OK;
  }
  // A value left VT_EMPTY means the parameter has no default and must be given, as parameter 0 of
  // Сложить. VT_NULL is a default of its own kind: the component then receives VT_EMPTY in that
  // place.
  HRESULT STDMETHODCALLTYPE ParamDefault(long method, long param, VARIANT* value) override {
    VariantInit(value);
    if (method == 0 && param == 1) value->vt = VT_NULL;
    if (method == 0 && param == 2) {
      value->vt = VT_I4;
      value->lVal = 7;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ReturnsValue(long method, BOOL* flag) override {
    *flag = method == 0 || method == 2 ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CallProcedure(long method, SAFEARRAY** params) override {
    Log.Calls.push_back("procedure " + std::to_string(method));
    RecordParams(*params);
    return method == 3 ? S_FALSE : S_OK;
  }
  // Answers 42 for any method but 2, including a procedure whose value the script asks for. Method
  // 2 reports its message first, then fails without touching the result.
  HRESULT STDMETHODCALLTYPE CallFunction(long method, VARIANT* result, SAFEARRAY** params) override {
    Log.Calls.push_back("function " + std::to_string(method));
    RecordParams(*params);
    if (method == 2) {
      ReportError("Сломано"_1251);
      return E_FAIL;
    }
    result->vt = VT_I4;
    result->lVal = 42;
    return S_OK;
  }

 private:
  // Private, so that the object can be destroyed only through Release and not by a stray delete or
  // as a local variable.
  ~TStandInExtension() = default;

  // Returns the position in names, which serves as the property or method number everywhere else,
  // or -1. SameText ignores case, so "значение" finds property 0.
  static long Find(BSTR name, std::initializer_list<std::string_view> names) {
    std::string text = platform::BstrToText(name);
    long i = 0;
    for (std::string_view candidate : names) {
      if (platform::SameText(candidate, text)) return i;
      ++i;
    }
    return -1;
  }

  void RecordParams(SAFEARRAY* params) {
    Log.ParamTypes.clear();
    Log.ParamNumbers.clear();
    // An array without elements has the upper bound -1, and the loop below then does not run.
    // Indexes are taken to start at 0.
    LONG upper = -1;
    SafeArrayGetUBound(params, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
      platform::TVariant value;
      SafeArrayGetElement(params, &i, value.Out());
      Log.ParamTypes.push_back(value.Type());
      Log.ParamNumbers.push_back(value.Type() == VT_I4 ? value.Get().lVal : -1);
    }
  }

  // The component's way of showing an error: "Message" on the context the connection gives.
  void ReportError(std::string_view text) {
    // Two late-bound steps: read the context from the connection, then call Message on it with the
    // text and the marker. Connection must be set, so this works only between Attach and Detach.
    platform::TVariant context;
    ASSERT_EQ(platform::InvokeByName(Connection, "AppDispatch"_1251, DISPATCH_PROPERTYGET, nullptr,
                                     0, context.Out()),
              S_OK);
    platform::TVariant args[] = {platform::TVariant(text), platform::TVariant("!!!"_1251)};
    // These are shallow copies: args still owns the strings, so it must live until the call
    // returns, and raw must not be cleared.
    VARIANT raw[] = {args[0].Get(), args[1].Get()};
    ASSERT_EQ(platform::InvokeByName(context.Get().pdispVal, "Message"_1251, DISPATCH_METHOD, raw,
                                     2, nullptr),
              S_OK);
  }

  TExtensionLog& Log;
  // Starts at 1: the code that creates the object holds the first reference without calling
  // AddRef.
  ULONG RefCount = 1;
  IDispatch* Connection = nullptr;
  int32_t Stored = 0;
};

MORVANIX_COM_CLASSES_END

class HostCallRules : public ::testing::Test {
 protected:
  void SetUp() override {
    IDispatch* object = nullptr;
    // The wrapper takes part in the object's lifetime from here on; Object adopts the reference
    // handed out, so that dropping the last handle can bring the count to zero.
    ASSERT_EQ(WrapComponentObject(new TStandInExtension(Log), object), S_OK);
    Object = THostObject::Adopt(object);
  }

  // Members are destroyed in reverse order: Object goes first, and its detach and release can
  // still write to Log while Host is alive.
  THostSession Host;
  TExtensionLog Log;
  THostObject Object;
};

TEST_F(HostCallRules, OmittedParametersTakeTheirStoredDefaults) {
  struct Case {
    std::vector<platform::TVariant> Args;
    std::vector<VARTYPE> Types;
    std::vector<int32_t> Numbers;
  };
  std::vector<Case> cases;
  // With one argument the null default arrives as VT_EMPTY, recorded as -1, and the last parameter
  // becomes 7.
  cases.push_back({{1}, {VT_I4, VT_EMPTY, VT_I4}, {1, -1, 7}});
  cases.push_back({{1, 2}, {VT_I4, VT_I4, VT_I4}, {1, 2, 7}});
  cases.push_back({{1, 2, 3}, {VT_I4, VT_I4, VT_I4}, {1, 2, 3}});
  // An omitted argument in the middle keeps its place, so the 3 after it still reaches the third
  // parameter.
  cases.push_back({{1, Omitted(), 3}, {VT_I4, VT_EMPTY, VT_I4}, {1, -1, 3}});
  cases.push_back({{1, 2, Omitted()}, {VT_I4, VT_I4, VT_I4}, {1, 2, 7}});
  for (const Case& c : cases) {
    // Puts the expected numbers into one trace value: for {1, -1, 7} it is 1 - 10 + 700 = 691.
    SCOPED_TRACE(c.Numbers[0] + 10 * c.Numbers[1] + 100 * c.Numbers[2]);
    TCallResult sum;
    switch (c.Args.size()) {
      case 1: sum = Object.Call("Сложить"_1251, {c.Args[0]}); break;
      case 2: sum = Object.Call("Сложить"_1251, {c.Args[0], c.Args[1]}); break;
      default: sum = Object.Call("Сложить"_1251, {c.Args[0], c.Args[1], c.Args[2]}); break;
    }
    ASSERT_EQ(sum.Code, S_OK);
    EXPECT_EQ(sum.Value.Get().lVal, 42);
    EXPECT_EQ(Log.ParamTypes, c.Types);
    EXPECT_EQ(Log.ParamNumbers, c.Numbers);
  }
  EXPECT_TRUE(Host.Messages().empty());
}

TEST_F(HostCallRules, AParameterWithoutDefaultMustBeGiven) {
  // Both calls run while the list is built, before the loop body. In the second, giving parameter
  // 1 does not make up for the missing parameter 0.
  for (TCallResult refused : {Object.Call("Сложить"_1251), Object.Call("Add"_1251, {Omitted(), 2})}) {
    EXPECT_EQ(refused.Code, DISP_E_PARAMNOTFOUND);
  }
  EXPECT_TRUE(Log.Calls.empty());  // refused before the component is called
  EXPECT_EQ(Host.Errors().size(), 2u);
  // Four arguments for three parameters: this is refused with a code of its own, and again nothing
  // reaches the component.
  EXPECT_EQ(Object.Call("Сложить"_1251, {1, 2, 3, 4}).Code, DISP_E_BADPARAMCOUNT);
  EXPECT_TRUE(Log.Calls.empty());
}

TEST_F(HostCallRules, TheMembersShapeAndTheCallerDecideFunctionOrProcedure) {
  Object.Run("Сложить"_1251, {1});     // a function used as a statement
  Object.Run("Записать"_1251);         // a procedure as a statement
  Object.Call("Store"_1251);           // a procedure whose value the script asks for
  // A function goes through CallFunction even when its value is dropped. Store is a procedure, but
  // asking for its value sends it there too, hence "function 1" at the end.
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"function 0", "procedure 1", "function 1"}));
}

TEST_F(HostCallRules, AFailedCallFailsTheStatementAndShowsTheErrorOnce) {
  TCallResult broken = Object.Call("Сломать"_1251);
  // The component's E_FAIL reaches the script as DISP_E_EXCEPTION. The single message is the one
  // the component sent itself; the host adds none.
  EXPECT_EQ(broken.Code, DISP_E_EXCEPTION);
  EXPECT_EQ(broken.Value.Type(), VT_EMPTY);
  ASSERT_EQ(Host.Messages().size(), 1u);
  EXPECT_EQ(Host.Messages()[0].Text, "Сломано"_1251);
  EXPECT_EQ(Host.Messages()[0].Shown(), "!!! Сломано"_1251);

  // S_FALSE is no success either.
  Host.ClearMessages();
  // The component said nothing before returning S_FALSE, so the statement fails without any line
  // in the window.
  EXPECT_EQ(Object.Run("Промолчать"_1251).Code, DISP_E_EXCEPTION);
  EXPECT_TRUE(Host.Messages().empty());
}

TEST_F(HostCallRules, PropertiesAreReadAndWrittenThroughTheExtension) {
  ASSERT_EQ(Object.Set("значение"_1251, 5).Code, S_OK);
  TCallResult value = Object.Get("ЗНАЧЕНИЕ"_1251);
  ASSERT_EQ(value.Code, S_OK);
  EXPECT_EQ(value.Value.Get().lVal, 5);
  EXPECT_EQ(Object.Set("Значение"_1251, "текст"_1251).Code, DISP_E_EXCEPTION);  // S_FALSE fails
  EXPECT_EQ(Object.Get("Итог"_1251).Value.Get().lVal, 100);

  // CanWriteProperty answers FALSE for index 1, and the component never sees the attempt: the log
  // below has no "write 1".
  EXPECT_NE(Object.Set("Итог"_1251, 1).Code, S_OK);  // read only: refused by the host
  // The two refused writes leave one error between them.
  EXPECT_EQ(Host.Errors().size(), 1u);
  // The second "write 0" is the text value, which did reach the component before being refused.
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"write 0", "read 0", "write 0", "read 1"}));
}

TEST_F(HostCallRules, TheLastReferenceDetachesAndReleasesTheObject) {
  THostObject copy = Object;
  // The copy still refers to the same object, so nothing may be detached yet; only dropping the
  // copy as well ends it.
  Object = THostObject();
  EXPECT_TRUE(Log.Calls.empty());
  copy = THostObject();
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"detach"}));
  // Released becomes true only if the reference count reached zero, so this also shows that no
  // reference was left over from wrapping.
  EXPECT_TRUE(Log.Released);
}

}  // namespace
}  // namespace morvanix::testhost
