/*
 * Turns a member name into an identifier, invokes it and hands back the result by value; the two
 * public calls differ only in the invoke flag, the arguments and the error text they pass.
 */
#include "host/late_bound_call.h"

#include <string>

#include "host/host_probe.h"
#include "platform/dispatch_call.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

platform::TVariant Invoke(IDispatch* object, std::string_view name, WORD flags,
                          const VARIANT* args, int argCount, std::string_view failure) {
  // Throws by itself for an unknown name, so the failure text below is used only once the name was
  // resolved.
  const DISPID id = GetDispatchId(object, name);
  platform::TVariant result;
  if (FAILED(platform::InvokeById(object, id, flags, args, argCount, result.Out())))
    throw EError(std::string(failure) + std::string(name));
  return result;
}

}  // namespace

platform::TVariant CallHostMethod(IDispatch* object, std::string_view name, const VARIANT* args,
                                  int argCount) {
  return Invoke(object, name, DISPATCH_METHOD, args, argCount, "Ошибка вызова метода "_1251);
}

platform::TVariant GetHostProperty(IDispatch* object, std::string_view name) {
  return Invoke(object, name, DISPATCH_PROPERTYGET, nullptr, 0, "Ошибка чтения свойства "_1251);
}

}  // namespace morvanix
