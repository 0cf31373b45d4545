// Unload, Load and OutDebug with names that exist but are no files: a pipe (natively) and the
// device names of Windows (NUL, CON, COM1, ... with any extension). Each is refused with the usual
// message before anything is opened: opening one would block in a read or a write, write to the
// device, or put a file where the pipe was. A regression here hangs rather than fails, which is why these tests run as a program of
// their own with a short time-out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "scenarios/exchange_session.h"

#if !defined(_WIN32)
#include <sys/stat.h>

#include "platform/utf8_text.h"
#endif

namespace morvanix::testhost {
namespace {

class SpecialNames : public ExchangeSession {
 protected:
  void SetUp() override {
    ExchangeSession::SetUp();
    folder =
        std::string("special_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(platform::CreateFolder(folder));
    table = Sample();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Unload to name, Load from it and the text dump to it are all refused with their messages; the
  // table object and the folder are as they were.
  void ExpectRefused(const std::string& name) {
    const std::string before = TableText(table);
    ExpectFailure(table.Call("Выгрузить"_1251, {TVariant(std::string_view(name))}),
                  std::string("Невозможно создать файл "_1251) + name);
    ExpectFailure(table.Call("OutDebug", {TVariant(std::string_view(name))}),
                  std::string("Невозможно создать файл "_1251) + name);
    ExpectFailure(table.Run("Загрузить"_1251, {TVariant(std::string_view(name))}),
                  std::string("Файл для загрузки не найден: "_1251) + name);
    EXPECT_EQ(TableText(table), before) << name;
  }

  std::string folder;
};

#if !defined(_WIN32)

TEST_F(SpecialNames, APipeIsNeitherReplacedNorReadFrom) {
  const std::string pipe = folder + "/" + std::string("Канал.mvx"_1251);
  const std::string systemPipe = platform::TextToUtf8(pipe);
  ASSERT_EQ(mkfifo(systemPipe.c_str(), 0600), 0);
  ExpectRefused(pipe);
  struct stat status;
  ASSERT_EQ(lstat(systemPipe.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_FALSE(platform::FileExists(pipe + ".bak"));
  EXPECT_EQ(unlink(systemPipe.c_str()), 0);
  EXPECT_TRUE(platform::RemoveFolder(folder));  // nothing else was made there
}

#else

TEST_F(SpecialNames, WindowsDeviceNamesAreRefusedAtOnce) {
  for (const std::string& name :
       {std::string("NUL"), std::string("CON"), std::string("COM1"), std::string("nul.mvx"),
        std::string("Lpt2.txt"), std::string("aux.Таблица.mvx"_1251), folder + "/prn",
        folder + "\\com3.mvx"}) {
    ExpectRefused(name);
  }
  EXPECT_TRUE(platform::RemoveFolder(folder));  // nothing was made there
}

#endif

}  // namespace
}  // namespace morvanix::testhost
