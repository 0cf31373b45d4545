#pragma once

// A script author's session for the exchange members (the scenario fixture with its table object):
// a sample table with every column type, and readable texts of host value tables and value lists
// to compare, with the table texts of the fixture, what went out with what came back.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host_session.h"
#include "platform/com.h"
#include "platform/error.h"
#include "platform/text_1251.h"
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

  // "Name|...", then one line per row of a host value table.
  std::string HostTableText(const THostObject& hostTable) const {
    const int32_t columns = Int(hostTable, "КоличествоКолонок"_1251);
    const int32_t rows = Int(hostTable, "КоличествоСтрок"_1251);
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
    const int32_t size = Int(list, "РазмерСписка"_1251);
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
};

}  // namespace morvanix::testhost
