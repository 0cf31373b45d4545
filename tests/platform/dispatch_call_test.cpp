/*
 * Checks calling a COM object's members by name through IDispatch: the name is looked up first,
 * and the id it gives goes to Invoke with the arguments in the order DISPPARAMS wants.
 * TRecordingObject plays the object called. Its lookup notes the name and answers one of three
 * ids, and its Invoke notes what arrived, so that the tests can look at it after the call. It
 * answers with the number of arguments or, for one member, with an exception, which lets results
 * and failures be followed back to the caller.
 */
#include "platform/dispatch_call.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;

// The ids differ from each other and from DISPID_UNKNOWN, with which CalledId starts, so a test
// can tell which member was reached, if any.
constexpr DISPID kAddId = 7;
constexpr DISPID kNameId = 8;
constexpr DISPID kFailId = 9;

// Knows three members and records what each call brought.
MORVANIX_COM_CLASSES_BEGIN
class TRecordingObject : public IDispatch {
 public:
  std::string LookedUp;
  bool LookupArgumentsRight = false;
  DISPID CalledId = DISPID_UNKNOWN;
  WORD CalledFlags = 0;
  std::vector<TVariant> Received;  // in the order of DISPPARAMS (last argument first)
  std::vector<DISPID> NamedIds;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The counts are fixed: the object lives on a test's stack, so no Release may free it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    LookupArgumentsRight = IsEqualIID(riid, IID_NULL) && count == 1 && locale == 0;
    // The length is counted by hand because OLECHAR has 2 bytes, while wchar_t, which wcslen
    // takes, has 4 on some platforms.
    size_t length = 0;
    while (names[0][length] != 0) ++length;
    LookedUp = WideToText(names[0], length);
    if (LookedUp == "Сложить"_1251) *ids = kAddId;
    else if (LookedUp == "Имя") *ids = kNameId;
    else if (LookedUp == "Сбой") *ids = kFailId;
    else return DISP_E_UNKNOWNNAME;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT*) override {
    CalledId = id;
    CalledFlags = flags;
    Received.clear();
    for (UINT i = 0; i < params->cArgs; ++i) Received.emplace_back(params->rgvarg[i]);
    // With no named arguments the pointer may be null; null plus 0 is an empty range, so the list
    // from the call before is simply emptied.
    NamedIds.assign(params->rgdispidNamedArgs, params->rgdispidNamedArgs + params->cNamedArgs);
    if (id == kFailId) {
      // By COM's rules these strings pass to the caller, which has to free them; DISP_E_EXCEPTION
      // tells it that they are there.
      exception->bstrSource = TextToBstr("источник"_1251);
      exception->bstrDescription = TextToBstr("описание"_1251);
      exception->scode = E_FAIL;
      return DISP_E_EXCEPTION;
    }
    // The caller may pass no result, as the property put does. The type is set without clearing
    // what the variant held, so a string left in it would leak unless the caller cleared it
    // before.
    if (result != nullptr) {
      result->vt = VT_I4;
      result->lVal = static_cast<LONG>(params->cArgs);
    }
    return S_OK;
  }
};
MORVANIX_COM_CLASSES_END

TEST(DispatchCall, LooksUpOneWideNameWithNullInterfaceAndLocaleZero) {
  TRecordingObject object;
  DISPID id = 0;
  EXPECT_EQ(GetDispatchIdByName(&object, "Сложить"_1251, id), S_OK);
  EXPECT_EQ(id, kAddId);
  EXPECT_TRUE(object.LookupArgumentsRight);
  EXPECT_EQ(GetDispatchIdByName(&object, "Нет такого"_1251, id), DISP_E_UNKNOWNNAME);
  // The object itself was asked about the unknown name, so the error code is its own answer.
  EXPECT_EQ(object.LookedUp, "Нет такого"_1251);
  EXPECT_EQ(GetDispatchIdByName(nullptr, "x", id), E_POINTER);
}

TEST(DispatchCall, MethodArgumentsArriveLastFirst) {
  TRecordingObject object;
  TVariant args[] = {TVariant(1), TVariant("два"_1251), TVariant(3.5)};
  TVariant result;
  // The callee gets a pointer to the first VARIANT and a count, and so steps through an array of
  // TVariant. This holds only while TVariant adds nothing to the size of a VARIANT.
  ASSERT_EQ(InvokeByName(&object, "Сложить"_1251, DISPATCH_METHOD, args[0].Ptr(), 3, result.Out()),
            S_OK);
  EXPECT_EQ(object.CalledId, kAddId);
  EXPECT_EQ(object.CalledFlags, DISPATCH_METHOD);
  EXPECT_TRUE(object.NamedIds.empty());
  ASSERT_EQ(object.Received.size(), 3u);
  // Given as 1, "два", 3.5, the arguments arrive as 3.5, "два", 1.
  EXPECT_EQ(object.Received[0].Get().dblVal, 3.5);
  EXPECT_EQ(BstrToText(object.Received[1].Get().bstrVal), "два"_1251);
  EXPECT_EQ(object.Received[2].Get().lVal, 1);
  EXPECT_EQ(result.Type(), VT_I4);
  EXPECT_EQ(result.Get().lVal, 3);
  // The caller still owns its arguments.
  EXPECT_EQ(BstrToText(args[1].Get().bstrVal), "два"_1251);
}

TEST(DispatchCall, PropertyPutNamesTheNewValue) {
  TRecordingObject object;
  TVariant value("Новое"_1251);
  ASSERT_EQ(InvokeByName(&object, "Имя", DISPATCH_PROPERTYPUT, value.Ptr(), 1, nullptr), S_OK);
  EXPECT_EQ(object.CalledFlags, DISPATCH_PROPERTYPUT);
  ASSERT_EQ(object.NamedIds.size(), 1u);
  // A put has to mark its value with this id, or an object following COM's rules may refuse it.
  EXPECT_EQ(object.NamedIds[0], DISPID_PROPERTYPUT);
  ASSERT_EQ(object.Received.size(), 1u);
  EXPECT_EQ(BstrToText(object.Received[0].Get().bstrVal), "Новое"_1251);
}

TEST(DispatchCall, PropertyGetWithoutArgumentsClearsTheOldResult) {
  TRecordingObject object;
  TVariant result("старое"_1251);  // replaced, and freed on the way
  // The variant goes in still holding its string, and the object only overwrites it, so the
  // clearing has to come before Invoke. The new value 0 is the number of arguments.
  ASSERT_EQ(InvokeByName(&object, "Имя", DISPATCH_PROPERTYGET, nullptr, 0, result.Ptr()), S_OK);
  EXPECT_EQ(object.CalledFlags, DISPATCH_PROPERTYGET);
  EXPECT_TRUE(object.Received.empty());
  EXPECT_EQ(result.Type(), VT_I4);
  EXPECT_EQ(result.Get().lVal, 0);
}

TEST(DispatchCall, FailuresComeBackAsTheirCodes) {
  TRecordingObject object;
  TVariant result;
  // The exception texts the object filled in are freed (the leak checker would see them).
  EXPECT_EQ(InvokeByName(&object, "Сбой", DISPATCH_METHOD, nullptr, 0, result.Out()),
            DISP_E_EXCEPTION);
  EXPECT_EQ(InvokeByName(&object, "Нет", DISPATCH_METHOD, nullptr, 0, result.Out()),
            DISP_E_UNKNOWNNAME);
  EXPECT_EQ(object.CalledId, kFailId);  // the unknown name never reached Invoke
  EXPECT_EQ(InvokeByName(nullptr, "Имя", DISPATCH_METHOD, nullptr, 0, nullptr), E_POINTER);
  // A null array is accepted with a count of 0, as in the calls above, but not with 2. A negative
  // count has its own code, and a put without a value has nothing to assign.
  EXPECT_EQ(InvokeByName(&object, "Имя", DISPATCH_METHOD, nullptr, 2, nullptr), E_POINTER);
  EXPECT_EQ(InvokeByName(&object, "Имя", DISPATCH_METHOD, nullptr, -1, nullptr), E_INVALIDARG);
  EXPECT_EQ(InvokeByName(&object, "Имя", DISPATCH_PROPERTYPUT, nullptr, 0, nullptr),
            DISP_E_BADPARAMCOUNT);
}

}  // namespace
}  // namespace morvanix::platform
