#include "component_object.h"

#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "application_context.h"
#include "export_object.h"
#include "host_value_conversion.h"
#include "host_members.h"
#include "message_window.h"
#include "platform/case_1251.h"
#include "platform/com_ptr.h"
#include "platform/safe_array.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"
#include "value_library_binding.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;

// Identifiers the host gives component members: method i and property i of the registries. The
// component's indexes move when it adds or removes members, so an identifier is only good until
// the next such change, as in the host.
constexpr DISPID kMethodBase = 1;
// The two ranges let Invoke tell the kinds apart by comparison: method 2 becomes 3, property 2
// becomes 0x40000002.
constexpr DISPID kPropertyBase = 0x40000000;

void HostError(std::string text) { MessageWindow().AddLine(std::move(text), std::string("!!!"_1251)); }

// The host's side of one component object: member look-ups and calls by the host's rules.
class TComponentContext final : public THostContext {
 public:
  // Takes over the references on both interfaces of the attached object; detaches it when it goes
  // (the references then go, the extension's first).
  TComponentContext(platform::TComPtr<IComponentInit>&& init,
                    platform::TComPtr<IScriptExtension>&& extension)
      : Init(std::move(init)), Extension(std::move(extension)) {}

  ~TComponentContext() override { Init->Detach(); }

  // Methods are searched first, so a name shared by a method and a property means the method. S_OK
  // with a negative index counts as not found.
  HRESULT FindMember(std::string_view name, DISPID& id) override {
    platform::TBstr wide(name);
    long index = -1;
    if (Extension->LookupMethod(wide.Get(), &index) == S_OK && index >= 0) {
      id = kMethodBase + static_cast<DISPID>(index);
      return S_OK;
    }
    // Reset so that a value left by the method look-up cannot pass for a property's index.
    index = -1;
    if (Extension->LookupProperty(wide.Get(), &index) == S_OK && index >= 0) {
      id = kPropertyBase + static_cast<DISPID>(index);
      return S_OK;
    }
    id = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }

  HRESULT Invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result) override {
    // This test must come first, because property identifiers also satisfy id >= kMethodBase.
    // Identifier 0 and negative ones such as DISPID_UNKNOWN (-1) pass neither test.
    if (id >= kPropertyBase) return AccessProperty(id - kPropertyBase, flags, params, result);
    if (id >= kMethodBase) return CallMethod(id - kMethodBase, flags, params, result);
    return DISP_E_MEMBERNOTFOUND;
  }

  // The context operations of the value library pass through to the component as the host's own
  // calls of a component object do: methods by the component's indexes, arguments as variants,
  // properties through its property registry.
  int FindMethod(std::string_view name) override {
    // Answers the component's bare index, without the kMethodBase offset that FindMember adds;
    // CallAsProc and CallAsFunc expect it in that form.
    platform::TBstr wide(name);
    long index = -1;
    if (Extension->LookupMethod(wide.Get(), &index) != S_OK || index < 0) return -1;
    return static_cast<int>(index);
  }

  bool CallAsProc(int index, CValue** arguments) override {
    platform::TSafeArray array;
    if (!ArgumentsToArray(index, arguments, array)) return false;
    return Extension->CallProcedure(index, array.Ptr()) == S_OK;
  }

  bool CallAsFunc(int index, CValue* result, CValue** arguments) override {
    if (result == nullptr) return false;
    platform::TSafeArray array;
    if (!ArgumentsToArray(index, arguments, array)) return false;
    platform::TVariant answer;
    if (Extension->CallFunction(index, answer.Out(), array.Ptr()) != S_OK) return false;
    return VariantToHostValue(answer.Get(), result);
  }

  int GetNProps() override {
    long count = 0;
    // A failed query or a negative count becomes 0, so a caller's loop over the properties does
    // not run.
    return Extension->PropertyCount(&count) == S_OK && count > 0 ? static_cast<int>(count) : 0;
  }

  const char* GetPropName(int index) override {
    platform::TBstr name;
    if (Extension->PropertyNameAt(index, 0, name.Out()) != S_OK) return nullptr;
    // The text is copied into a member because the local TBstr dies on return and a pointer into
    // it would dangle.
    LastPropertyName = name.Text();
    return LastPropertyName.c_str();
  }

  bool GetPropVal(int index, CValue* value) override {
    if (value == nullptr) return false;
    BOOL readable = FALSE;
    if (Extension->CanReadProperty(index, &readable) != S_OK || readable == FALSE) return false;
    platform::TVariant answer;
    if (Extension->ReadProperty(index, answer.Out()) != S_OK) return false;
    return VariantToHostValue(answer.Get(), value);
  }

 private:
  std::string MethodName(long index) {
    platform::TBstr name;
    // Name variant 1 is preferred; variant 0 is asked when that fails or is empty. The result is
    // used in error messages.
    if (Extension->MethodNameAt(index, 1, name.Out()) != S_OK || name.Text().empty())
      Extension->MethodNameAt(index, 0, name.Out());
    return name.Text();
  }

  std::string PropertyName(long index) {
    platform::TBstr name;
    Extension->PropertyNameAt(index, 0, name.Out());
    return name.Text();
  }

  // Every parameter by position: a passed argument as given; an omitted one by its stored
  // default, a null default arriving as an empty value; without a default the host refuses the
  // call before the component sees it.
  HRESULT CallMethod(long index, WORD flags, const DISPPARAMS& params, VARIANT* result) {
    if ((flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
    if (params.cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    long count = 0;
    if (Extension->ParamCount(index, &count) != S_OK || count < 0) return E_FAIL;
    TInvokeArguments arguments(params);
    if (arguments.Count() > static_cast<UINT>(count)) {
      HostError(std::string("Слишком много параметров при вызове метода "_1251) + MethodName(index));
      return DISP_E_BADPARAMCOUNT;
    }
    platform::TSafeArray array(static_cast<ULONG>(count));
    if (array.Get() == nullptr) return E_OUTOFMEMORY;
    for (long p = 0; p < count; ++p) {
      platform::TVariant value;
      if (const VARIANT* given = arguments.At(static_cast<UINT>(p))) {
        value = platform::TVariant(*given);
      } else {
        // A component that cannot answer the default (out of memory, say) fails the call.
        const HRESULT asked = Extension->ParamDefault(index, p, value.Out());
        if (FAILED(asked)) return asked;
        if (value.Type() == VT_EMPTY) {
          HostError(std::string("Не задан обязательный параметр № "_1251) + std::to_string(p + 1) +
                    std::string(" при вызове метода "_1251) + MethodName(index));
          return DISP_E_PARAMNOTFOUND;
        }
        if (value.Type() == VT_NULL) value.Clear();
      }
      HRESULT put = array.Put(static_cast<LONG>(p), value.Get());
      if (put != S_OK) return put;
    }
    BOOL returnsValue = FALSE;
    Extension->ReturnsValue(index, &returnsValue);
    if (returnsValue == FALSE && result == nullptr) return Extension->CallProcedure(index, array.Ptr());
    platform::TVariant answer;
    HRESULT called = Extension->CallFunction(index, answer.Out(), array.Ptr());
    if (called == S_OK && result != nullptr) {
      VariantClear(result);
      *result = answer.Detach();
    }
    return called;
  }

  HRESULT AccessProperty(long index, WORD flags, const DISPPARAMS& params, VARIANT* result) {
    // Writing is tested before reading, so flags that carry both kinds are handled as a write.
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
      // Automation passes the new value of a property as a single argument named
      // DISPID_PROPERTYPUT, hence one argument and one name.
      if (params.cArgs != 1 || params.cNamedArgs != 1 ||
          params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
        return DISP_E_BADPARAMCOUNT;
      BOOL writable = FALSE;
      // A failed query counts as not writable. The script gets a message with the property's name,
      // and WriteProperty is not reached.
      if (Extension->CanWriteProperty(index, &writable) != S_OK || writable == FALSE) {
        HostError(std::string("Свойство недоступно для записи: "_1251) + PropertyName(index));
        return E_ACCESSDENIED;
      }
      platform::TVariant value(params.rgvarg[0]);
      return Extension->WriteProperty(index, value.Ptr());
    }
    // A property called purely as a method ends here, since the read flag is required.
    if ((flags & DISPATCH_PROPERTYGET) == 0) return DISP_E_MEMBERNOTFOUND;
    if (params.cArgs != 0) return DISP_E_BADPARAMCOUNT;
    BOOL readable = FALSE;
    if (Extension->CanReadProperty(index, &readable) != S_OK || readable == FALSE) {
      HostError(std::string("Свойство недоступно для чтения: "_1251) + PropertyName(index));
      return E_ACCESSDENIED;
    }
    platform::TVariant value;
    HRESULT read = Extension->ReadProperty(index, value.Out());
    if (read == S_OK && result != nullptr) {
      VariantClear(result);
      *result = value.Detach();
    }
    return read;
  }

  // One element per parameter of method index, each argument's value as the host passes it to a
  // component (the library's ValueToVariant). The library's callers pass exactly the method's
  // parameters; a method with parameters called without arguments fails.
  bool ArgumentsToArray(int index, CValue** arguments, platform::TSafeArray& array) {
    long count = 0;
    if (Extension->ParamCount(index, &count) != S_OK || count < 0) return false;
    if (count > 0 && arguments == nullptr) return false;
    platform::TSafeArray made(static_cast<ULONG>(count));
    if (made.Get() == nullptr) return false;
    for (long p = 0; p < count; ++p) {
      platform::TVariant value;
      if (arguments[p] == nullptr ||
          ValueLibrary().CBLExportContext_ValueToVariant(nullptr, arguments[p], value.Out()) == 0)
        return false;
      if (made.Put(static_cast<LONG>(p), value.Get()) != S_OK) return false;
    }
    array = std::move(made);
    return true;
  }

  platform::TComPtr<IComponentInit> Init;
  platform::TComPtr<IScriptExtension> Extension;
  std::string LastPropertyName;  // what GetPropName answered last; valid until its next call
};

// The registration instance's answers, learnt once; reachable from here for the whole process.
TComponentInfo* LoadedComponent = nullptr;

// Set by SetComponentSource; null: CreateComponentInstance.
TComponentSource ComponentSource = nullptr;

// Load and CreateComponentObject both make their instances here, so a source that has been set
// serves the information query and the script objects alike.
HRESULT NewComponentInstance(IComponentInit*& component) {
  return ComponentSource != nullptr ? ComponentSource(component) : CreateComponentInstance(component);
}

// The extension name and the member counts of an attached object.
void ReadExtension(IComponentInit& init, TComponentInfo& info) {
  platform::TComPtr<IScriptExtension> extension;
  HRESULT queried =
      init.QueryInterface(IID_IScriptExtension, reinterpret_cast<void**>(extension.Out()));
  if (queried != S_OK) {
    info.Code = queried;
    return;
  }
  platform::TBstr name;
  if (extension->ExtensionName(name.Out()) != S_OK) info.Code = E_FAIL;
  info.ExtensionName = name.Text();
  extension->MethodCount(&info.MethodCount);
  extension->PropertyCount(&info.PropertyCount);
}

TComponentInfo Load() {
  TComponentInfo info;
  IComponentInit* created = nullptr;
  info.Code = NewComponentInstance(created);
  if (info.Code != S_OK) return info;
  auto init = platform::TComPtr<IComponentInit>::Adopt(created);
  info.Code = init->Attach(platform::TComPtr<IDispatch>::Adopt(MakeConnection()).Get());
  if (info.Code == S_OK) {
    platform::TSafeArray answers(1);
    HRESULT asked = init->QueryInfo(answers.Ptr());
    if (asked == S_OK && answers.Get() != nullptr) {
      platform::TVariant element;
      if (answers.Element(0, element) == S_OK) {
        info.InfoType = element.Type();
        if (element.Type() == VT_BSTR) info.Info = platform::BstrToText(element.Get().bstrVal);
      }
    }
    if (asked != S_OK) info.Code = asked;
    ReadExtension(*init.Get(), info);
    init->Detach();
  }
  return info;
}

}  // namespace

const TComponentInfo& LoadComponent() {
  // The outcome is kept even when loading failed, so a failed load is not tried again in this
  // process.
  if (LoadedComponent == nullptr) LoadedComponent = new TComponentInfo(Load());
  return *LoadedComponent;
}

bool IsComponentTypeName(std::string_view typeName) {
  std::string_view prefix = "AddIn."_1251;
  // The comparison is strict: "AddIn." alone has 6 characters and is no type name, at least one
  // more must follow.
  return typeName.size() > prefix.size() && platform::SameText(typeName.substr(0, prefix.size()), prefix);
}

HRESULT CreateComponentObject(std::string_view typeName, IDispatch*& object) {
  object = nullptr;
  const TComponentInfo& info = LoadComponent();
  std::string_view prefix = "AddIn."_1251;
  // The order protects substr, which throws when it starts beyond the end: it is reached after
  // IsComponentTypeName has confirmed the length. A failed load is reported to the script as an
  // unknown type too.
  if (info.Code != S_OK || !IsComponentTypeName(typeName) ||
      !platform::SameText(typeName.substr(prefix.size()), info.ExtensionName)) {
    HostError(std::string("Неизвестный тип объекта: "_1251) + std::string(typeName));
    return E_INVALIDARG;
  }
  IComponentInit* init = nullptr;
  HRESULT created = NewComponentInstance(init);
  if (created != S_OK) {
    HostError(std::string("Не удалось создать объект "_1251) + std::string(typeName));
    return created;
  }
  // The reference on init passes to WrapComponentObject, which also gives it back on failure, so
  // there is no Release here.
  return WrapComponentObject(init, object);
}

// Affects instances made from now on. Information already learnt by LoadComponent stays, so a
// source that should supply it must be set before the first load.
void SetComponentSource(TComponentSource source) { ComponentSource = source; }

bool IsComponentObject(IDispatch* object) {
  // The cast gives null for a context of another class as well as for a null one, so both answer
  // false.
  return object != nullptr &&
         dynamic_cast<TComponentContext*>(THostExportObject::ContextOf(object)) != nullptr;
}

HRESULT WrapComponentObject(IComponentInit* component, IDispatch*& object) {
  object = nullptr;
  auto init = platform::TComPtr<IComponentInit>::Adopt(component);
  auto connection = platform::TComPtr<IDispatch>::Adopt(MakeConnection());
  if (!connection) return E_OUTOFMEMORY;
  HRESULT attached = init->Attach(connection.Get());
  connection.Reset();
  platform::TComPtr<IScriptExtension> extension;
  if (attached == S_OK)
    attached = init->QueryInterface(IID_IScriptExtension, reinterpret_cast<void**>(extension.Out()));
  if (attached != S_OK) {
    init->Detach();
    return attached;
  }
  auto* context = new (std::nothrow) TComponentContext(std::move(init), std::move(extension));
  if (context == nullptr) {  // not made, so both references are still here
    extension.Reset();
    init->Detach();
    return E_OUTOFMEMORY;
  }
  object = THostExportObject::Make(context);  // frees the context when it cannot be wrapped
  return object != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace morvanix::testhost
