/*
 * Builds the host objects that a component meets: the application context with the members scripts
 * call, and the connection that leads to it. Both are THostContext classes wrapped by
 * THostExportObject, so a name becomes an identifier in FindMember and that identifier then
 * selects the work in Invoke. The application object is a single process-wide static, while each
 * connection is new and has an error log of its own. Messages and opened forms are recorded in
 * MessageWindow(), and object creation branches by type name to components, collections or probe
 * objects.
 */
#include "application_context.h"

#include <new>
#include <string>

#include "component_object.h"
#include "export_object.h"
#include "form_table.h"
#include "host_collections.h"
#include "host_members.h"
#include "message_window.h"
#include "platform/case_1251.h"
#include "platform/text_1251.h"
#include "probe_objects.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;

// These identifiers join the name table to the switch in TApplicationContext::Invoke. A member
// needs a row in the table to be found and a case in the switch to do anything; without the case
// it ends in E_NOTIMPL. Numbering from 1 keeps clear of 0, which Automation reserves for the
// default member.
enum EApplicationMember : DISPID {
  kMessage = 1,
  kCreateObject,
  kOpenForm,
  kOpenFormModal,
  kValueToStringInternal,
  kEvalExpr,
};

const THostMemberName kApplicationMembers[] = {
    {kMessage, "Message"_1251, "Сообщить"_1251},
    {kCreateObject, "CreateObject"_1251, "СоздатьОбъект"_1251},
    {kOpenForm, "OpenForm"_1251, "ОткрытьФорму"_1251},
    {kOpenFormModal, "OpenFormModal"_1251, "ОткрытьФормуМодально"_1251},
    {kValueToStringInternal, "ValueToStringInternal"_1251, "ЗначениеВСтрокуВнутр"_1251},
    {kEvalExpr, "EvalExpr"_1251, {}},
};

// The host's own collections that "CreateObject" makes with their members (host_collections.h).
bool IsCollectionTypeName(std::string_view typeName) {
  return platform::SameText(typeName, "ТаблицаЗначений"_1251) ||
         platform::SameText(typeName, "СписокЗначений"_1251);
}

// Expects a name that IsCollectionTypeName has accepted: whatever is not the value table's name
// becomes a value list.
IDispatch* MakeCollection(std::string_view typeName) {
  return platform::SameText(typeName, "ТаблицаЗначений"_1251) ? MakeValueTable() : MakeValueList();
}

// "CreateObject"(type name): a component object for "AddIn." + the component's extension name,
// the host's value table and value list for their names, a probe object for any other probe kind's
// type name; an unknown name fails with a message.
HRESULT CreateObject(const TInvokeArguments& arguments, VARIANT* result) {
  std::string typeName;
  // A wrong number of arguments and an argument without a text form get the same answer.
  if (arguments.Count() != 1 || !ArgumentText(arguments.At(0), typeName)) return DISP_E_BADPARAMCOUNT;
  IDispatch* object = nullptr;
  HRESULT created = E_FAIL;
  // The prefix is tested first, so a name that starts with "AddIn." is settled by
  // CreateComponentObject and does not fall through to the collections or probes, even when its
  // extension is unknown.
  if (IsComponentTypeName(typeName)) {
    created = CreateComponentObject(typeName, object);
  } else if (IsCollectionTypeName(typeName)) {
    object = MakeCollection(typeName);
    created = object != nullptr ? S_OK : E_OUTOFMEMORY;
  } else {
    for (EProbeKind kind : kAllProbeKinds) {
      std::string_view kindName = ProbeTypeName(kind);
      // A kind with an empty type name cannot be made by name, so it is passed over before the
      // comparison.
      if (!kindName.empty() && platform::SameText(kindName, typeName)) {
        object = MakeProbeObject(kind);
        created = S_OK;
        break;
      }
    }
    if (object == nullptr) {
      MessageWindow().AddLine(std::string("Неизвестный тип объекта: "_1251) + typeName, std::string("!!!"_1251));
      return E_INVALIDARG;
    }
  }
  if (created != S_OK) return created;
  // The caller dropped the answer, but the object has been made; its one reference is given back
  // here or it would leak.
  if (result == nullptr) {
    object->Release();
    return S_OK;
  }
  // Frees what the caller's variant held before it is overwritten. The new object's reference then
  // moves into the variant, which is why there is no AddRef.
  VariantClear(result);
  result->vt = VT_DISPATCH;
  result->pdispVal = object;
  return S_OK;
}

// Takes a text and an optional marker. Both are converted before the line is added, so a failed
// conversion leaves the window unchanged.
HRESULT Message(const TInvokeArguments& arguments) {
  std::string text;
  std::string marker;
  if (arguments.Count() < 1 || arguments.Count() > 2) return DISP_E_BADPARAMCOUNT;
  if (!ArgumentText(arguments.At(0), text) || !ArgumentText(arguments.At(1), marker))
    return DISP_E_TYPEMISMATCH;
  MessageWindow().AddLine(std::move(text), std::move(marker));
  return S_OK;
}

// Records the call instead of opening anything. The member name comes from Invoke's switch, so the
// record holds the English name whichever spelling the script used.
HRESULT OpenForm(std::string_view member, const TInvokeArguments& arguments) {
  TFormRecord form{std::string(member), {}, {}};
  for (UINT i = 0; i < arguments.Count(); ++i) {
    const VARIANT* argument = arguments.At(i);
    std::string text;
    // An argument without a text form is stored as an empty string, which keeps positions in
    // form.Arguments equal to those of the call.
    if (!ArgumentText(argument, text)) text.clear();
    form.Arguments.push_back(std::move(text));
    // The first object argument that gives a non-empty table text supplies it: if the first object
    // gives an empty text, the next one is tried, and after a hit later objects are ignored.
    if (argument != nullptr && argument->vt == VT_DISPATCH && form.TableText.empty())
      form.TableText = FormTableText(argument->pdispVal);
  }
  MessageWindow().AddForm(std::move(form));
  return S_OK;
}

class TApplicationContext final : public THostContext {
 public:
  HRESULT FindMember(std::string_view name, DISPID& id) override {
    return FindHostMember(kApplicationMembers, name, id);
  }

  HRESULT Invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result) override {
    // Tests one bit, not equality: DISPATCH_METHOD with DISPATCH_PROPERTYGET (1 | 2 = 3) is
    // accepted, a plain property read (2) is refused.
    if ((flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
    if (params.cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    TInvokeArguments arguments(params);
    switch (id) {
      case kMessage:
        return Message(arguments);
      case kCreateObject:
        return CreateObject(arguments, result);
      case kOpenForm:
        return OpenForm("OpenForm"_1251, arguments);
      case kOpenFormModal:
        return OpenForm("OpenFormModal"_1251, arguments);
      default:
        // "ValueToStringInternal" and "EvalExpr" are only looked up so far.
        return E_NOTIMPL;
    }
  }
};

// Answers "AppDispatch" and hands out the error log; one per component object.
class TConnectionContext final : public THostContext {
 public:
  // Defined after THostErrorLog, because creating the log needs the complete class.
  TConnectionContext();
  // Gives back the connection's own reference; a component that took one through QueryInterface
  // keeps the log alive after the connection is gone.
  ~TConnectionContext() override { ErrorLog->Release(); }

  HRESULT FindMember(std::string_view name, DISPID& id) override {
    static const THostMemberName members[] = {{1, "AppDispatch"_1251, {}}};
    return FindHostMember(members, name, id);
  }

  HRESULT Invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result) override {
    if (id != 1 || (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) == 0)
      return DISP_E_MEMBERNOTFOUND;
    if (params.cArgs != 0) return DISP_E_BADPARAMCOUNT;
    if (result == nullptr) return S_OK;
    VariantClear(result);
    result->vt = VT_DISPATCH;
    result->pdispVal = ApplicationDispatch();
    // ApplicationDispatch lends its pointer, while the caller will clear this variant and so
    // release it. Without the AddRef that release would use up a reference the host counts on.
    result->pdispVal->AddRef();
    return S_OK;
  }

  HRESULT QueryExtraInterface(REFIID iid, void** object) override {
    if (!IsEqualIID(iid, IID_IErrorLog)) return THostContext::QueryExtraInterface(iid, object);
    // The pointer handed out carries a reference of its own, as QueryInterface requires.
    ErrorLog->AddRef();
    *object = ErrorLog;
    return S_OK;
  }

 private:
  IErrorLog* ErrorLog;
};

MORVANIX_COM_CLASSES_BEGIN

// The error log a connection hands out: the component holds it and never calls it.
class THostErrorLog final : public IErrorLog {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IErrorLog)) {
      AddRef();
      *object = static_cast<IErrorLog*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++RefCount; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied first because the member no longer exists after delete this.
    ULONG left = --RefCount;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE AddError(LPCOLESTR, EXCEPINFO*) override { return S_OK; }

 private:
  // Private, so that the log can be destroyed through Release alone.
  ~THostErrorLog() = default;
  // The initial reference belongs to the TConnectionContext that creates the log.
  ULONG RefCount = 1;
};

MORVANIX_COM_CLASSES_END

TConnectionContext::TConnectionContext() : ErrorLog(new THostErrorLog) {}

}  // namespace

IDispatch* ApplicationDispatch() {
  // Made on first use and held by this static for the whole process (reachable, so the leak
  // checker accepts it); the component's own reference on it is never given back by design.
  static IDispatch* const application = THostExportObject::Make(new TApplicationContext);
  return application;
}

IDispatch* MakeConnection() {
  try {
    // The handler covers the context, its log and the wrapper. If creating the log throws, the
    // language frees the half-built context without running its destructor, so the unset ErrorLog
    // is not touched.
    return THostExportObject::Make(new TConnectionContext);
  } catch (const std::bad_alloc&) {
    return nullptr;  // the caller answers E_OUTOFMEMORY
  }
}

}  // namespace morvanix::testhost
