#pragma once

// TAddInObject: the base of every script-visible object. It implements the host's two interfaces
// (host/extension_protocol.h), keeps the host connection and the application context, and answers
// member look-ups and calls from its two registries. A concrete class supplies the four virtual
// operations at the end.
//
// The first object attached in the process is the registration instance: it only tells the host
// the extension name and has no registries (it answers as an object without members). Every later
// object gets both registries and registers its members.
//
// No exception leaves an interface method. An EError from a handler is shown once in the host's
// message window with the marker "!!!" and the method answers its failure code; any other
// exception answers the failure code without a message. A member or parameter index the host did
// not get from a look-up, or a null out-pointer, is answered with E_INVALIDARG or E_POINTER.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/extension_protocol.h"
#include "host/member_registry.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/variant_value.h"

namespace morvanix {

MORVANIX_COM_CLASSES_BEGIN

class TAddInObject : public IComponentInit, public IScriptExtension {
 public:
  // A new object holds one reference, its creator's.
  TAddInObject();
  TAddInObject(const TAddInObject&) = delete;
  TAddInObject& operator=(const TAddInObject&) = delete;

  // Objects of the library alive now (for DllCanUnloadNow).
  static int32_t LiveObjects();
  // The number the next attached object takes. The substitute host and tests set it to play a
  // fresh process; the component itself only ever counts it up.
  static int32_t NextInstanceNumber();
  static void SetNextInstanceNumber(int32_t number);

  // ---- IUnknown: IUnknown, IComponentInit and IScriptExtension, one reference count.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // ---- IComponentInit
  HRESULT STDMETHODCALLTYPE Attach(IDispatch* connection) override;
  HRESULT STDMETHODCALLTYPE Detach() override;
  HRESULT STDMETHODCALLTYPE QueryInfo(SAFEARRAY** info) override;

  // ---- IScriptExtension
  HRESULT STDMETHODCALLTYPE ExtensionName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE PropertyCount(long* count) override;
  HRESULT STDMETHODCALLTYPE LookupProperty(BSTR name, long* index) override;
  HRESULT STDMETHODCALLTYPE PropertyNameAt(long index, long alias, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE ReadProperty(long index, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE WriteProperty(long index, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE CanReadProperty(long index, BOOL* flag) override;
  HRESULT STDMETHODCALLTYPE CanWriteProperty(long index, BOOL* flag) override;
  HRESULT STDMETHODCALLTYPE MethodCount(long* count) override;
  HRESULT STDMETHODCALLTYPE LookupMethod(BSTR name, long* index) override;
  HRESULT STDMETHODCALLTYPE MethodNameAt(long index, long alias, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE ParamCount(long method, long* count) override;
  HRESULT STDMETHODCALLTYPE ParamDefault(long method, long param, VARIANT* value) override;
  HRESULT STDMETHODCALLTYPE ReturnsValue(long method, BOOL* flag) override;
  HRESULT STDMETHODCALLTYPE CallProcedure(long method, SAFEARRAY** params) override;
  HRESULT STDMETHODCALLTYPE CallFunction(long method, VARIANT* result,
                                         SAFEARRAY** params) override;

  // ---- Registries (member instances only; on the registration instance these throw).

  // Registers a method. Throws "Не указано название метода" when both names are empty and
  // "Метод уже существует: " + name when a name is taken (the Russian name is checked first).
  void AddMethod(std::string_view englishName, std::string_view russianName, bool hasResult,
                 int32_t paramCount, std::vector<platform::TVariant> defaults,
                 TFunctionHandler function, TProcedureHandler procedure);
  // Registers a property, with the property messages ("Не указано название свойства",
  // "Свойство уже существует: " + name).
  void AddProperty(std::string_view englishName, std::string_view russianName, bool writable,
                   TPropertySetter setter, TPropertyGetter getter, void* tag);
  // Remove the member found under name (either of its names) and free its record. Throw
  // "Метод не найден: " / "Свойство не найдено: " + name.
  void RemoveMethod(std::string_view name);
  void RemoveProperty(std::string_view name);
  // Removes every property which answers true for, in one pass however many there are; nothing on
  // the registration instance.
  void RemovePropertiesWhere(const std::function<bool(const TProp&)>& which);

  // Clears value, then copies element i of params into it; null params, an index outside the
  // array or an array that does not hold variants leave value empty. Throws std::bad_alloc when
  // there is no memory for the copy, rather than pass the parameter on as left out.
  static void GetParam(SAFEARRAY* params, int32_t i, platform::TVariant& value);

  // ---- Host context and messages

  // The application context (a dispatch variant); connects first when not yet connected. Throws
  // "Соединение с 1с не доступно" when the object has no connection or the connection gives no
  // context, "Ошибка запроса dispid для " + name when the context lacks "ValueToStringInternal"
  // or "EvalExpr".
  platform::TVariant HostContext();
  // One line in the host's message window: "Message"(text, marker) on the context. Throws what
  // connecting throws; a refused call is not reported (there is nowhere to report it).
  void HostMessage(std::string_view text, std::string_view marker);
  // HostMessage(text, "!!!").
  void ReportError(std::string_view text);

  int32_t InstanceNumber() const { return Instance; }
  bool IsRegistrationInstance() const { return Attached && Instance == 0; }
  // The registries, or null on the registration instance and before Attach.
  const TMethodRegistry* Methods() const { return MethodRegistry.get(); }
  const TPropertyRegistry* Properties() const { return PropertyRegistry.get(); }

 protected:
  // The registries and host references are freed here; a concrete class gives up its own data in
  // its destructor when the host released it without Detach.
  virtual ~TAddInObject();

  // Creates the object's own data and registers its members (member instances, in Attach).
  virtual void RegisterMembers() = 0;
  // Gives up the object's own data, before the registries are emptied (Detach).
  virtual void ReleaseMembers() = 0;
  // Called in place of RegisterMembers on the registration instance.
  virtual void InitRegistrationInstance() = 0;
  // The extension name the host shows.
  virtual std::string GetExtensionName() = 0;

 private:
  void Connect();
  void ReleaseContext();
  void ReleaseConnection();
  // ReportError that can itself fail silently: the error path of the interface methods.
  void ReportErrorQuietly(std::string_view text) noexcept;
  // ReportErrorQuietly as the report of host/com_guard.h's ReportedCall.
  auto ErrorReporter() {
    return [this](std::string_view text) noexcept { ReportErrorQuietly(text); };
  }
  // Replaces an infinite double in value by 0.0 and says so in the message window; a finite
  // value is passed without a call.
  void ReplaceInfinity(platform::TVariant& value) {
    if (value.Type() == VT_R8 && std::isinf(value.Get().dblVal)) ReplaceInfiniteNumber(value);
  }
  void ReplaceInfiniteNumber(platform::TVariant& value);
  // The record of a member index the host passed, or null when it names none.
  TMeth* MethodAt(long index) const {
    if (!MethodRegistry || !MethodRegistry->ValidIndex(index)) return nullptr;
    return &MethodRegistry->RecordAt(static_cast<int32_t>(index));
  }
  TProp* PropertyAt(long index) const {
    if (!PropertyRegistry || !PropertyRegistry->ValidIndex(index)) return nullptr;
    return &PropertyRegistry->RecordAt(static_cast<int32_t>(index));
  }

  ULONG References = 1;
  bool Attached = false;
  int32_t Instance = 0;
  std::unique_ptr<TMethodRegistry> MethodRegistry;
  std::unique_ptr<TPropertyRegistry> PropertyRegistry;
  DISPID ValueToStringId = -1;  // -1 until connected
  DISPID EvalExprId = -1;       // -1 until connected
  bool Connected = false;
  platform::TComPtr<IDispatch> Context;     // while connected
  platform::TComPtr<IErrorLog> ErrorLog;    // held only, never called
  platform::TComPtr<IDispatch> Connection;  // what Attach got
};

MORVANIX_COM_CLASSES_END

}  // namespace morvanix
