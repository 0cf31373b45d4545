/*
 * Calls a member of a host object by name and turns a failure into an ERunError. InvokeMember
 * notes how many message lines exist before the call; if the call fails, FailureText searches only
 * the lines added since and otherwise builds a general text from the failure code and the kind of
 * access.
 */
#include "host_calls.h"

#include <string>

#include "message_window.h"
#include "platform/dispatch_call.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"

namespace morvanix::runner {
namespace {

using namespace morvanix::literals;

WORD FlagsOf(EMemberAccess access) {
  switch (access) {
    case EMemberAccess::Get: return DISPATCH_PROPERTYGET;
    case EMemberAccess::Set: return DISPATCH_PROPERTYPUT;
    default: return DISPATCH_METHOD;
  }
}

std::string FailureText(size_t linesBefore, HRESULT code, std::string_view name, EMemberAccess access) {
  const std::vector<testhost::TMessageLine>& lines = testhost::MessageWindow().Lines();
  // Runs from the newest line back: with 5 lines before and 8 now, it tests indexes 7, 6 and 5.
  for (size_t i = lines.size(); i > linesBefore; --i)
    if (lines[i - 1].Marker == "!!!"_1251) return lines[i - 1].Text;
  bool isMethod = access == EMemberAccess::Call || access == EMemberAccess::Run;
  std::string text;
  if (code == DISP_E_UNKNOWNNAME)
    text = isMethod ? "Метод объекта не обнаружен: "_1251 : "Поле объекта не обнаружено: "_1251;
  else
    text = isMethod ? "Ошибка при вызове метода объекта: "_1251 : "Ошибка при обращении к полю объекта: "_1251;
  return text + std::string(name);
}

}  // namespace

TScriptValue InvokeMember(IDispatch* object, std::string_view name, EMemberAccess access,
                          const std::vector<platform::TVariant>& arguments) {
  std::vector<VARIANT> values;
  values.reserve(arguments.size());
  // These are plain structure copies that own nothing, so arguments must stay alive until the call
  // returns.
  for (const platform::TVariant& argument : arguments) values.push_back(argument.Get());
  size_t linesBefore = testhost::MessageWindow().Lines().size();
  platform::TVariant result;
  bool wantResult = access == EMemberAccess::Call || access == EMemberAccess::Get;
  HRESULT code = platform::InvokeByName(object, name, FlagsOf(access), values.data(),
                                        static_cast<int>(values.size()),
                                        wantResult ? result.Out() : nullptr);
  // Compares with S_OK and not by sign, so success codes such as S_FALSE fail as well.
  if (code != S_OK) throw ERunError{FailureText(linesBefore, code, name, access)};
  return wantResult ? FromVariant(result.Get()) : TScriptValue();
}

}  // namespace morvanix::runner
