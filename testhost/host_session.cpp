/*
 * Plays script statements against host objects and reads back what the host showed. Call, Run, Get
 * and Set all go through one Invoke, which differs only in flags, arguments and whether a result
 * is asked for. A THostObject owns one reference to its object. THostSession has no state of its
 * own: its sessions share the process's message window, so starting a new one also empties what an
 * earlier one had collected.
 */
#include "host_session.h"

#include "application_context.h"
#include "host_platform.h"
#include "platform/dispatch_call.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"

namespace morvanix::testhost {

using namespace morvanix::literals;

std::string TCallResult::Text() const {
  // A number or an object gives the empty text as well, so check Value's type where the difference
  // matters.
  return Value.Type() == VT_BSTR ? platform::BstrToText(Value.Get().bstrVal) : std::string();
}

THostObject THostObject::Adopt(IDispatch* object) {
  THostObject result;
  // No AddRef here: the caller's reference becomes this object's and is released by the
  // destructor.
  result.Object = object;
  return result;
}

THostObject::THostObject(const THostObject& other) : Object(other.Object) {
  if (Object != nullptr) Object->AddRef();
}

THostObject& THostObject::operator=(const THostObject& other) {
  // AddRef comes before Release so that self-assignment works: with a count of 1, releasing first
  // would destroy the object.
  if (other.Object != nullptr) other.Object->AddRef();
  if (Object != nullptr) Object->Release();
  Object = other.Object;
  return *this;
}

THostObject::~THostObject() {
  if (Object != nullptr) Object->Release();
}

TCallResult THostObject::Invoke(std::string_view name, WORD flags,
                                std::initializer_list<platform::TVariant> args,
                                bool wantResult) const {
  TCallResult result;
  std::vector<VARIANT> values;
  // These are flat copies of the structures; args still owns the strings and objects and outlives
  // the call, so values is not cleared.
  for (const platform::TVariant& arg : args) values.push_back(arg.Get());
  result.Code = platform::InvokeByName(Object, name, flags, values.data(),
                                       static_cast<int>(values.size()),
                                       wantResult ? result.Value.Out() : nullptr);
  // Drops anything a failed call left in the result, so a failure code comes with an empty value.
  if (result.Code != S_OK) result.Value.Clear();
  return result;
}

TCallResult THostObject::Call(std::string_view name,
                              std::initializer_list<platform::TVariant> args) const {
  return Invoke(name, DISPATCH_METHOD, args, true);
}

TCallResult THostObject::Run(std::string_view name,
                             std::initializer_list<platform::TVariant> args) const {
  return Invoke(name, DISPATCH_METHOD, args, false);
}

TCallResult THostObject::Get(std::string_view name) const {
  return Invoke(name, DISPATCH_PROPERTYGET, {}, true);
}

TCallResult THostObject::Set(std::string_view name, const platform::TVariant& value) const {
  return Invoke(name, DISPATCH_PROPERTYPUT, {value}, false);
}

bool THostObject::Knows(std::string_view name) const {
  DISPID id = DISPID_UNKNOWN;
  return platform::GetDispatchIdByName(Object, name, id) == S_OK;
}

platform::TVariant Omitted() {
  VARIANT omitted;
  VariantInit(&omitted);
  // TInvokeArguments::At recognises this pair of type and code and answers null for the argument.
  omitted.vt = VT_ERROR;
  omitted.scode = DISP_E_PARAMNOTFOUND;
  return platform::TVariant::Adopt(omitted);
}

THostSession::THostSession() {
  StartHostPlatform();
  // Cleared after the start, so that messages logged while starting are dropped too.
  MessageWindow().Clear();
}

THostObject THostSession::CreateObject(std::string_view typeName) const {
  TCallResult created = Application().Call("CreateObject"_1251, {platform::TVariant(typeName)});
  if (!created.Ok() || created.Value.Type() != VT_DISPATCH) return {};
  IDispatch* object = created.Value.Get().pdispVal;
  // created releases its own reference when this function returns, so the object handed out needs
  // another one.
  if (object != nullptr) object->AddRef();
  return THostObject::Adopt(object);
}

THostObject THostSession::MakeProbe(EProbeKind kind) const {
  return THostObject::Adopt(MakeProbeObject(kind));
}

THostObject THostSession::Application() const {
  IDispatch* application = ApplicationDispatch();
  // Adopt takes over a reference, and this one is added for it; the returned object's destructor
  // gives it back.
  application->AddRef();
  return THostObject::Adopt(application);
}

// This refers to the live log, which grows as the host writes and is emptied by ClearMessages;
// Errors returns copies instead.
const std::vector<TMessageLine>& THostSession::Messages() const { return MessageWindow().Lines(); }

std::vector<std::string> THostSession::Errors() const {
  std::vector<std::string> errors;
  for (const TMessageLine& line : Messages())
    if (line.Marker == "!!!"_1251) errors.push_back(line.Text);
  return errors;
}

const std::vector<TMessageBoxRecord>& THostSession::MessageBoxes() const {
  return MessageWindow().MessageBoxes();
}

const std::vector<TFormRecord>& THostSession::Forms() const { return MessageWindow().Forms(); }

void THostSession::ClearMessages() const { MessageWindow().Clear(); }

}  // namespace morvanix::testhost
