// A script fills a table until the 32-bit process has no memory left for it. The statement that
// finds no memory fails with the out-of-memory message; the lines before it keep their cells, the
// table still answers, deletes and takes lines again, a copy of it fails as clearly, and once it is
// released another table fills about as far. Only a 32-bit build runs it: elsewhere the address space would not
// run out before the machine's memory does.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "host_session.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "support/table_session.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;
using platform::TVariant;

// Columns of the table: a line takes 2 KB of cells, so the address space runs out after about a
// million lines.
constexpr int kColumns = 256;
constexpr int32_t kMaxLines = 4000000;  // more than 2 GB of cells: the loop always ends in failure
constexpr int32_t kMarkEvery = 4096;    // lines whose first cell holds their own number

bool IsOutOfMemory(const std::string& message) {
  const std::string_view start = "Недостаточно памяти"_1251;
  return message.compare(0, start.size(), start) == 0;
}

class MemoryExhaustion : public testing::TTableSession {
 protected:
  // Gives table its columns and adds lines until a new line fails; answers the lines added, with
  // the failure's message in failure. Every kMarkEvery-th line holds its number in К0.
  int32_t FillUntilNoMemory(const THostObject& filled, std::string& failure) {
    std::string columns("Число: "_1251);
    for (int i = 0; i < kColumns; ++i)
      columns += (i > 0 ? ", " : "") + std::string("К"_1251) + std::to_string(i);
    if (!filled.Call("НоваяКолонка"_1251, {TVariant(std::string_view(columns))}).Ok()) return -1;
    int32_t lines = 0;
    while (lines < kMaxLines) {
      if (!filled.Call("НоваяСтрока"_1251).Ok()) {
        failure = host.Errors().empty() ? std::string() : host.Errors().front();
        break;
      }
      ++lines;
      if (lines % kMarkEvery == 1) filled.Set("К0"_1251, TVariant(lines));
    }
    host.ClearMessages();
    return lines;
  }
};

TEST_F(MemoryExhaustion, FillingATableUntilNoMemoryIsLeftEndsInAClearMessage) {
  if (sizeof(void*) != 4) GTEST_SKIP() << "needs a 32-bit address space";

  std::string failure;
  const int32_t lines = FillUntilNoMemory(table, failure);
  ASSERT_LT(lines, kMaxLines);
  EXPECT_TRUE(IsOutOfMemory(failure)) << failure;

  // The lines before the failure are all there with their cells.
  EXPECT_EQ(Int("КоличествоСтрок"_1251), lines);
  for (int32_t line = 1; line <= lines; line += kMarkEvery)
    ASSERT_EQ(Number("ПолучитьЗначение"_1251, {line, "К0"_1251}), line);

  // A copy needs as much again: it fails as clearly, or succeeds, and leaves the table as it was.
  {
    const TCallResult copy = table.Call("Копия"_1251);
    if (!copy.Ok()) {
      ASSERT_EQ(host.Errors().size(), 1u);
      EXPECT_TRUE(IsOutOfMemory(host.Errors().front())) << host.Errors().front();
    }
    host.ClearMessages();
  }
  EXPECT_EQ(Int("КоличествоСтрок"_1251), lines);

  // Deleting lines makes room that new lines take again.
  for (int i = 0; i < 100; ++i) Int("УдалитьСтроку"_1251, {lines - i});
  for (int i = 0; i < 100; ++i) Int("НоваяСтрока"_1251);
  EXPECT_EQ(Int("КоличествоСтрок"_1251), lines);
  ExpectNoMessages();

  // Released, the table gives its memory back: another fills about as far.
  table = THostObject();
  THostObject again = host.CreateObject("AddIn.Morvanix"_1251);
  std::string second;
  EXPECT_GE(FillUntilNoMemory(again, second), lines / 10 * 9);
  EXPECT_TRUE(IsOutOfMemory(second)) << second;
}

}  // namespace
}  // namespace morvanix::testhost
