/*
 * Reads counts, texts and column names from a host object by member name, against a fake table
 * whose members answer in different forms. The cases cover a count given as a number or as text,
 * an empty table, and the three ways a read can raise: text that is no number, a refused index and
 * an unknown member.
 */
#include "host/collection_readers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "support/error_message.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;
using testing::TFakeDispatch;

// Detach hands the content over to the caller's VARIANT, so the local copy does not free a text
// that is being returned.
HRESULT Answer(VARIANT* result, platform::TVariant value) {
  *result = value.Detach();
  return S_OK;
}

// A host value table of the given column names: "КоличествоКолонок"() answers their count as a
// number, "ColumnCount"() as a text, "GetColumnParameters"(i) the name of column i (from 1), and
// "КоличествоСтрок"() a text that is no number.
struct THostTable {
  // The handler captures this, so a table has to stay where it was built. Copying one would leave
  // the handler reading the old table's columns.
  explicit THostTable(std::vector<std::string> columns) : Columns(std::move(columns)) {
    Object.OnInvoke = [this](const std::string& name, WORD, DISPPARAMS* params,
                             VARIANT* result) -> HRESULT {
      if (name == "GetColumnParameters") {
        const int32_t i = params->rgvarg[0].lVal;
        // With two columns the indexes 1 and 2 are answered, while 0 and 3 are refused.
        if (i < 1 || i > static_cast<int32_t>(Columns.size())) return DISP_E_BADINDEX;
        const std::string& column = Columns[static_cast<size_t>(i - 1)];
        return Answer(result, platform::TVariant(std::string_view(column)));
      }
      if (name == "КоличествоКолонок"_1251)
        return Answer(result, platform::TVariant(static_cast<int32_t>(Columns.size())));
      if (name == "ColumnCount")
        return Answer(result, platform::TVariant(std::to_string(Columns.size())));
      return Answer(result, platform::TVariant("много"_1251));
    };
  }
  std::vector<std::string> Columns;
  // These are the names the fake can resolve. "LinesCnt" is absent, so reading it fails at the
  // name request, before OnInvoke is reached.
  TFakeDispatch Object{{"GetColumnParameters", std::string("КоличествоКолонок"_1251),
                        "ColumnCount", std::string("КоличествоСтрок"_1251)}};
};

TEST(CollectionReaders, ColumnNamesComeInColumnOrderWhateverFormTheCountTakes) {
  THostTable table({std::string("Товар"_1251), std::string("Сумма"_1251)});
  for (const char* countMember : {"КоличествоКолонок"_1251.data(), "ColumnCount"}) {
    EXPECT_EQ(ReadHostColumnNames(&table.Object, countMember),
              (std::vector<std::string>{std::string("Товар"_1251), std::string("Сумма"_1251)}));
  }
  EXPECT_EQ(ReadHostCount(&table.Object, "КоличествоКолонок"_1251), 2);
  EXPECT_EQ(ReadHostText(&table.Object, "GetColumnParameters", 2), "Сумма"_1251);

  // The count arrives as the text "0", so no column may be asked for: index 1 would already be
  // refused and raise.
  THostTable empty({});
  EXPECT_EQ(ReadHostColumnNames(&empty.Object, "ColumnCount"), std::vector<std::string>{});
}

TEST(CollectionReaders, AnAnswerThatIsNoCountOrAFailedElementRaises) {
  THostTable table({"A"});
  EXPECT_EQ(MessageOf([&] { ReadHostCount(&table.Object, "КоличествоСтрок"_1251); }),
            "Неверное число: много"_1251);
  EXPECT_EQ(MessageOf([&] { ReadHostText(&table.Object, "GetColumnParameters", 2); }),
            "Ошибка вызова метода GetColumnParameters"_1251);
  EXPECT_EQ(MessageOf([&] { ReadHostCount(&table.Object, "LinesCnt"); }),
            "Ошибка запроса dispid для LinesCnt"_1251);
}

}  // namespace
}  // namespace morvanix
