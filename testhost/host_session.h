#pragma once

// A script author's view of the substitute host, for tests and examples:
//
//   THostSession host;
//   THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
//   std::string version = table.Call("Версия"_1251).Text();
//   for (const TMessageLine& line : host.Messages()) ...
//
// Every call goes the way a script's does: a late-bound call by member name on a host automation
// object, with arguments as variants. Names and texts are 1251.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "message_window.h"
#include "platform/com.h"
#include "platform/variant_value.h"
#include "probe_objects.h"

namespace morvanix::testhost {

// The outcome of one statement: S_OK and the value, or the failure code (the value empty).
struct TCallResult {
  HRESULT Code = E_FAIL;
  platform::TVariant Value;

  bool Ok() const { return Code == S_OK; }
  // The value's text when it is a string, else empty.
  std::string Text() const;
};

// A script variable holding a host object (or nothing); copies share the object.
class THostObject {
 public:
  THostObject() = default;
  // Takes over one reference on object.
  static THostObject Adopt(IDispatch* object);
  THostObject(const THostObject& other);
  THostObject& operator=(const THostObject& other);
  ~THostObject();

  explicit operator bool() const { return Object != nullptr; }
  IDispatch* Dispatch() const { return Object; }

  // obj.Name(args) used as a value: the host asks for a result.
  TCallResult Call(std::string_view name, std::initializer_list<platform::TVariant> args = {}) const;
  // obj.Name(args) as a statement of its own: no result is asked for.
  TCallResult Run(std::string_view name, std::initializer_list<platform::TVariant> args = {}) const;
  // Reading and assigning the property Name.
  TCallResult Get(std::string_view name) const;
  TCallResult Set(std::string_view name, const platform::TVariant& value) const;
  // True when the object knows the name (GetIDsOfNames succeeds).
  bool Knows(std::string_view name) const;

 private:
  TCallResult Invoke(std::string_view name, WORD flags, std::initializer_list<platform::TVariant> args,
                     bool wantResult) const;

  IDispatch* Object = nullptr;
};

// A left-out argument, as in Ф(1, , 3): automation's marker of an omitted parameter.
platform::TVariant Omitted();

class THostSession {
 public:
  // Starts the host once per process (COM, message box observation) and empties the message
  // window, the message boxes and the forms seen so far.
  THostSession();
  THostSession(const THostSession&) = delete;
  THostSession& operator=(const THostSession&) = delete;

  // СоздатьОбъект(typeName) through the application context; empty when the host refused.
  THostObject CreateObject(std::string_view typeName) const;
  // A probe object made directly, without "CreateObject".
  THostObject MakeProbe(EProbeKind kind) const;
  // The application context itself.
  THostObject Application() const;

  const std::vector<TMessageLine>& Messages() const;
  // The lines of the message window that carry the marker "!!!".
  std::vector<std::string> Errors() const;
  const std::vector<TMessageBoxRecord>& MessageBoxes() const;
  const std::vector<TFormRecord>& Forms() const;
  void ClearMessages() const;
};

}  // namespace morvanix::testhost
