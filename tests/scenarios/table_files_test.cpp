// Table files as a script author uses them: Unload to a file name and Load from it, the previous
// file kept as name + ".bak", and failures that leave the file and its backup as they were.
// Every test works in a folder of its own with a Cyrillic name, created and removed by the test.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "columns/column_type.h"
#include "exchange_session.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "support/stream_bytes.h"

namespace morvanix::testhost {
namespace {

class TableFiles : public ExchangeSession {
 protected:
  void SetUp() override {
    folder = std::string("Файлы_"_1251) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    RemoveAll();
    ASSERT_TRUE(platform::CreateFolder(folder));
    file = folder + "/" + std::string("Таблица.mvx"_1251);
    backup = file + ".bak";
  }
  void TearDown() override { RemoveAll(); }

  // The folder holds nothing but what the test names: removing those leaves it empty.
  bool FolderHoldsOnly(std::initializer_list<std::string> names) {
    for (const std::string& name : names) platform::RemoveFile(name);
    const bool empty = platform::RemoveFolder(folder);
    platform::CreateFolder(folder);
    return empty;
  }
  void RemoveAll() {
    for (const std::string& name : {file, backup}) {
      platform::RemoveFile(name);
      platform::RemoveFolder(name);
    }
    platform::RemoveFolder(folder);
  }

  // A table object with one line holding text in its column Текст.
  THostObject TableOf(std::string_view text) {
    THostObject made = NewTable();
    Ok(made.Call("НоваяКолонка"_1251, {"Строка: Текст"_1251}));
    Ok(made.Call("НоваяСтрока"_1251));
    Ok(made.Set("Текст"_1251, text));
    return made;
  }
  std::string Loaded(const std::string& name) {
    THostObject loaded = NewTable();
    Ok(loaded.Run("Загрузить"_1251, {TVariant(std::string_view(name))}));
    return TableText(loaded);
  }
  TCallResult UnloadTo(const THostObject& source, const std::string& name) {
    return source.Call("Выгрузить"_1251, {TVariant(std::string_view(name))});
  }

  std::string folder;
  std::string file;
  std::string backup;
};

TEST_F(TableFiles, ATableGoesToAFileAndComesBackWithEveryTypeAndValue) {
  table = Sample();
  TVariant answer = Ok(UnloadTo(table, file));
  ASSERT_EQ(answer.Type(), VT_I4);
  EXPECT_EQ(answer.Get().lVal, 1);
  EXPECT_EQ(Loaded(file), TableText(table));

  // Loading ignores the column list and the flag and replaces everything, properties included.
  THostObject other = NewTable();
  Ok(other.Call("НоваяКолонка"_1251, {"Старая"_1251}));
  Ok(other.Call("НоваяСтрока"_1251));
  Ok(other.Run("Загрузить"_1251, {TVariant(std::string_view(file)), "Номер"_1251, 1}));
  EXPECT_EQ(TableText(other), TableText(table));
  EXPECT_FALSE(other.Knows("Старая"_1251));
  Ok(other.Call("Первая"_1251));
  EXPECT_EQ(other.Get("Имя"_1251).Text(), "первая"_1251);
  EXPECT_TRUE(FolderHoldsOnly({file}));
}

// A table that arrives whole, loaded from a file or handed to a new object (here a copy), gives
// every column whose name is free its property; a column named like the line-number property
// gets none, without a message, and is reached by name through the members.
TEST_F(TableFiles, AColumnNamedLikeAPropertyArrivesWithoutOneAndWithoutAMessage) {
  table = TableOf("текст"_1251);
  ExpectFailure(table.Call("НоваяКолонка"_1251, {"Целое: LineNum"_1251}),
                "Свойство уже существует: LineNum"_1251);
  Ok(table.Run("Установить"_1251, {"LineNum"_1251, 7}));
  Ok(UnloadTo(table, file));

  THostObject loaded = NewTable();
  Ok(loaded.Run("Загрузить"_1251, {TVariant(std::string_view(file))}));
  THostObject copy = THostObject::Adopt(Ok(loaded.Call("Копия"_1251)).Detach().pdispVal);
  ASSERT_TRUE(copy);
  for (const THostObject& object : {loaded, copy}) {
    EXPECT_EQ(TableText(object), "Текст:Строка|LineNum:Целое|\n'текст'|7|"_1251);
    Ok(object.Set("LineNum"_1251, 1));  // the cursor's property, as before
    EXPECT_EQ(object.Get("Текст"_1251).Text(), "текст"_1251);
    EXPECT_EQ(IntOf(object.Call("ПолучитьЗначение"_1251, {1, "LineNum"_1251})), 7);
  }
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_TRUE(FolderHoldsOnly({file}));
}

TEST_F(TableFiles, TheFileBeforeBecomesTheBackupReplacingAnOlderOne) {
  Ok(UnloadTo(TableOf("первый"_1251), file));
  EXPECT_FALSE(platform::FileExists(backup));
  Ok(UnloadTo(TableOf("второй"_1251), file));
  Ok(UnloadTo(TableOf("третий"_1251), file));
  EXPECT_EQ(Loaded(file), "Текст:Строка|\n'третий'|"_1251);
  EXPECT_EQ(Loaded(backup), "Текст:Строка|\n'второй'|"_1251);
  EXPECT_TRUE(FolderHoldsOnly({file, backup}));
}

TEST_F(TableFiles, AFailedUnloadLeavesTheFileAndItsBackupAsTheyWere) {
  Ok(UnloadTo(TableOf("старый"_1251), file));
  Ok(UnloadTo(TableOf("прежний"_1251), file));

  // A table that holds itself cannot be written.
  table = TableOf("новый"_1251);
  Ok(table.Call("НоваяКолонка"_1251, {"Объект: Сам"_1251}));
  Ok(table.Set("Сам"_1251, TVariant(table.Dispatch())));
  ExpectFailure(UnloadTo(table, file), "Таблица содержит саму себя, записать ее невозможно"_1251);
  Ok(table.Set("Сам"_1251, 0));
  EXPECT_EQ(Loaded(file), "Текст:Строка|\n'прежний'|"_1251);
  EXPECT_EQ(Loaded(backup), "Текст:Строка|\n'старый'|"_1251);
  EXPECT_TRUE(FolderHoldsOnly({file, backup}));

  // A file in a folder that is not there.
  const std::string nowhere = folder + "/" + std::string("Нет/Таблица.mvx"_1251);
  ExpectFailure(UnloadTo(table, nowhere), std::string("Невозможно создать файл "_1251) + nowhere);
  EXPECT_TRUE(FolderHoldsOnly({}));
}

TEST_F(TableFiles, AFileThatIsNoTableFailsWithAMessage) {
  table = Sample();
  const std::string dump = folder + "/dump.txt";
  Ok(table.Call("OutDebug", {TVariant(std::string_view(dump))}));
  TCallResult result = table.Run("Загрузить"_1251, {TVariant(std::string_view(dump))});
  EXPECT_FALSE(result.Ok());
  ASSERT_EQ(host.Errors().size(), 1u);
  EXPECT_FALSE(host.Errors()[0].empty());
  host.ClearMessages();
  // The load had emptied the object before it read the file.
  EXPECT_EQ(TableText(table), "");
  EXPECT_TRUE(FolderHoldsOnly({dump}));
}

// The new content goes in under a name of its own beside the file, so a folder under the name that
// earlier versions used for it (name + ".~0") is no obstacle.
TEST_F(TableFiles, AFolderNamedLikeATemporaryFileDoesNotBlockTheUnload) {
  const std::string oldTemporary = file + ".~0";
  ASSERT_TRUE(platform::CreateFolder(oldTemporary));
  Ok(UnloadTo(TableOf("первый"_1251), file));
  Ok(UnloadTo(TableOf("второй"_1251), file));
  EXPECT_EQ(Loaded(file), "Текст:Строка|\n'второй'|"_1251);
  EXPECT_EQ(Loaded(backup), "Текст:Строка|\n'первый'|"_1251);
  EXPECT_TRUE(platform::RemoveFolder(oldTemporary));
  EXPECT_TRUE(FolderHoldsOnly({file, backup}));
}

// A name whose last part is as long as the system takes (255 here) is written and replaced; the
// previous file becomes name + ".bak" only when that name is not too long as well.
TEST_F(TableFiles, ANameUpToTheLengthLimitIsWrittenAndReplaced) {
  struct Case {
    size_t Length;  // of the last part of the name
    bool KeepsBackup;
  } cases[] = {{251, true}, {252, false}, {255, false}};
  for (const Case& c : cases) {
    const std::string name = folder + "/" + std::string(c.Length - 4, 'x') + ".mvx";
    Ok(UnloadTo(TableOf("первый"_1251), name));
    Ok(UnloadTo(TableOf("второй"_1251), name));
    EXPECT_EQ(Loaded(name), "Текст:Строка|\n'второй'|"_1251) << c.Length;
    ASSERT_EQ(platform::FileExists(name + ".bak"), c.KeepsBackup) << c.Length;
    if (c.KeepsBackup) {
      EXPECT_EQ(Loaded(name + ".bak"), "Текст:Строка|\n'первый'|"_1251);
    }
    EXPECT_TRUE(FolderHoldsOnly({name, name + ".bak"})) << c.Length;
  }
  // One byte more is a name the system refuses: nothing is left behind.
  const std::string tooLong = folder + "/" + std::string(256, 'x');
  ExpectFailure(UnloadTo(TableOf("первый"_1251), tooLong),
                std::string("Невозможно создать файл "_1251) + tooLong);
  EXPECT_TRUE(FolderHoldsOnly({}));
}

// When the previous file cannot become name + ".bak" (a folder has that name), the message names
// the backup that could not be made, and the file stays as it was.
TEST_F(TableFiles, ABackupThatCannotBeMadeIsNamedInTheMessage) {
  Ok(UnloadTo(TableOf("старый"_1251), file));
  ASSERT_TRUE(platform::CreateFolder(backup));
  ExpectFailure(UnloadTo(TableOf("новый"_1251), file),
                std::string("Невозможно создать файл "_1251) + backup);
  EXPECT_EQ(Loaded(file), "Текст:Строка|\n'старый'|"_1251);
  EXPECT_TRUE(platform::RemoveFolder(backup));  // still empty
}

// A file may hold what no write stores today: a number of more than 13 decimals and a day
// outside the years 100..9999 (written before such days were refused). The number loads rounded,
// so that the value read from its cell finds the cell; the day loads as the empty date.
TEST_F(TableFiles, AFileNumberLoadsRoundedAndADayOutsideTheYearsLoadsAsTheEmptyDate) {
  {
    testing::TBytes bytes;
    bytes.I(2).Column(COLUMN_NUMBER, "Ч"_1251).Column(COLUMN_DATE, "Д"_1251);
    bytes.I(1).D(3.0000000000000036).I(7).I(0);
    platform::TFileStream stream(file, platform::TFileMode::Create);
    stream.WriteText(bytes.Get());
    stream.Close();
  }
  table = NewTable();
  Ok(table.Run("Загрузить"_1251, {TVariant(std::string_view(file))}));
  const TVariant number = Ok(table.Call("ПолучитьЗначение"_1251, {1, "Ч"_1251}));
  ASSERT_EQ(number.Type(), VT_R8);
  EXPECT_EQ(number.Get().dblVal, 3.0);
  const TVariant found = Ok(table.Call("НайтиЗначение"_1251, {"Ч"_1251, number}));
  EXPECT_EQ(found.Get().lVal, 1);
  const TVariant date = Ok(table.Call("ПолучитьЗначение"_1251, {1, "Д"_1251}));
  ASSERT_EQ(date.Type(), VT_DATE);
  EXPECT_EQ(date.Get().date, 0.0);
  EXPECT_TRUE(FolderHoldsOnly({file}));
}

// A table file holds no NaN or infinity, so no cell takes one: an automation caller's infinite or
// undefined double is refused by a number cell and an object cell, as is a totals sum past the
// largest number, and whatever the table holds afterwards goes to its file and comes back.
TEST_F(TableFiles, ANumberNoFileCanHoldIsRefusedSoEveryTableUnloadedLoadsAgain) {
  table = NewTable();
  Ok(table.Call("НоваяКолонка"_1251, {"Число: Ч, Объект: О, Строка: Г"_1251}));
  for (int32_t line = 0; line < 2; ++line) {
    Ok(table.Call("НоваяСтрока"_1251));
    Ok(table.Set("Ч"_1251, 1e308));
    Ok(table.Set("О"_1251, 1e308));
    Ok(table.Set("Г"_1251, "г"_1251));
  }
  const double infinity = std::numeric_limits<double>::infinity();
  const std::pair<double, std::string_view> cases[] = {
      {infinity, "INF"}, {-infinity, "-INF"}, {std::numeric_limits<double>::quiet_NaN(), "NAN"}};
  for (const auto& [given, text] : cases) {
    for (const std::string_view column : {"Ч"_1251, "О"_1251}) {
      ExpectFailure(table.Set(column, given), std::string("Неверное число: "_1251) + std::string(text));
      ExpectFailure(table.Call("УстановитьЗначение"_1251, {1, column, given}),
                    std::string("Неверное число: "_1251) + std::string(text));
    }
  }
  for (const std::string_view column : {"Ч"_1251, "О"_1251})
    ExpectFailure(table.Call("ПолучитьИтоги"_1251, {"Г"_1251, column}),
                  "Неверное число: INF"_1251);
  Ok(UnloadTo(table, file));
  EXPECT_EQ(Loaded(file), TableText(table));
  EXPECT_TRUE(FolderHoldsOnly({file}));
}

}  // namespace
}  // namespace morvanix::testhost
