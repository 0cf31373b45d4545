/*
 * Checks, on plain strings, how a file name splits into folder and last part and whether that last
 * part names a Windows device. Both functions accept either slash and a drive prefix as the end of
 * the folder. The lists of names that must not match mark the borders of the rule.
 */
#include "platform/windows_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/text_1251.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;

TEST(WindowsNames, TheFolderEndsAtTheLastSeparatorOrAfterADrive) {
  struct Case {
    std::string_view Name;
    size_t Folder;
  } cases[] = {
      {"t.mvx", 0},       {"a\\t.mvx", 2}, {"a/b\\t.mvx", 4}, {"c:\\d/t", 5},
      {"c:t.mvx", 2},     {"C:", 2},       {"1:t", 0},        {"dir\\", 4},
      {"\\\\.\\COM1", 4}, {"", 0},         {"t:x:y", 2},      {"ab:t", 0},
  };
  // A colon ends a folder only after a single letter in first place: "t:x:y" gives 2, while "1:t"
  // and "ab:t" give 0.
  for (const Case& c : cases) EXPECT_EQ(WindowsFolderLength(c.Name), c.Folder) << c.Name;
}

TEST(WindowsNames, DeviceNamesAreFoundWithAnyExtensionCaseAndFolder) {
  const std::string_view devices[] = {
      "NUL", "nul", "Con", "aux", "PRN", "COM1", "com9", "LPT1", "lpt5", "nul.mvx", "NUL.tar.gz",
      "nul.", "NUL ", "nul  .txt", "com1:", "COM1:9600", "c:nul", "C:\\data\\Com3.txt",
      "dir/sub\\aux.x", "\\\\.\\COM1", "\\\\?\\C:\\lpt2"};
  // The part up to the first dot or colon decides, without its trailing spaces: "nul  .txt" is a
  // device, but " nul" with a leading space is not.
  for (std::string_view name : devices) EXPECT_TRUE(IsWindowsDeviceName(name)) << name;
  const std::string_view others[] = {
      "", "NU", "NULL", "nulx", "xnul", "nul\\t.mvx", "nul/t", "COM0", "LPT0", "COM10", "COMA",
      "com", "CONSOLE", " nul", "a.nul", "t.con", "_con", "nul_", "Таблица.mvx"_1251,
      "CОМ1"_1251 /* Cyrillic О and М */};
  for (std::string_view name : others) EXPECT_FALSE(IsWindowsDeviceName(name)) << name;
}

}  // namespace
}  // namespace morvanix::platform
