// What only the Windows build can show: the loader's modules and exports behind the look-ups.

#if defined(_WIN32)

#include <gtest/gtest.h>

#include <string>

#include "platform/case_1251.h"
#include "platform/com.h"
#include "platform/module_path.h"

namespace morvanix::platform {
namespace {

TEST(WindowsPlatform, ALoadedModuleGivesItsOwnPath) {
  // Both paths are lower-cased because the loader may report the file name in another case than
  // the one asked for. The path for a null name must differ, so a look-up that ignored its
  // argument would fail.
  std::string path = LowerText(ModuleFileName("kernel32.dll"));
  EXPECT_NE(path.find("kernel32.dll"), std::string::npos) << path;
  EXPECT_NE(path, LowerText(ModuleFileName(nullptr)));
}

TEST(WindowsPlatform, ModulesAndExportsComeFromTheLoader) {
  // Upper case and no extension, yet the handle must equal the one for the full lower-case name.
  void* module = FindModule("KERNEL32");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module, reinterpret_cast<void*>(GetModuleHandleA("kernel32.dll")));
  EXPECT_EQ(FindExport(module, "GetModuleHandleA"),
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                                   "GetModuleHandleA")));
  EXPECT_EQ(FindExport(module, "MorvanixNoSuchExport"), nullptr);
}

}  // namespace
}  // namespace morvanix::platform

#endif
