/*
 * Puts a C++ object with named methods and properties behind the two COM interfaces through which
 * the host attaches an extension and calls it by index. Attach stores the connection and numbers
 * the object; number 0 serves registration only, while later ones build two registries and fill
 * them. From then on the host looks names up, asks for their shape, and has its reads, writes and
 * calls passed to the stored handlers. The host's context is fetched on first need and dropped by
 * Detach, which also empties the registries. Errors go to the host's message window as well as
 * into the answer code.
 */
#include "host/add_in_object.h"

#include <new>
#include <utility>

#include "host/com_guard.h"
#include "host/host_probe.h"
#include "host/params_view.h"
#include "platform/dispatch_call.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// Process-wide, used on the host's one thread only. LiveObjectCount counts objects between their
// construction and destruction; InstanceCounter numbers attached objects and only grows.
int32_t LiveObjectCount = 0;
int32_t InstanceCounter = 0;

constexpr std::string_view kErrorMarker = "!!!"_1251;

std::string_view InfinityMessage() {
  return "Ошибка: слишком большое числовое значение, возвращено 0"_1251;
}

std::string_view NoConnectionMessage() { return "Соединение с 1с не доступно"_1251; }

// Members registered on the registration instance, which has no registries.
std::string_view NoRegistriesMessage() {
  return "Непредусмотренная ситуация №101, сообщите в центр поддержки"_1251;
}

// Writes through out unchecked, so callers test their pointer first. The new BSTR passes to the
// host, which frees it.
HRESULT AnswerBstr(std::string_view text, BSTR* out) {
  *out = platform::TextToBstr(text);
  return S_OK;
}

}  // namespace

// The count rises here and falls in the destructor, whether or not the object is ever attached.
TAddInObject::TAddInObject() { ++LiveObjectCount; }

TAddInObject::~TAddInObject() {
  // The host released the object without Detach, or after it: give up what is still held.
  MethodRegistry.reset();
  // The registries are dropped whole here, without the ReleaseMembers call and the removals by
  // name that Detach makes.
  PropertyRegistry.reset();
  ReleaseContext();
  ReleaseConnection();
  --LiveObjectCount;
}

int32_t TAddInObject::LiveObjects() { return LiveObjectCount; }
int32_t TAddInObject::NextInstanceNumber() { return InstanceCounter; }
// Sets the number the next Attach will take. Setting 0 makes the next attached object the
// registration instance.
void TAddInObject::SetNextInstanceNumber(int32_t number) { InstanceCounter = number; }

// ---- IUnknown -----------------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TAddInObject::QueryInterface(REFIID interfaceId, void** object) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    // Checked before the pointer is cleared, since clearing writes through it.
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // The object has two interface bases, and COM compares objects by their IUnknown pointer.
    // Answering IUnknown through the same base each time keeps that identity stable.
    if (IsEqualIID(interfaceId, IID_IUnknown) || IsEqualIID(interfaceId, IID_IComponentInit))
      *object = static_cast<IComponentInit*>(this);
    else if (IsEqualIID(interfaceId, IID_IScriptExtension))
      *object = static_cast<IScriptExtension*>(this);
    else
      return E_NOINTERFACE;
    // Only a successful query takes a reference; E_NOINTERFACE leaves the count alone.
    ++References;
    return S_OK;
  });
}

ULONG STDMETHODCALLTYPE TAddInObject::AddRef() {
  return GuardedCall(ULONG{0}, [&] { return ++References; });
}

ULONG STDMETHODCALLTYPE TAddInObject::Release() {
  return GuardedCall(ULONG{0}, [&] {
    // The new count is kept in a local, because References is gone with the object once delete has
    // run.
    ULONG left = --References;
    if (left == 0) delete this;
    return left;
  });
}

// ---- IComponentInit -----------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TAddInObject::Attach(IDispatch* connection) {
  return ReportedCall(E_FAIL, E_FAIL, ErrorReporter(), [&]() -> HRESULT {
    // Our own reference for as long as the connection is stored; it also holds the connection for
    // the duration of this call.
    auto held = platform::TComPtr<IDispatch>::Share(connection);
    // Attached again: the first attachment's members, table and identity go first, as on Detach.
    if (Attached) Detach();
    ReleaseConnection();
    ReleaseContext();
    // The number is used up even when a later step of this call fails, so two attachments get the
    // same number only if SetNextInstanceNumber sets the counter back.
    Instance = InstanceCounter++;
    Attached = true;
    Connected = false;
    // The ids belong to the context of the former connection; -1 stands until Connect looks them
    // up again.
    ValueToStringId = -1;
    EvalExprId = -1;
    Connection = std::move(held);
    // A null connection is accepted. The object then attaches without one, and Connect raises when
    // something first needs the host's context.
    if (Connection) {
      void* log = nullptr;
      // The error log is optional. QueryInterface has already counted the reference it hands over,
      // so it is adopted; Share above is for a pointer whose reference is still the caller's.
      if (SUCCEEDED(Connection->QueryInterface(IID_IErrorLog, &log)))
        ErrorLog = platform::TComPtr<IErrorLog>::Adopt(static_cast<IErrorLog*>(log));
    }
    // The first object of the process gets no registries: its counts answer 0, and AddMethod and
    // AddProperty raise on it.
    if (Instance == 0) {
      InitRegistrationInstance();
      return S_OK;
    }
    // Both registries must exist before RegisterMembers runs, since adding a method or property
    // without one raises.
    PropertyRegistry = std::make_unique<TPropertyRegistry>(PropertyRegistryMessages());
    MethodRegistry = std::make_unique<TMethodRegistry>(MethodRegistryMessages());
    RegisterMembers();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::Detach() {
  // The answer is kept, so that the connection and context are let go below even when this part
  // fails, and the host still gets the failure code.
  const HRESULT answer = ReportedCall(E_FAIL, E_FAIL, ErrorReporter(), [&]() -> HRESULT {
    ReleaseContext();
    // The registration instance has no members to give up.
    if (Instance > 0 && Attached) {
      // Runs while both registries are still there, so it can still reach the registered members.
      ReleaseMembers();
      // Entries go one at a time by name. Entry 0 is asked for each time, because every removal
      // brings another entry to the front until the registry is empty.
      if (PropertyRegistry) {
        while (!PropertyRegistry->Empty()) RemoveProperty(PropertyRegistry->NameAt(0));
        PropertyRegistry.reset();
      }
      if (MethodRegistry) {
        while (!MethodRegistry->Empty()) RemoveMethod(MethodRegistry->NameAt(0));
        MethodRegistry.reset();
      }
    }
    return S_OK;
  });
  // A report above may have connected again; nothing of the host stays held after Detach.
  return GuardedCall(answer, [&] {
    ReleaseContext();
    ReleaseConnection();
    return answer;
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::QueryInfo(SAFEARRAY** info) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    // The host supplies the array; this call only fills its element 0 and does not create one.
    if (info == nullptr || *info == nullptr) return E_POINTER;
    VARTYPE type = VT_EMPTY;
    // For an array of variants SafeArrayPutElement expects a pointer to a VARIANT; with another
    // element type it would read the same bytes wrongly.
    if (FAILED(SafeArrayGetVartype(*info, &type)) || type != VT_VARIANT) return E_INVALIDARG;
    platform::TVariant version("2000"_1251);
    LONG index = 0;
    // The array receives its own copy, so the local variant frees its text as usual.
    return SafeArrayPutElement(*info, &index, version.Ptr());
  });
}

// ---- IScriptExtension: names and shapes ---------------------------------------------------------

HRESULT STDMETHODCALLTYPE TAddInObject::ExtensionName(BSTR* name) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    return AnswerBstr(GetExtensionName(), name);
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::PropertyCount(long* count) {
  // Without a registry the count is 0, so the host sees an extension with no properties rather
  // than an error.
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (count == nullptr) return E_POINTER;
    *count = PropertyRegistry ? PropertyRegistry->Count() : 0;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::LookupProperty(BSTR name, long* index) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (index == nullptr) return E_POINTER;
    *index = -1;
    if (PropertyRegistry) *index = PropertyRegistry->Find(platform::BstrToText(name));
    // An unknown name is not an error: the index stays -1 and the answer is S_FALSE.
    return *index >= 0 ? S_OK : S_FALSE;
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::PropertyNameAt(long index, long /*alias*/, BSTR* name) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    // A null record covers both a wrong index and a missing registry, so the registry can be used
    // on the next line.
    if (PropertyAt(index) == nullptr) return E_INVALIDARG;
    return AnswerBstr(PropertyRegistry->NameAt(static_cast<int32_t>(index)), name);
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::CanReadProperty(long index, BOOL* flag) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (flag == nullptr) return E_POINTER;
    *flag = FALSE;
    // Every known property counts as readable, even one without a getter; ReadProperty answers an
    // empty value for that one.
    if (PropertyAt(index) == nullptr) return E_INVALIDARG;
    *flag = TRUE;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::CanWriteProperty(long index, BOOL* flag) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (flag == nullptr) return E_POINTER;
    *flag = FALSE;
    TProp* property = PropertyAt(index);
    if (property == nullptr) return E_INVALIDARG;
    *flag = property->Writable ? TRUE : FALSE;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::MethodCount(long* count) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (count == nullptr) return E_POINTER;
    *count = MethodRegistry ? MethodRegistry->Count() : 0;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::LookupMethod(BSTR name, long* index) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (index == nullptr) return E_POINTER;
    *index = -1;
    if (MethodRegistry) *index = MethodRegistry->Find(platform::BstrToText(name));
    // Unlike LookupProperty, a miss still answers S_OK, and only the index of -1 tells the host.
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::MethodNameAt(long index, long alias, BSTR* name) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (name == nullptr) return E_POINTER;
    *name = nullptr;
    TMeth* method = MethodAt(index);
    if (method == nullptr) return E_INVALIDARG;
    // Alias 0 asks for the English name, any other number for the Russian one.
    return AnswerBstr(alias == 0 ? method->EnglishName : method->RussianName, name);
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::ParamCount(long method, long* count) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    TMeth* record = MethodAt(method);
    if (record == nullptr) return E_INVALIDARG;
    *count = record->ParamCount;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::ParamDefault(long method, long param, VARIANT* value) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (value == nullptr) return E_POINTER;
    TMeth* record = MethodAt(method);
    if (record == nullptr) return E_INVALIDARG;
    VariantClear(value);
    // A parameter without a stored default answers an empty value and S_OK. With two defaults, 0
    // and 1 get theirs and 2 gets the empty value.
    if (param < 0 || static_cast<size_t>(param) >= record->Defaults.size()) return S_OK;
    // The stored default stays with the method. The host gets a copy, and Detach hands that over
    // so it is not freed at the end of this scope.
    platform::TVariant copy(record->Defaults[static_cast<size_t>(param)]);
    *value = copy.Detach();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::ReturnsValue(long method, BOOL* flag) {
  return GuardedCall(E_FAIL, [&]() -> HRESULT {
    if (flag == nullptr) return E_POINTER;
    *flag = FALSE;
    TMeth* record = MethodAt(method);
    if (record == nullptr) return E_INVALIDARG;
    *flag = record->HasResult ? TRUE : FALSE;
    return S_OK;
  });
}

// ---- IScriptExtension: properties and calls -----------------------------------------------------
// A handler's error fails the statement: E_FAIL for calls, S_FALSE for property reads and writes
// (the host treats anything but S_OK as a failed statement). A foreign exception answers S_FALSE.

HRESULT STDMETHODCALLTYPE TAddInObject::ReadProperty(long index, VARIANT* value) {
  return ReportedCall(S_FALSE, S_FALSE, ErrorReporter(), [&]() -> HRESULT {
    if (value == nullptr) return E_POINTER;
    TProp* property = PropertyAt(index);
    if (property == nullptr) return E_INVALIDARG;
    // The host's previous value is freed.
    platform::ClearVariant(*value);
    // The getter fills a local value, not the host's. If it raises, the local one is freed and the
    // host is left with the cleared value.
    platform::TVariant answer;
    if (property->Getter) property->Getter(*property, answer);
    // Done before the value is handed over, so the host receives the replacement and not the
    // infinite number.
    ReplaceInfinity(answer);
    *value = answer.Detach();
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::WriteProperty(long index, VARIANT* value) {
  return ReportedCall(S_FALSE, S_FALSE, ErrorReporter(), [&]() -> HRESULT {
    if (value == nullptr) return E_POINTER;
    TProp* property = PropertyAt(index);
    if (property == nullptr) return E_INVALIDARG;
    // A property without a setter ignores the write and still answers S_OK.
    if (property->Setter) property->Setter(*property, *value);
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::CallProcedure(long method, SAFEARRAY** params) {
  return ReportedCall(E_FAIL, S_FALSE, ErrorReporter(), [&]() -> HRESULT {
    TMeth* record = MethodAt(method);
    if (record == nullptr) return E_INVALIDARG;
    // The host may pass no array at all; the handler then gets a null pointer, and its reading of
    // parameters has to cope with that.
    SAFEARRAY* array = params != nullptr ? *params : nullptr;
    if (record->Procedure) {
      record->Procedure(array);
    } else if (record->Function) {
      // A function called as a statement has nowhere to put its result, so the result lands here
      // and is freed at once.
      platform::TVariant scratch;
      record->Function(array, scratch);
    }
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE TAddInObject::CallFunction(long method, VARIANT* result,
                                                     SAFEARRAY** params) {
  return ReportedCall(E_FAIL, S_FALSE, ErrorReporter(), [&]() -> HRESULT {
    if (result == nullptr) return E_POINTER;
    TMeth* record = MethodAt(method);
    if (record == nullptr) return E_INVALIDARG;
    SAFEARRAY* array = params != nullptr ? *params : nullptr;
    // A method with only a procedure handler can be called here too: the procedure runs and the
    // host's result variable is left untouched.
    if (record->Function) {
      // The host's previous result is freed.
      platform::ClearVariant(*result);
      platform::TVariant answer;
      record->Function(array, answer);
      ReplaceInfinity(answer);
      *result = answer.Detach();
    } else if (record->Procedure) {
      record->Procedure(array);
    }
    return S_OK;
  });
}

// ---- Registries ---------------------------------------------------------------------------------

void TAddInObject::AddMethod(std::string_view englishName, std::string_view russianName,
                             bool hasResult, int32_t paramCount,
                             std::vector<platform::TVariant> defaults, TFunctionHandler function,
                             TProcedureHandler procedure) {
  if (!MethodRegistry) throw EError(NoRegistriesMessage());
  auto record = std::make_unique<TMeth>();
  record->EnglishName = englishName;
  record->RussianName = russianName;
  record->HasResult = hasResult;
  record->ParamCount = paramCount;
  record->Defaults = std::move(defaults);
  // A method may carry either handler or both. CallFunction tries Function first and CallProcedure
  // tries Procedure first, each falling back on the other.
  record->Function = std::move(function);
  record->Procedure = std::move(procedure);
  // The registry takes ownership of the record; the pointer here is empty afterwards.
  MethodRegistry->Add(std::move(record));
}

void TAddInObject::AddProperty(std::string_view englishName, std::string_view russianName,
                               bool writable, TPropertySetter setter, TPropertyGetter getter,
                               void* tag) {
  if (!PropertyRegistry) throw EError(NoRegistriesMessage());
  auto record = std::make_unique<TProp>();
  record->EnglishName = englishName;
  record->RussianName = russianName;
  record->Writable = writable;
  record->Setter = std::move(setter);
  record->Getter = std::move(getter);
  // The tag is a bare pointer that is stored and not freed with the record. Whatever it points to
  // must outlive the property or be removed after it.
  record->Tag = tag;
  PropertyRegistry->Add(std::move(record));
}

void TAddInObject::RemoveMethod(std::string_view name) {
  // Without a registry no name can be found, so the registry's own not-found text is raised.
  if (!MethodRegistry) throw EError(std::string(MethodRegistryMessages().NotFound) + std::string(name));
  // The name may be the registry's own entry text, which the removal frees: keep a copy.
  MethodRegistry->Remove(std::string(name));
}

void TAddInObject::RemoveProperty(std::string_view name) {
  if (!PropertyRegistry)
    throw EError(std::string(PropertyRegistryMessages().NotFound) + std::string(name));
  // Detach passes NameAt(0), text held by the entry being removed, so a copy is passed here for
  // the same reason as in RemoveMethod.
  PropertyRegistry->Remove(std::string(name));
}

void TAddInObject::RemovePropertiesWhere(const std::function<bool(const TProp&)>& which) {
  // Without a registry there is nothing to match, so this does nothing, where RemoveProperty would
  // raise.
  if (PropertyRegistry) PropertyRegistry->RemoveWhere(which);
}

void TAddInObject::GetParam(SAFEARRAY* params, int32_t i, platform::TVariant& value) {
  // Cleared first, so an index below 0 or past the last parameter leaves an empty value and not
  // the caller's former one.
  value.Clear();
  const TParamsView view(params);
  if (i < 0 || i >= view.Count()) return;
  if (VariantCopy(value.Out(), const_cast<VARIANT*>(&view[i])) == E_OUTOFMEMORY)
    throw std::bad_alloc();
}

// ---- Host context and messages ------------------------------------------------------------------

platform::TVariant TAddInObject::HostContext() {
  // The host is asked for its context on first use, and again after ReleaseContext has dropped it.
  if (!Connected || !Context) Connect();
  return platform::TVariant(Context.Get());
}

void TAddInObject::Connect() {
  if (!Connection) throw EError(NoConnectionMessage());
  platform::TVariant answer;
  HRESULT hr =
      platform::InvokeByName(Connection.Get(), "AppDispatch"_1251, DISPATCH_PROPERTYGET, nullptr, 0, answer.Out());
  // A successful call is not enough: the answer must also be an object and not null, since it is
  // shared and used right below.
  if (FAILED(hr) || answer.Type() != VT_DISPATCH || answer.Get().pdispVal == nullptr)
    throw EError(NoConnectionMessage());
  // The former context is given up only once the new one is in hand, so a failed attempt leaves it
  // as it was.
  ReleaseContext();
  // Context's reference is released in Detach; the one more taken here keeps the context
  // referenced for the rest of the process, as the host expects of its extensions.
  Context = platform::TComPtr<IDispatch>::Share(answer.Get().pdispVal);
  Context->AddRef();
  Connected = true;
  // Looked up once per connection and kept, so later calls need no search by name. They hold for
  // this context object only.
  ValueToStringId = GetDispatchId(Context.Get(), "ValueToStringInternal"_1251);
  EvalExprId = GetDispatchId(Context.Get(), "EvalExpr"_1251);
}

void TAddInObject::HostMessage(std::string_view text, std::string_view marker) {
  platform::TVariant context = HostContext();
  platform::TVariant args[2] = {platform::TVariant(text), platform::TVariant(marker)};
  // These are plain copies of the structures and own nothing. The texts belong to args, which must
  // outlive the call; clearing the copies as well would free the texts twice.
  VARIANT plain[2] = {args[0].Get(), args[1].Get()};
  platform::TVariant ignored;
  // The outcome of the call is not looked at: once the context is there, a message the host
  // refuses raises nothing.
  platform::InvokeByName(context.Get().pdispVal, "Message"_1251, DISPATCH_METHOD, plain, 2,
                         ignored.Out());
}

void TAddInObject::ReportError(std::string_view text) { HostMessage(text, kErrorMarker); }

void TAddInObject::ReportErrorQuietly(std::string_view text) noexcept {
  try {
    ReportError(text);
  } catch (...) {
    // The message window cannot be had; the failure code still reaches the host.
  }
}

void TAddInObject::ReplaceInfiniteNumber(platform::TVariant& value) {
  // The value is replaced before the message is sent, so it is already 0 if sending raises.
  value = platform::TVariant(0.0);
  HostMessage(InfinityMessage(), kErrorMarker);
}

void TAddInObject::ReleaseContext() {
  Context.Reset();
  // Cleared together with the pointer, so that the next HostContext connects again.
  Connected = false;
}

void TAddInObject::ReleaseConnection() {
  // The log was obtained from the connection, so it is let go first.
  ErrorLog.Reset();
  Connection.Reset();
}

}  // namespace morvanix
