/*
 * Lays a table object out as text through late-bound calls alone. The two counts come first and
 * bound the loops, then come the column names, then the cells line by line. The first call that
 * fails discards the text built so far.
 */
#include "form_table.h"

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/dispatch_call.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_convert.h"
#include "platform/variant_value.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;

// One late-bound call; false when it failed.
bool Call(IDispatch* object, std::string_view name, std::initializer_list<platform::TVariant> args,
          platform::TVariant& result) {
  std::vector<VARIANT> values;
  // These are plain struct copies that own nothing; strings and objects stay with args, which
  // outlives the call.
  for (const platform::TVariant& arg : args) values.push_back(arg.Get());
  return platform::InvokeByName(object, name, DISPATCH_METHOD, values.data(),
                                static_cast<int>(values.size()), result.Out()) == S_OK;
}

bool CallCount(IDispatch* object, std::string_view name, int32_t& count) {
  platform::TVariant answer;
  // A count of another type, such as VT_R8, is treated as a failed read.
  if (!Call(object, name, {}, answer) || answer.Type() != VT_I4) return false;
  count = answer.Get().lVal;
  return true;
}

std::string Shown(const VARIANT& value) {
  if (value.vt == VT_DISPATCH) return std::string("(объект)"_1251);
  try {
    return platform::VariantToText(value);
  } catch (const EError&) {
    return "?";
  }
}

}  // namespace

std::string FormTableText(IDispatch* object) {
  int32_t columns = 0;
  int32_t lines = 0;
  if (object == nullptr || !CallCount(object, "ColumnCount", columns) ||
      !CallCount(object, "LinesCnt", lines))
    return {};
  std::string text;
  for (int32_t column = 1; column <= columns; ++column) {
    platform::TVariant name;
    if (!Call(object, "ColumnName", {platform::TVariant(column)}, name)) return {};
    text += Shown(name.Get()) + "|";
  }
  text += "\n";
  for (int32_t line = 1; line <= lines; ++line) {
    for (int32_t column = 1; column <= columns; ++column) {
      platform::TVariant value;
      if (!Call(object, "GetValue", {platform::TVariant(line), platform::TVariant(column)}, value))
        return {};
      // Columns A and B over one line holding x and y give "A|B|", a newline, "x|y|" and a
      // newline.
      text += Shown(value.Get()) + "|";
    }
    text += "\n";
  }
  return text;
}

}  // namespace morvanix::testhost
