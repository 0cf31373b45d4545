/*
 * Drives CallHostMethod and GetHostProperty against a fake object that records the flags of the
 * last Invoke and computes its answer from the arguments. The tests check that arguments reach the
 * member in the caller's order, that each function asks with its own flag, and that a failure
 * becomes a message telling the failed step and the member's name.
 */
#include "host/late_bound_call.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_host.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "support/error_message.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;
using testing::TFakeDispatch;

// "Сложить"(a, b) answers a + b as a method; "Имя" is a property; "Сбой" fails whatever it is
// asked.
struct TCalculator {
  // The handler captures this, so a calculator has to stay where it was built: the handler of a
  // copy would still write LastFlags of the first one.
  TCalculator() {
    Object.OnInvoke = [this](const std::string& name, WORD flags, DISPPARAMS* params,
                             VARIANT* result) -> HRESULT {
      LastFlags = flags;
      if (name == "Сбой"_1251) return E_FAIL;
      VariantInit(result);
      result->vt = VT_I4;
      if (name == "Имя"_1251) {
        result->lVal = 7;
        return S_OK;
      }
      // Arguments arrive last first.
      result->lVal = params->rgvarg[1].lVal * 10 + params->rgvarg[0].lVal;
      return S_OK;
    };
  }
  TFakeDispatch Object{{std::string("Сложить"_1251), std::string("Имя"_1251),
                        std::string("Сбой"_1251)}};
  WORD LastFlags = 0;
};

TEST(LateBoundCall, AnswersTheResultWithArgumentsInTheirOrder) {
  TCalculator calculator;
  platform::TVariant args[] = {platform::TVariant(4), platform::TVariant(2)};
  // The digits reveal the order: 4 and 2 arrive as rgvarg[1] and rgvarg[0], giving 4 * 10 + 2 =
  // 42, while swapped arguments would give 24.
  platform::TVariant sum = CallHostMethod(&calculator.Object, "сложить"_1251, args[0].Ptr(), 2);
  EXPECT_EQ(calculator.LastFlags, DISPATCH_METHOD);
  ASSERT_EQ(sum.Type(), VT_I4);
  EXPECT_EQ(sum.Get().lVal, 42);

  platform::TVariant name = GetHostProperty(&calculator.Object, "Имя"_1251);
  EXPECT_EQ(calculator.LastFlags, DISPATCH_PROPERTYGET);
  EXPECT_EQ(name.Get().lVal, 7);
}

TEST(LateBoundCall, EveryFailureRaisesAMessageNamingTheMember) {
  TCalculator calculator;
  struct Case {
    IDispatch* Object;
    std::string Name;
    bool Property;
    std::string Message;
  };
  // An unknown name and a null object both fail at the look-up. "Сбой" is found and fails in
  // Invoke, so its message depends on whether it was called or read.
  const Case cases[] = {
      {&calculator.Object, "Нет"_1251.data(), false, "Ошибка запроса dispid для Нет"_1251.data()},
      {nullptr, "Имя"_1251.data(), true, "Ошибка запроса dispid для Имя"_1251.data()},
      {&calculator.Object, "Сбой"_1251.data(), false, "Ошибка вызова метода Сбой"_1251.data()},
      {&calculator.Object, "Сбой"_1251.data(), true, "Ошибка чтения свойства Сбой"_1251.data()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageOf([&] {
                if (c.Property) {
                  GetHostProperty(c.Object, c.Name);
                } else {
                  CallHostMethod(c.Object, c.Name);
                }
              }),
              c.Message);
  }
}

}  // namespace
}  // namespace morvanix
