#pragma once

// A script author's session for the exchange members (the scenario fixture with its table object):
// a sample table with every column type, and
// readable texts of table objects, host value tables and value lists to compare what went out
// with what came back.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host_session.h"
#include "platform/com.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_convert.h"
#include "platform/variant_value.h"
#include "support/date_variant.h"
#include "support/table_session.h"

namespace morvanix::testhost {

using namespace morvanix::literals;

class ExchangeSession : public testing::TTableSession {
 protected:
  // 01.01.2000 as an automation date.
  static constexpr double kNewYear2000 = 36526.0;

  THostObject NewTable() const {
    THostObject created = host.CreateObject("AddIn.Morvanix"_1251);
    EXPECT_TRUE(created);
    return created;
  }

  // Columns Номер (Целое), Сумма (Число), Имя (Строка), День (Дата), Что (Объект) and two lines.
  THostObject Sample() const {
    THostObject sample = NewTable();
    Ok(sample.Call("НоваяКолонка"_1251,
                   {"Целое: Номер, Число: Сумма, Строка: Имя, Дата: День, Объект: Что"_1251}));
    Ok(sample.Call("НоваяСтрока"_1251));
    Ok(sample.Set("Номер"_1251, 1));
    Ok(sample.Set("Сумма"_1251, 12.5));
    Ok(sample.Set("Имя"_1251, "первая"_1251));
    Ok(sample.Set("День"_1251, testing::DateVariant(kNewYear2000)));
    Ok(sample.Set("Что"_1251, "икс"_1251));
    Ok(sample.Call("НоваяСтрока"_1251));
    Ok(sample.Set("Номер"_1251, 2));
    Ok(sample.Set("Сумма"_1251, -0.25));
    Ok(sample.Set("Имя"_1251, "вторая"_1251));
    Ok(sample.Set("Что"_1251, 7));
    return sample;
  }

  // The statement succeeded without a message; its value.
  platform::TVariant Ok(const TCallResult& result) const {
    EXPECT_TRUE(result.Ok()) << Errors();
    EXPECT_TRUE(host.Messages().empty()) << Errors();
    return result.Value;
  }
  // A value as a dump shows it, its kind visible: 7, 1.5, 'text', #date#, <> for empty.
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

  // "Name:Type|...", then one line per table line of its values.
  std::string TableText(const THostObject& object) const {
    const int32_t columns = IntOf(object.Call("КоличествоКолонок"_1251));
    const int32_t lines = IntOf(object.Call("КоличествоСтрок"_1251));
    std::string text;
    for (int32_t c = 1; c <= columns; ++c) {
      text += object.Call("НазваниеКолонки"_1251, {c}).Text() + ":" +
              object.Call("ТипКолонки"_1251, {c}).Text() + "|";
    }
    for (int32_t line = 1; line <= lines; ++line) {
      text += "\n";
      for (int32_t c = 1; c <= columns; ++c)
        text += Shown(object.Call("ПолучитьЗначение"_1251, {line, c}).Value.Get()) + "|";
    }
    return text;
  }

  // "Name|...", then one line per row of a host value table.
  std::string HostTableText(const THostObject& hostTable) const {
    const int32_t columns = IntOf(hostTable.Call("КоличествоКолонок"_1251));
    const int32_t rows = IntOf(hostTable.Call("КоличествоСтрок"_1251));
    std::string text;
    for (int32_t c = 1; c <= columns; ++c)
      text += hostTable.Call("ПолучитьПараметрыКолонки"_1251, {c}).Text() + "|";
    for (int32_t row = 1; row <= rows; ++row) {
      text += "\n";
      for (int32_t c = 1; c <= columns; ++c)
        text += Shown(hostTable.Call("ПолучитьЗначение"_1251, {row, c}).Value.Get()) + "|";
    }
    return text;
  }

  // "value/presentation" of each element of a value list, one per line.
  std::string ListText(const THostObject& list) const {
    const int32_t size = IntOf(list.Call("РазмерСписка"_1251));
    std::string text;
    for (int32_t n = 1; n <= size; ++n) {
      platform::TVariant presentation;
      VARIANT reference;
      VariantInit(&reference);
      reference.vt = VT_BYREF | VT_VARIANT;
      reference.pvarVal = presentation.Ptr();
      const platform::TVariant value =
          list.Call("ПолучитьЗначение"_1251, {platform::TVariant(n), platform::TVariant(reference)})
              .Value;
      if (n > 1) text += "\n";
      text += Shown(value.Get()) + "/" + Shown(presentation.Get());
    }
    return text;
  }

  static int32_t IntOf(const TCallResult& result) {
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(result.Value.Type(), VT_I4);
    return result.Value.Type() == VT_I4 ? static_cast<int32_t>(result.Value.Get().lVal) : -999;
  }
};

}  // namespace morvanix::testhost
