// Show / Показать and OutDebug as a script author uses them: the report form opened with a copy of
// the table when the report file is beside the library, a message box when it is not, and the
// raw cells written to a text file.

#include <gtest/gtest.h>

#include <string>

#include "exchange_session.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

namespace morvanix::testhost {
namespace {

std::string FileText(const std::string& name) {
  platform::TFileStream stream(name, platform::TFileMode::OpenRead);
  return stream.ReadText(static_cast<size_t>(stream.Remaining()));
}

using Show = ExchangeSession;

// One test does both, one after the other: the report file beside the library is shared by the
// whole program.
TEST_F(Show, OpensTheReportFormWithACopyOnlyWhenTheReportFileIsThere) {
  table = Sample();
  const std::string before = TableText(table);
  TCallResult missing = table.Call("Показать"_1251);
  EXPECT_EQ(IntOf(missing), 0);
  EXPECT_TRUE(host.Errors().empty());
  ASSERT_EQ(host.MessageBoxes().size(), 1u) << MessageBoxes();
  const std::string prefix = "File not found: ";
  const std::string& box = host.MessageBoxes()[0].Text;
  ASSERT_EQ(box.substr(0, prefix.size()), prefix);
  const std::string path = box.substr(prefix.size());
  const std::string report = std::string("ПросмотрОбъекта.ert"_1251);
  ASSERT_GT(path.size(), report.size());
  EXPECT_EQ(path.substr(path.size() - report.size()), report);
  EXPECT_EQ(host.MessageBoxes()[0].Caption, "test");
  EXPECT_TRUE(host.Forms().empty());

  platform::TFileStream(path, platform::TFileMode::Create).Close();
  struct Case {
    TVariant Mode;  // empty: left out
    std::string_view Member;
  };
  const Case cases[] = {{TVariant(), "OpenForm"},
                        {TVariant(0), "OpenForm"},
                        {TVariant(1), "OpenFormModal"},
                        {TVariant(2), "OpenForm"},
                        {TVariant(1.0), "OpenFormModal"}};
  for (const Case& c : cases) {
    host.ClearMessages();
    TCallResult shown =
        c.Mode.Type() == VT_EMPTY ? table.Call("Показать"_1251) : table.Call("Show", {c.Mode});
    EXPECT_EQ(IntOf(shown), 1);
    ASSERT_EQ(host.Forms().size(), 1u);
    const TFormRecord& form = host.Forms()[0];
    EXPECT_EQ(form.Member, c.Member);
    EXPECT_EQ(form.Arguments, (std::vector<std::string>{std::string("Отчет"_1251), "", path}));
    // The form got a table object with the table's columns and lines.
    EXPECT_EQ(form.TableText,
              "Номер|Сумма|Имя|День|Что|\n1|12.5|первая|01.01.2000|икс|\n"
              "2|-0.25|вторая|30.12.1899|7|\n"_1251);
    EXPECT_TRUE(host.MessageBoxes().empty()) << MessageBoxes();
  }
  EXPECT_TRUE(platform::RemoveFile(path));
  EXPECT_EQ(TableText(table), before);
}

using OutDebug = ExchangeSession;

TEST_F(OutDebug, WritesTheRawCellsOfEveryLine) {
  table = NewTable();
  Ok(table.Call("НоваяКолонка"_1251, {"Целое: Ц, Число: Ч"_1251}));
  Ok(table.Call("НоваяСтрока"_1251));
  Ok(table.Set("Ц"_1251, 42));
  Ok(table.Set("Ч"_1251, 1.5));
  const std::string name = "outdebug_raw_cells.txt";
  const TVariant answer = Ok(table.Call("OutDebug", {TVariant(std::string_view(name))}));
  EXPECT_EQ(answer.Type(), VT_EMPTY);
  std::string text = FileText(name);
  // The decimal separator is the run-time layer's, "." or the user locale's.
  const size_t separator = text.find("1,5");
  if (separator != std::string::npos) text[separator + 1] = '.';
  EXPECT_EQ(text, std::string("Ц;                 Ч;                 \r\n"_1251) +
                      "                 42;1.500000000000000E+000; \r\n");
  EXPECT_TRUE(platform::RemoveFile(name));

  // Without a name: the file "-1" in the current folder.
  Ok(table.Call("OutDebug"));
  EXPECT_TRUE(platform::FileExists("-1"));
  EXPECT_TRUE(platform::RemoveFile("-1"));

  ExpectFailure(table.Call("OutDebug", {"нет_папки/дамп.txt"_1251}),
                "Невозможно создать файл нет_папки/дамп.txt"_1251);
}

}  // namespace
}  // namespace morvanix::testhost
