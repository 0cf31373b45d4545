#pragma once

// The fixture of the scenario tests: a host session with one table object created the way a script
// creates it, and the reads a script author makes of it. Answers of the wrong kind read as -999 (or
// -999.0) and fail the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host_session.h"
#include "platform/text_1251.h"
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

  void SetUp() override {
    using namespace morvanix::literals;
    table = host.CreateObject("AddIn.Morvanix"_1251);
    ASSERT_TRUE(table);
  }

  // The answer of a function of object (the table when none is named) that must succeed, as a
  // 32-bit integer, a text or a double.
  int32_t Int(const testhost::THostObject& object, std::string_view member,
              std::initializer_list<TVariant> args = {}) {
    const testhost::TCallResult result = Succeeded(object.Call(member, args), member);
    EXPECT_EQ(result.Value.Type(), VT_I4) << member;
    return result.Value.Type() == VT_I4 ? static_cast<int32_t>(result.Value.Get().lVal) : -999;
  }
  int32_t Int(std::string_view member, std::initializer_list<TVariant> args = {}) {
    return Int(table, member, args);
  }
  std::string Text(std::string_view member, std::initializer_list<TVariant> args = {}) {
    const testhost::TCallResult result = Succeeded(table.Call(member, args), member);
    EXPECT_EQ(result.Value.Type(), VT_BSTR) << member;
    return result.Text();
  }
  double Number(std::string_view member, std::initializer_list<TVariant> args = {}) {
    const testhost::TCallResult result = Succeeded(table.Call(member, args), member);
    EXPECT_EQ(result.Value.Type(), VT_R8) << member;
    return result.Value.Type() == VT_R8 ? result.Value.Get().dblVal : -999.0;
  }
  // A procedure of the table that must succeed.
  void Run(std::string_view member, std::initializer_list<TVariant> args = {}) {
    Succeeded(table.Run(member, args), member);
  }
  // The cursor property НомерСтроки.
  int32_t LineNum() {
    using namespace morvanix::literals;
    const testhost::TCallResult result =
        Succeeded(table.Get("НомерСтроки"_1251), "НомерСтроки"_1251);
    return result.Value.Type() == VT_I4 ? static_cast<int32_t>(result.Value.Get().lVal) : -999;
  }

  // The statement failed and the window shows exactly message, once, with "!!!"; the window is
  // then emptied for the next statement.
  void ExpectFailure(const testhost::TCallResult& result, std::string_view message) {
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(host.Errors(), std::vector<std::string>{std::string(message)});
    host.ClearMessages();
  }
  void ExpectNoMessages() { EXPECT_TRUE(host.Messages().empty()) << Errors(); }

  // Every "!!!" line of the window, joined, for the trace of a failed expectation.
  std::string Errors() const {
    std::string all;
    for (const std::string& error : host.Errors()) all += error + "; ";
    return all;
  }
  // Every recorded message box, joined, for the same purpose.
  std::string MessageBoxes() const { return testhost::ShownBoxes(host.MessageBoxes()); }

  testhost::THostSession host;
  testhost::THostObject table;

 private:
  testhost::TCallResult Succeeded(testhost::TCallResult result, std::string_view member) const {
    EXPECT_TRUE(result.Ok()) << member << ": " << Errors();
    return result;
  }
};

}  // namespace morvanix::testing
