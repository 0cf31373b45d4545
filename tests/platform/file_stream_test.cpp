#include "platform/file_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/text_1251.h"
#include "support/error_message.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;

// A scratch folder of the test's own in the current folder, emptied before and after, so that
// parallel runs and earlier failures do not meet. Names inside it are 1251 texts.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test names are unique within a fixture, so no two of its tests share a folder. The path is
    // relative to the current folder, for example file_test_CreatingEmptiesAnExistingFile.
    Folder = std::string("file_test_") + info->name();
    // Removing a folder that is not there is no error, so a first run passes here as well as one
    // after a crash.
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directory(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  std::string Path(std::string_view name) const { return Folder + "/" + std::string(name); }

  void Write(const std::string& name, std::string_view bytes) {
    TFileStream file(name, TFileMode::Create);
    file.WriteText(bytes);
    // Closing by hand puts the write-out inside the helper: bytes may wait in a buffer until then,
    // and a failure to store them must not pass unnoticed.
    file.Close();
  }

  std::string ReadAll(const std::string& name) {
    TFileStream file(name, TFileMode::OpenRead);
    // On a freshly opened stream Remaining is the size of the whole file, so one read takes
    // everything. An empty file asks for 0 bytes and gives an empty text.
    return file.ReadText(static_cast<size_t>(file.Remaining()));
  }

  std::string Folder;
};

TEST_F(FileTest, WhatIsWrittenIsReadBackWithItsSize) {
  const std::string name = Path("Таблица.mxl"_1251);
  {
    TFileStream file(name, TFileMode::Create);
    file.WriteInt32(3);
    file.WriteCountedText("Сумма"_1251);
    file.WriteDouble(1.5);
    file.Close();
    file.Close();  // a second close does nothing
  }
  TFileStream file(name, TFileMode::OpenRead);
  // The integer takes 4 bytes, the counted text a 4-byte length and 5 letters of one byte each,
  // and the double 8: 21 in all. Nothing else is stored, so the reads below must follow the order
  // of the writes.
  EXPECT_EQ(file.Remaining(), 4u + 4 + 5 + 8);
  EXPECT_EQ(file.ReadInt32(), 3);
  EXPECT_EQ(file.ReadCountedText(), "Сумма"_1251);
  EXPECT_EQ(file.ReadDouble(), 1.5);
  EXPECT_EQ(file.Remaining(), 0u);
  // Reading past the end raises an error even for a single byte; it does not give a zero.
  EXPECT_EQ(MessageOf([&] { file.ReadByte(); }), "Ошибка чтения потока"_1251);
}

TEST_F(FileTest, ANameReachesTheSystemAsTheSameCharacters) {
  Write(Path("Отчёт №1.txt"_1251), "x");
  // The system is asked for the name and gives it as UTF-8, so the comparison does not lean on the
  // 1251 conversion under test. Comparing the whole list also shows that no second file appeared.
  std::vector<std::u8string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder))
    names.push_back(entry.path().filename().u8string());
  EXPECT_EQ(names, std::vector<std::u8string>{u8"Отчёт №1.txt"});
}

TEST_F(FileTest, CreatingEmptiesAnExistingFile) {
  const std::string name = Path("a.bin");
  Write(name, "longer content");
  // The second text is shorter on purpose: if the old bytes stayed, the file would read "abnger
  // content".
  Write(name, "ab");
  EXPECT_EQ(ReadAll(name), "ab");
  // Opening for creation is enough to empty the file, even when nothing is written before the
  // close.
  TFileStream empty(name, TFileMode::Create);
  empty.Close();
  EXPECT_EQ(ReadAll(name), "");
}

TEST_F(FileTest, AFileThatCannotBeHadRaisesTheFileErrorWithItsName) {
  // A folder holding the name must defeat both modes, so it has to exist before the cases run.
  CreateFolder(Path("Папка"_1251));
  // The cases cover a missing file, a folder in place of a file, a missing parent folder and an
  // empty name. The message is the fixed text followed by the name exactly as given, so for the
  // empty name it ends after the space.
  struct Case {
    std::string Name;
    TFileMode Mode;
    std::string Message;
  } cases[] = {
      {Path("нет.bin"_1251), TFileMode::OpenRead, std::string("Невозможно открыть файл "_1251)},
      {Path("Папка"_1251), TFileMode::OpenRead, std::string("Невозможно открыть файл "_1251)},
      {Path("нет/a.bin"_1251), TFileMode::Create, std::string("Невозможно создать файл "_1251)},
      {Path("Папка"_1251), TFileMode::Create, std::string("Невозможно создать файл "_1251)},
      {"", TFileMode::OpenRead, std::string("Невозможно открыть файл "_1251)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageOf([&] { TFileStream file(c.Name, c.Mode); }), c.Message + c.Name) << c.Name;
  }
}

TEST_F(FileTest, ANameWithANulByteNamesNoFile) {
  const std::string shortName = Path("a");
  // The length of 5 keeps the NUL and the four characters after it; without it the literal would
  // end at the NUL and add nothing.
  const std::string name = shortName + std::string("\0.bin", 5);
  // A file exists under the part before the NUL. Code that cut the name there would find, empty,
  // move or remove this file, and the last check would no longer read "x".
  Write(shortName, "x");
  EXPECT_FALSE(FileExists(name));
  EXPECT_EQ(MessageOf([&] { TFileStream file(name, TFileMode::OpenRead); }),
            std::string("Невозможно открыть файл "_1251) + name);
  EXPECT_EQ(MessageOf([&] { TFileStream file(name, TFileMode::Create); }),
            std::string("Невозможно создать файл "_1251) + name);
  EXPECT_FALSE(RemoveFile(name));
  // The NUL is tried in the source name and then in the target name, since either one could be cut
  // short.
  EXPECT_FALSE(RenameFile(name, Path("b")));
  EXPECT_FALSE(RenameFile(shortName, name));
  EXPECT_FALSE(CreateFolder(name));
  EXPECT_EQ(ReadAll(shortName), "x");
}

TEST_F(FileTest, AStreamOnlyDoesWhatItWasOpenedFor) {
  const std::string name = Path("a.bin");
  TFileStream writer(name, TFileMode::Create);
  // A stream opened for writing has nothing to read, so Remaining is 0 and a read raises the read
  // error.
  EXPECT_EQ(writer.Remaining(), 0u);
  EXPECT_EQ(MessageOf([&] { writer.ReadByte(); }), "Ошибка чтения потока"_1251);
  writer.WriteByte(1);
  writer.Close();
  // After Close a stream refuses even the operation it was opened for, with the same error text as
  // a stream of the wrong mode.
  EXPECT_EQ(MessageOf([&] { writer.WriteByte(1); }), "Ошибка записи потока"_1251);

  TFileStream reader(name, TFileMode::OpenRead);
  EXPECT_EQ(MessageOf([&] { reader.WriteByte(1); }), "Ошибка записи потока"_1251);
  reader.Close();
  EXPECT_EQ(MessageOf([&] { reader.ReadByte(); }), "Ошибка чтения потока"_1251);
}

TEST_F(FileTest, ExistsIsTrueForFilesOnly) {
  const std::string file = Path("Файл.txt"_1251);
  const std::string folder = Path("Папка"_1251);
  Write(file, "");
  EXPECT_TRUE(CreateFolder(folder));
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(folder));
  EXPECT_FALSE(FileExists(Path("нет.txt"_1251)));
  EXPECT_FALSE(FileExists(""));

  EXPECT_EQ(KindOfName(file), TNameKind::File);
  EXPECT_EQ(KindOfName(folder), TNameKind::Other);
  EXPECT_EQ(KindOfName(Path("нет.txt"_1251)), TNameKind::None);
  EXPECT_EQ(KindOfName(""), TNameKind::None);
}

#if defined(_WIN32)
// The system answers for a device name in every folder; it is never taken for a file.
TEST_F(FileTest, WindowsDeviceNamesAreNoFiles) {
  for (const std::string& name : {std::string("NUL"), std::string("com1"), std::string("Con.mvx"),
                                  Path("nul.mvx"), Path("LPT1.txt")}) {
    EXPECT_EQ(KindOfName(name), TNameKind::Other) << name;
    EXPECT_FALSE(FileExists(name)) << name;
  }
}
#endif

// A new file is made only where nothing has the name; what is there stays as it was.
TEST_F(FileTest, CreatingNewRefusesANameThatIsTaken) {
  const std::string name = Path("Новый.bin"_1251);
  {
    TFileStream file(name, TFileMode::CreateNew);
    file.WriteText("first");
    file.Close();
  }
  EXPECT_EQ(MessageOf([&] { TFileStream file(name, TFileMode::CreateNew); }),
            std::string("Невозможно создать файл "_1251) + name);
  EXPECT_EQ(ReadAll(name), "first");
  const std::string folder = Path("Папка"_1251);
  CreateFolder(folder);
  EXPECT_EQ(MessageOf([&] { TFileStream file(folder, TFileMode::CreateNew); }),
            std::string("Невозможно создать файл "_1251) + folder);
  EXPECT_TRUE(RemoveFolder(folder));  // still empty
}

TEST_F(FileTest, TheFolderOfANameEndsAtItsLastSeparator) {
  EXPECT_EQ(FolderOf("a/b/t.mvx"), "a/b/");
  EXPECT_EQ(FolderOf("t.mvx"), "");
  EXPECT_EQ(FolderOf("/t"), "/");
  EXPECT_EQ(FolderOf(Path("Таблица.mvx"_1251)), Folder + "/");
}

// The file systems of the test machines take at most 255 bytes (native) or characters (Windows)
// in one part of a name.
TEST_F(FileTest, ANameIsTooLongWhenItsLastPartPassesTheFolderLimit) {
  EXPECT_FALSE(NameTooLong(Path(std::string(255, 'x'))));
  EXPECT_TRUE(NameTooLong(Path(std::string(256, 'x'))));
  EXPECT_FALSE(NameTooLong(std::string(255, 'x')));
  EXPECT_TRUE(NameTooLong(std::string(256, 'x')));
  // Only the last part counts, and a folder that is not there has the same limit.
  EXPECT_FALSE(NameTooLong(std::string(300, 'x') + "/" + std::string(255, 'x')));
  EXPECT_FALSE(NameTooLong(Path("Таблица.mvx.bak"_1251)));
}

TEST_F(FileTest, RemovingAFileLeavesFoldersAlone) {
  const std::string file = Path("Файл.txt"_1251);
  const std::string folder = Path("Папка"_1251);
  Write(file, "x");
  CreateFolder(folder);
  EXPECT_TRUE(RemoveFile(file));
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(RemoveFile(file));
  // A folder is refused here, and the successful RemoveFolder after it shows that the folder was
  // still there.
  EXPECT_FALSE(RemoveFile(folder));
  EXPECT_TRUE(RemoveFolder(folder));
}

// The backup step of writing a table file: the file moves over an older backup.
TEST_F(FileTest, RenamingMovesAFileAndReplacesItsTarget) {
  const std::string name = Path("Таблица"_1251);
  const std::string backup = name + ".bak";
  Write(name, "new");
  Write(backup, "old");
  EXPECT_TRUE(RenameFile(name, backup));
  EXPECT_FALSE(FileExists(name));
  EXPECT_EQ(ReadAll(backup), "new");

  EXPECT_FALSE(RenameFile(name, backup));  // nothing there to move: the target stays
  EXPECT_EQ(ReadAll(backup), "new");
  EXPECT_TRUE(RenameFile(backup, name));
  EXPECT_EQ(ReadAll(name), "new");
}

TEST_F(FileTest, RenamingAFolderOrOntoAFolderFails) {
  const std::string file = Path("a.txt");
  const std::string folder = Path("Папка"_1251);
  Write(file, "x");
  CreateFolder(folder);
  // The target name is free, so the refusal comes from the source being a folder.
  EXPECT_FALSE(RenameFile(folder, Path("b")));
  EXPECT_FALSE(RenameFile(file, folder));
  // A failed rename must leave the source in place with its contents.
  EXPECT_EQ(ReadAll(file), "x");
  EXPECT_FALSE(FileExists(Path("b")));
}

TEST_F(FileTest, FoldersAreMadeInsideFoldersAndRemovedWhenEmpty) {
  const std::string outer = Path("Внешняя"_1251);
  const std::string inner = outer + "/" + std::string("Внутренняя"_1251);
  const std::string file = inner + "/" + std::string("Файл"_1251);
  EXPECT_FALSE(CreateFolder(inner));  // its folder is not there yet
  EXPECT_TRUE(CreateFolder(outer));
  EXPECT_FALSE(CreateFolder(outer));
  EXPECT_TRUE(CreateFolder(inner));
  Write(file, "x");
  EXPECT_TRUE(FileExists(file));
  // The folder still holds a file, so removal is refused and the contents stay. From here things
  // go from the inside out: file, inner folder, outer folder.
  EXPECT_FALSE(RemoveFolder(inner));
  EXPECT_TRUE(RemoveFile(file));
  EXPECT_TRUE(RemoveFolder(inner));
  EXPECT_TRUE(RemoveFolder(outer));
  EXPECT_FALSE(RemoveFolder(outer));
}

#if !defined(_WIN32)
// A device that takes no byte: the failure shows when the buffered bytes go out.
TEST(FileStreamNative, AWriteThatTheDeviceRefusesRaisesTheWriteError) {
  TFileStream file("/dev/full", TFileMode::Create);
  // The 100 bytes may fit in the buffer, so the error can come from either call; both stand inside
  // the one check.
  EXPECT_EQ(MessageOf([&] {
              file.WriteText(std::string(100, 'x'));
              file.Close();
            }),
            "Ошибка записи потока"_1251);
}
#endif

}  // namespace
}  // namespace morvanix::platform
