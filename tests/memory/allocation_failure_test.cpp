// A script's statement meets a failed allocation at every point where it allocates: each member
// below runs once for every allocation it makes, with that allocation failing. Whatever fails, the
// statement either succeeds or fails with the out-of-memory message (or silently, when the
// failure hit the host's side of the call or the report itself); the table shows its cells as
// before or as after the statement, takes new lines and cells afterwards, and once released
// leaves no table object, table or value reference behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "extension/live_objects.h"
#include "host_session.h"
#include "platform/text_1251.h"
#include "platform/wide_text.h"
#include "platform/variant_value.h"
#include "storage/list_block.h"
#include "support/allocation_failure.h"
#include "table/table_registry.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;
using platform::TVariant;
using testing::FailAllocation;
using testing::StopFailingAllocations;

// More than any of the statements below allocates.
constexpr int64_t kMaxAllocations = 5000;

// One statement. Prepare, when given, makes the statement's argument before any allocation is
// failed. A statement whose failure part-way keeps what it did (a load) is Partial: its cells need
// not be as before or after.
struct TStatement {
  std::string_view Name;
  std::function<TCallResult(const THostObject& table, const TVariant& prepared)> Run;
  std::function<TVariant(const THostObject& table)> Prepare = nullptr;
  bool Partial = false;
};

// A table of every column type with four lines, holding a host value list and another table
// object in its object cells. Its lists are full: one line more grows every one of them.
class TFixture {
 public:
  explicit TFixture(const THostSession& host)
      : Table(host.CreateObject("AddIn.Morvanix"_1251)),
        Other(host.CreateObject("AddIn.Morvanix"_1251)),
        List(host.CreateObject("СписокЗначений"_1251)) {
    Table.Call("НоваяКолонка"_1251, {"Целое: Ц, Число: Ч, Строка: С, Дата: Д, Объект: О"_1251});
    const TVariant objects[] = {TVariant(List.Dispatch()), TVariant(Other.Dispatch()), TVariant(),
                                TVariant(List.Dispatch())};
    for (int32_t line = 1; line <= 4; ++line) {
      Table.Call("НоваяСтрока"_1251);
      Table.Set("Ц"_1251, TVariant(line * 10));
      Table.Set("Ч"_1251, TVariant(line + 0.5));
      const std::string text = std::string("строка "_1251) + char('0' + line);
      Table.Set("С"_1251, TVariant(std::string_view(text)));
      Table.Set("О"_1251, objects[line - 1]);
    }
  }

  // Every cell of every line, as text.
  std::string Cells() const {
    std::string cells;
    const int32_t lines = Count("КоличествоСтрок"_1251);
    const int32_t columns = Count("КоличествоКолонок"_1251);
    for (int32_t line = 1; line <= lines; ++line) {
      for (int32_t column = 1; column <= columns; ++column) {
        const TCallResult cell = Table.Call("ПолучитьЗначение"_1251, {line, column});
        cells += CellText(cell.Value) + (cell.Ok() ? "|" : "!|");
      }
      cells += "\n";
    }
    return cells;
  }

  int32_t Count(std::string_view member) const {
    const TCallResult result = Table.Call(member);
    return result.Ok() && result.Value.Type() == VT_I4 ? result.Value.Get().lVal : -1;
  }

  THostObject Table;
  THostObject Other;
  THostObject List;

 private:
  static std::string CellText(const TVariant& value) {
    switch (value.Type()) {
      case VT_BSTR:
        return platform::BstrToText(value.Get().bstrVal);
      case VT_R8:
        return std::to_string(value.Get().dblVal);
      case VT_DATE:
        return "date " + std::to_string(value.Get().date);
      case VT_DISPATCH:
        return "object";
      default:
        return "type " + std::to_string(value.Type());
    }
  }
};

const std::vector<TStatement>& Statements() {
  static const std::vector<TStatement> statements = {
      {"a new line",
       [](const THostObject& t, const TVariant&) { return t.Call("НоваяСтрока"_1251); }},
      {"a new line inserted",
       [](const THostObject& t, const TVariant&) { return t.Call("НоваяСтрока"_1251, {2}); }},
      {"a new line beside an index",
       [](const THostObject& t, const TVariant&) { return t.Call("НоваяСтрока"_1251); },
       [](const THostObject& t) { return t.Call("Индекс"_1251, {"С"_1251}).Value; }},
      {"a new text in an indexed cell",
       [](const THostObject& t, const TVariant&) { return t.Set("С"_1251, TVariant("совсем новый текст"_1251)); },
       [](const THostObject& t) { return t.Call("Индекс"_1251, {"С"_1251}).Value; }},
      {"a new text in a cell",
       [](const THostObject& t, const TVariant&) { return t.Set("С"_1251, TVariant("совсем новый текст"_1251)); }},
      {"a new text in every line",
       [](const THostObject& t, const TVariant&) {
         return t.Run("УстановитьЗначение"_1251, {TVariant(), "С"_1251, "другой текст"_1251});
       }},
      {"a new column",
       [](const THostObject& t, const TVariant&) { return t.Call("НоваяКолонка"_1251, {"Строка: Х"_1251}); }},
      {"a copy", [](const THostObject& t, const TVariant&) { return t.Call("Копия"_1251); }},
      {"a renamed column",
       [](const THostObject& t, const TVariant&) {
         return t.Run("ПереименоватьКолонку"_1251, {"С"_1251, "Имя"_1251});
       }},
      {"a deleted line",
       [](const THostObject& t, const TVariant&) { return t.Call("УдалитьСтроку"_1251, {2}); }},
      {"a deleted column",
       [](const THostObject& t, const TVariant&) { return t.Call("УдалитьКолонку"_1251, {"О"_1251}); }},
      {"a sort",
       [](const THostObject& t, const TVariant&) { return t.Run("Сортировать"_1251, {"Ч-, С"_1251}); }},
      {"totals",
       [](const THostObject& t, const TVariant&) { return t.Call("ПолучитьИтоги"_1251, {"С"_1251, "Ч"_1251}); }},
      {"totals of an object column",
       [](const THostObject& t, const TVariant&) { return t.Call("ПолучитьИтоги"_1251, {"С"_1251, "О"_1251}); }},
      {"a new number in an object cell",
       [](const THostObject& t, const TVariant&) { return t.Set("О"_1251, TVariant(12.25)); }},
      {"an index",
       [](const THostObject& t, const TVariant&) { return t.Call("Индекс"_1251, {"С"_1251}); }},
      {"a line range",
       [](const THostObject& t, const TVariant&) { return t.Call("Множество"_1251, {2, 3}); }},
      {"a filtered set",
       [](const THostObject& t, const TVariant&) {
         return t.Call("ПолучитьМножествоПоФильтру"_1251, {"Ц"_1251, 20});
       }},
      {"a search by value",
       [](const THostObject& t, const TVariant&) {
         return t.Call("НайтиЗначение"_1251, {"С"_1251, "строка 3"_1251});
       }},
      {"a load from another table object",
       [](const THostObject& t, const TVariant& copy) { return t.Run("Загрузить"_1251, {copy}); },
       [](const THostObject& t) { return t.Call("Копия"_1251).Value; }, true},
      {"an unload to a table file",
       [](const THostObject& t, const TVariant&) {
         return t.Call("Выгрузить"_1251, {"allocation_failure_unload.mxl"_1251});
       }},
      {"a load from a table file",
       [](const THostObject& t, const TVariant& file) { return t.Run("Загрузить"_1251, {file}); },
       [](const THostObject& t) {
         t.Call("Выгрузить"_1251, {"allocation_failure_load.mxl"_1251});
         return TVariant("allocation_failure_load.mxl"_1251);
       },
       true},
  };
  return statements;
}

// What a statement may report when an allocation failed: the out-of-memory message of whatever ran
// out, or, when the allocation was the host's, the host's service failing as the component
// reports it: a look-up of a name, a result object the host could not make (the host may add a
// line of its own) or could not call.
bool ReportsFailedAllocation(const std::string& error) {
  static const std::string_view expected[] = {
      "Недостаточно памяти"_1251, "Ошибка запроса dispid для "_1251,
      "Не удалось создать объект "_1251, "Объект не является таблицей значений компоненты"_1251};
  for (const std::string_view start : expected) {
    if (error.compare(0, start.size(), start) == 0) return true;
  }
  return false;
}

// True when a file written while unloading ("NAME.~N" beside the file) is still in the folder.
bool TemporaryFileLeft() {
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("allocation_failure_", 0) == 0 && name.find(".~") != std::string::npos)
      return true;
  }
  return false;
}

bool InternalErrorShown(const THostSession& host) {
  for (const TMessageBoxRecord& box : host.MessageBoxes()) {
    if (box.Text.find("Внутренняя ошибка"_1251) != std::string::npos) return true;
  }
  return false;
}

TEST(AllocationFailure, EveryStatementSurvivesAFailedAllocationAtEachOfItsAllocations) {
  for (const TStatement& statement : Statements()) {
    SCOPED_TRACE(std::string(statement.Name));

    std::string before, after;
    {
      THostSession host;
      TFixture fixture(host);
      before = fixture.Cells();
      const TVariant prepared = statement.Prepare ? statement.Prepare(fixture.Table) : TVariant();
      ASSERT_TRUE(statement.Run(fixture.Table, prepared).Ok()) << "without a failure";
      after = fixture.Cells();
    }

    int64_t failures = 0;
    for (int64_t n = 1; n <= kMaxAllocations; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n));
      THostSession host;
      {
        TFixture fixture(host);
        ASSERT_EQ(fixture.Cells(), before);
        const TVariant prepared = statement.Prepare ? statement.Prepare(fixture.Table) : TVariant();
        FailAllocation(n);
        TCallResult result;
        try {
          result = statement.Run(fixture.Table, prepared);
        } catch (const std::bad_alloc&) {
          // The host's own side of the call failed (the component never lets one out).
        }
        if (!StopFailingAllocations()) {
          EXPECT_TRUE(result.Ok());
          break;
        }
        ++failures;
        if (!result.Ok()) {
          for (const std::string& error : host.Errors())
            EXPECT_TRUE(ReportsFailedAllocation(error)) << error;
        }
        const std::string cells = fixture.Cells();
        EXPECT_EQ(cells.find("!|"), std::string::npos) << cells;  // every cell answers
        if (!statement.Partial) {
          EXPECT_TRUE(cells == before || cells == after) << cells;
        }

        // The table takes a new line, a new column and a value in it.
        const int32_t lines = fixture.Count("КоличествоСтрок"_1251);
        host.ClearMessages();
        EXPECT_EQ(fixture.Count("НоваяСтрока"_1251), lines + 1);
        EXPECT_TRUE(fixture.Table.Call("НоваяКолонка"_1251, {"Целое: Проверка"_1251}).Ok());
        EXPECT_TRUE(fixture.Table.Set("Проверка"_1251, TVariant(7)).Ok());
        const std::string grown = fixture.Cells();
        EXPECT_EQ(grown.find("!|"), std::string::npos) << "afterwards: " << grown;
        for (const std::string& error : host.Errors()) ADD_FAILURE() << "afterwards: " << error;
        fixture.Table.Run("Очистить"_1251);  // a cell may hold the table itself after a load
      }
      EXPECT_FALSE(TemporaryFileLeft()) << "a temporary file of an unload stays";
      EXPECT_EQ(LiveTableObjects().Count(), 0);
      EXPECT_EQ(TableRegistry().Count(), 0);
      EXPECT_FALSE(InternalErrorShown(host));
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(failures, 0);
  }
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().filename().string().rfind("allocation_failure_", 0) == 0)
      std::filesystem::remove(entry.path());
  }
}

// A table whose lists live in reserved address space, each full to its last element (a copy is
// sized exactly): a new line grows every one of them in its reservation, and each allocation of
// that growth fails in turn. The line is added or not at all, the cells stay, and the table takes
// the line once memory is there again.
TEST(AllocationFailure, ANewLineOfALongTableSurvivesAFailedAllocationAtEachGrowthOfItsLists) {
  constexpr int32_t kLines = 70000;  // 280 KB of 4-byte cells: every list lives in a reservation
  constexpr int32_t kMarkEvery = 997;
  THostSession host;
  const THostObject original = host.CreateObject("AddIn.Morvanix"_1251);
  const TVariant columns("Целое: Ц, Число: Ч, Строка: С, Дата: Д, Объект: О"_1251);
  ASSERT_TRUE(original.Call("НоваяКолонка"_1251, {columns}).Ok());
  for (int32_t line = 1; line <= kLines; ++line) {
    ASSERT_TRUE(original.Call("НоваяСтрока"_1251).Ok());
    if (line % kMarkEvery == 0) original.Set("Ц"_1251, TVariant(line));
  }
  auto marksHold = [](const THostObject& table) {
    for (int32_t line = kMarkEvery; line <= kLines; line += kMarkEvery) {
      const TCallResult cell = table.Call("ПолучитьЗначение"_1251, {line, "Ц"_1251});
      if (!cell.Ok() || cell.Value.Type() != VT_I4 || cell.Value.Get().lVal != line) return false;
    }
    return true;
  };

  int64_t failures = 0;
  for (int64_t n = 1; n <= kMaxAllocations; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    {
      TListBlock::ReleaseSpares();  // the copy's lists grow into new reservations
      TCallResult made = original.Call("Копия"_1251);
      ASSERT_TRUE(made.Ok() && made.Value.Type() == VT_DISPATCH);
      made.Value.Get().pdispVal->AddRef();
      const THostObject copy = THostObject::Adopt(made.Value.Get().pdispVal);
      FailAllocation(n);
      TCallResult result;
      try {
        result = copy.Call("НоваяСтрока"_1251);
      } catch (const std::bad_alloc&) {
        // The host's own side of the call failed (the component never lets one out).
      }
      const bool reached = StopFailingAllocations();
      const int32_t lines = result.Ok() ? kLines + 1 : kLines;
      if (!result.Ok()) {
        ++failures;
        for (const std::string& error : host.Errors())
          EXPECT_TRUE(ReportsFailedAllocation(error)) << error;
      }
      host.ClearMessages();
      EXPECT_EQ(copy.Call("КоличествоСтрок"_1251).Value.Get().lVal, lines);
      EXPECT_TRUE(marksHold(copy));
      EXPECT_EQ(copy.Call("НоваяСтрока"_1251).Value.Get().lVal, lines + 1);
      EXPECT_TRUE(copy.Set("Ц"_1251, TVariant(7)).Ok());
      for (const std::string& error : host.Errors()) ADD_FAILURE() << "afterwards: " << error;
      host.ClearMessages();
      if (!reached) break;
    }
    EXPECT_FALSE(InternalErrorShown(host));
    if (::testing::Test::HasFailure()) return;
  }
  // Each of the six lists (five columns and the lines) failed to grow at least once.
  EXPECT_GE(failures, 6);
}

}  // namespace
}  // namespace morvanix::testhost
