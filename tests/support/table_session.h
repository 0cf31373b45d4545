#pragma once

// The fixture of the scenario tests: a host session with one table object created the way a script
// creates it, and the reads a script author makes of it and of the objects its members answer.
// Answers of the wrong kind read as -999 (or -999.0, no object) and fail the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host_session.h"
#include "platform/number_text.h"
#include "platform/text_1251.h"
#include "platform/variant_convert.h"
#include "platform/variant_value.h"

namespace morvanix::testing {

// Word index of an automation object's block (0 is its interface table).
inline void* AutomationWord(IDispatch* object, int index) {
  void* word = nullptr;
  std::memcpy(&word, reinterpret_cast<const char*>(object) + index * sizeof(void*), sizeof(word));
  return word;
}

class TTableSession : public ::testing::Test {
 protected:
  using TVariant = platform::TVariant;
  using THostObject = testhost::THostObject;
  using TCallResult = testhost::TCallResult;

  void SetUp() override {
    using namespace morvanix::literals;
    table = host.CreateObject("AddIn.Morvanix"_1251);
    ASSERT_TRUE(table);
  }

  // The answer of a function of object (the table when none is named) that must succeed: whole,
  // as a 32-bit integer, a text or a double.
  TCallResult Answer(const THostObject& object, std::string_view member,
                     std::initializer_list<TVariant> args = {}) const {
    TCallResult result = object.Call(member, args);
    Succeeded(result, member);
    return result;
  }
  int32_t Int(const THostObject& object, std::string_view member,
              std::initializer_list<TVariant> args = {}) const {
    return IntOf(object.Call(member, args), member);
  }
  int32_t Int(std::string_view member, std::initializer_list<TVariant> args = {}) const {
    return Int(table, member, args);
  }
  std::string Text(const THostObject& object, std::string_view member,
                   std::initializer_list<TVariant> args = {}) const {
    const TCallResult result = Answer(object, member, args);
    EXPECT_EQ(result.Value.Type(), VT_BSTR) << member;
    return result.Text();
  }
  std::string Text(std::string_view member, std::initializer_list<TVariant> args = {}) const {
    return Text(table, member, args);
  }
  double Number(const THostObject& object, std::string_view member,
                std::initializer_list<TVariant> args = {}) const {
    const TCallResult result = Answer(object, member, args);
    EXPECT_EQ(result.Value.Type(), VT_R8) << member;
    return result.Value.Type() == VT_R8 ? result.Value.Get().dblVal : -999.0;
  }
  double Number(std::string_view member, std::initializer_list<TVariant> args = {}) const {
    return Number(table, member, args);
  }
  // A procedure of the table that must succeed.
  void Run(std::string_view member, std::initializer_list<TVariant> args = {}) const {
    Succeeded(table.Run(member, args), member);
  }
  // The cursor property НомерСтроки of object (the table when none is named).
  int32_t LineNum(const THostObject& object) const {
    using namespace morvanix::literals;
    return IntOf(object.Get("НомерСтроки"_1251), "НомерСтроки"_1251);
  }
  int32_t LineNum() const { return LineNum(table); }

  // The 32-bit integer a statement (of member) answered, which must succeed.
  int32_t IntOf(const TCallResult& result, std::string_view member = {}) const {
    Succeeded(result, member);
    EXPECT_EQ(result.Value.Type(), VT_I4) << member;
    return result.Value.Type() == VT_I4 ? static_cast<int32_t>(result.Value.Get().lVal) : -999;
  }

  // The table object a statement answered (a function's value, a property's), as a script
  // variable holding it; no object when the statement failed or answered anything else.
  THostObject ObjectIn(const TCallResult& answer, std::string_view member = {}) const {
    EXPECT_TRUE(answer.Ok()) << member << ": " << Errors();
    if (answer.Value.Type() != VT_DISPATCH || answer.Value.Get().pdispVal == nullptr) {
      ADD_FAILURE() << member << ": no object answered";
      return THostObject();
    }
    answer.Value.Get().pdispVal->AddRef();
    return THostObject::Adopt(answer.Value.Get().pdispVal);
  }
  // The new table object a function of object answers.
  THostObject Object(const THostObject& object, std::string_view member,
                     std::initializer_list<TVariant> args = {}) const {
    return ObjectIn(object.Call(member, args), member);
  }

  // A value as a dump shows it, its kind visible: 7, 1.5, 'text', #date#, (object), <> for empty.
  static std::string Shown(const VARIANT& value) {
    switch (value.vt) {
      case VT_EMPTY:
        return "<>";
      case VT_BSTR:
        return "'" + platform::VariantToText(value) + "'";
      case VT_DATE:
        return "#" + platform::VariantToText(value) + "#";
      case VT_DISPATCH:
        return "(object)";
      default:
        return platform::VariantToText(value);
    }
  }
  // The values of column in every line of object, joined by spaces: a text as it is, an integer
  // in decimal, a number with its decimal point (1.0, 2.5), anything else as Shown shows it. A read
  // that fails shows "!" and its message is left in the window.
  std::string Column(const THostObject& object, std::string_view column) const {
    using namespace morvanix::literals;
    std::string values;
    const int32_t lines = Int(object, "КоличествоСтрок"_1251);
    for (int32_t line = 1; line <= lines; ++line) {
      const TCallResult value = object.Call("ПолучитьЗначение"_1251, {line, column});
      if (line > 1) values += " ";
      values += value.Ok() ? Plain(value.Value.Get()) : "!";
    }
    return values;
  }
  // "Name:Type|..." of every column of object, then one line per table line of its values as
  // Shown shows them; a read that fails shows "!" and its message is left in the window.
  std::string TableText(const THostObject& object) const {
    using namespace morvanix::literals;
    const int32_t columns = Int(object, "КоличествоКолонок"_1251);
    const int32_t lines = Int(object, "КоличествоСтрок"_1251);
    std::string text;
    for (int32_t c = 1; c <= columns; ++c) {
      text += Text(object, "НазваниеКолонки"_1251, {c}) + ":" +
              Text(object, "ТипКолонки"_1251, {c}) + "|";
    }
    for (int32_t line = 1; line <= lines; ++line) {
      text += "\n";
      for (int32_t c = 1; c <= columns; ++c) {
        const TCallResult value = object.Call("ПолучитьЗначение"_1251, {line, c});
        text += (value.Ok() ? Shown(value.Value.Get()) : "!") + "|";
      }
    }
    return text;
  }

  // The statement failed and the window shows exactly message, once, with "!!!"; the window is
  // then emptied for the next statement.
  void ExpectFailure(const TCallResult& result, std::string_view message) {
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(host.Errors(), std::vector<std::string>{std::string(message)});
    host.ClearMessages();
  }
  void ExpectNoMessages() const { EXPECT_TRUE(host.Messages().empty()) << Errors(); }

  // Every "!!!" line of the window, joined, for the trace of a failed expectation.
  std::string Errors() const {
    std::string all;
    for (const std::string& error : host.Errors()) all += error + "; ";
    return all;
  }
  // Every recorded message box, joined, for the same purpose.
  std::string MessageBoxes() const { return testhost::ShownBoxes(host.MessageBoxes()); }

  testhost::THostSession host;
  THostObject table;

 private:
  void Succeeded(const TCallResult& result, std::string_view member) const {
    EXPECT_TRUE(result.Ok()) << member << ": " << Errors();
  }
  static std::string Plain(const VARIANT& value) {
    switch (value.vt) {
      case VT_BSTR:
        return platform::VariantToText(value);
      case VT_I4:
        return std::to_string(value.lVal);
      case VT_R8: {
        std::string text = platform::FormatGeneralNumber(value.dblVal);
        if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
        return text;
      }
      default:
        return Shown(value);
    }
  }
};

}  // namespace morvanix::testing
