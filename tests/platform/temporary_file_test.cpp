#include "platform/temporary_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/file_system.h"
#include "platform/text_1251.h"
#include "support/error_message.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;

// A scratch folder of the test's own, emptied before and after.
class TemporaryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = std::string("temporary_file_test_") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directory(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  size_t Entries() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Folder),
                                             std::filesystem::directory_iterator()));
  }

  std::string Folder;
};

TEST_F(TemporaryFile, TheNamesAreShortAndDistinctForEachAttempt) {
  std::set<std::string> names;
  for (int32_t attempt = 0; attempt < kTemporaryFileTries; ++attempt) {
    const std::string name = TemporaryFileName("a/", 7, attempt);
    EXPECT_EQ(name.size(), 2u + 16) << name;
    EXPECT_EQ(name.rfind("a/~mvx", 0), 0u) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), static_cast<size_t>(kTemporaryFileTries));
  EXPECT_NE(TemporaryFileName("", 7, 0), TemporaryFileName("", 8, 0));
}

// However long the name beside which it is made, the new file has a short name of its own in the
// same folder; a second file for the same stamp takes the next name.
TEST_F(TemporaryFile, ANewFileIsMadeInTheFolderOfTheName) {
  const std::string name = Folder + "/" + std::string(255, 'x');
  std::string first;
  std::string second;
  {
    auto stream = CreateFileBeside(name, 1, &first);
    stream->WriteText("a");
    stream->Close();
  }
  auto stream = CreateFileBeside(name, 1, &second);
  stream->Close();
  EXPECT_EQ(first, TemporaryFileName(Folder + "/", 1, 0));
  EXPECT_EQ(second, TemporaryFileName(Folder + "/", 1, 1));
  EXPECT_EQ(std::filesystem::file_size(first), 1u);
  EXPECT_EQ(std::filesystem::file_size(second), 0u);
  EXPECT_FALSE(FileExists(name));
  EXPECT_EQ(Entries(), 2u);
}

// Whatever holds the names (here folders) is left alone; after kTemporaryFileTries names the
// attempt stops with the file error of the name.
TEST_F(TemporaryFile, TakenNamesAreTriedAtMostTheBoundNumberOfTimes) {
  const std::string name = Folder + "/" + std::string("Таблица.mvx"_1251);
  for (int32_t attempt = 0; attempt + 1 < kTemporaryFileTries; ++attempt)
    ASSERT_TRUE(CreateFolder(TemporaryFileName(Folder + "/", 5, attempt)));
  std::string made;
  CreateFileBeside(name, 5, &made)->Close();
  EXPECT_EQ(made, TemporaryFileName(Folder + "/", 5, kTemporaryFileTries - 1));

  EXPECT_EQ(MessageOf([&] { CreateFileBeside(name, 5, &made); }),
            std::string("Невозможно создать файл "_1251) + name);
  EXPECT_EQ(Entries(), static_cast<size_t>(kTemporaryFileTries));
  EXPECT_TRUE(FileExists(made));
}

TEST_F(TemporaryFile, AFolderThatIsNotThereFailsWithTheName) {
  const std::string name = Folder + "/" + std::string("Нет/Таблица.mvx"_1251);
  std::string made = "untouched";
  EXPECT_EQ(MessageOf([&] { CreateFileBeside(name, 5, &made); }),
            std::string("Невозможно создать файл "_1251) + name);
  EXPECT_EQ(made, "untouched");
  EXPECT_EQ(Entries(), 0u);
}

}  // namespace
}  // namespace morvanix::platform
