// The version resource of Morvanix.dll, as Windows shows it in the file's properties, carries the
// version that the Version member answers, in its numbers and in its texts. Windows build only.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/com_server.h"
#include "platform/com.h"

namespace {

// The whole version resource of the built DLL (empty when it has none).
std::vector<char> VersionResource() {
  DWORD unused = 0;
  DWORD size = GetFileVersionInfoSizeA(MORVANIX_DLL_PATH, &unused);
  std::vector<char> block(size);
  if (size == 0 || !GetFileVersionInfoA(MORVANIX_DLL_PATH, 0, size, block.data())) block.clear();
  return block;
}

// One text of the resource's English (United States, Unicode) string table, or "<none>".
std::string VersionText(std::vector<char>& block, const char* name) {
  std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
  char* text = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) ||
      text == nullptr)
    return "<none>";
  return std::string(text);
}

TEST(VersionResource, NumbersAndTextsCarryTheComponentsVersion) {
  std::vector<char> block = VersionResource();
  ASSERT_FALSE(block.empty()) << "no version resource in " << MORVANIX_DLL_PATH;

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_NE(fixed, nullptr);
  auto numbers = [](DWORD high, DWORD low) {
    return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
           std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
  };
  const std::string version(morvanix::kVersion);
  EXPECT_EQ(numbers(fixed->dwFileVersionMS, fixed->dwFileVersionLS), version);
  EXPECT_EQ(numbers(fixed->dwProductVersionMS, fixed->dwProductVersionLS), version);

  EXPECT_EQ(VersionText(block, "FileVersion"), version);
  EXPECT_EQ(VersionText(block, "ProductVersion"), version);
  EXPECT_EQ(VersionText(block, "FileDescription"), "Morvanix " + version);
}

}  // namespace
