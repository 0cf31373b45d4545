// The hooks that exist only in the native build; the Windows build has the system's loader and
// registry in their place, so there is nothing here to test.

#if !defined(_WIN32)

#include "platform/native/native_platform.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/com.h"
#include "platform/message_box.h"
#include "platform/module_path.h"
#include "platform/registry.h"

namespace morvanix::platform {
namespace {

int ExportA() { return 1; }
int ExportB() { return 2; }

TEST(NativePlatform, ModulePathCanBeSetAndReset) {
  std::string own = ModuleFileName(nullptr);
  SetNativeModulePath("/opt/host/Morvanix.dll");
  EXPECT_EQ(ModuleFileName("Morvanix.dll"), "/opt/host/Morvanix.dll");
  EXPECT_EQ(ModuleFileName(nullptr), "/opt/host/Morvanix.dll");
  SetNativeModulePath("");
  EXPECT_EQ(ModuleFileName(nullptr), own);
}

TEST(NativePlatform, RegisteredExportsAreFoundByModuleAndName) {
  RegisterNativeExport("BkEnd.dll", "??0CValue@@QAE@XZ", reinterpret_cast<void*>(&ExportA));
  RegisterNativeExport("Type32.dll", "Other", reinterpret_cast<void*>(&ExportB));
  void* module = FindModule("bkend.DLL");  // module names match without case
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(FindModule("BkEnd"), module);  // and ".dll" is implied
  EXPECT_NE(FindModule("Type32.dll"), module);
  EXPECT_EQ(FindExport(module, "??0CValue@@QAE@XZ"), reinterpret_cast<void*>(&ExportA));
  EXPECT_EQ(FindExport(module, "??0cvalue@@qae@xz"), nullptr);  // export names are exact
  EXPECT_EQ(FindExport(module, "Other"), nullptr);
  RegisterNativeExport("BKEND.DLL", "??0CValue@@QAE@XZ", reinterpret_cast<void*>(&ExportB));
  EXPECT_EQ(FindExport(module, "??0CValue@@QAE@XZ"), reinterpret_cast<void*>(&ExportB));
}

TEST(NativePlatform, FindExportLooksOnlyIntoHandlesItGaveOut) {
  int notAModule = 0;
  EXPECT_EQ(FindExport(&notAModule, "Other"), nullptr);
}

TEST(NativePlatform, RegistryClearAllForgetsEveryKey) {
  ASSERT_TRUE(RegistrySetString("MorvanixNativeTest\\Key", "", "x"));
  RegistryClearAll();
  EXPECT_FALSE(RegistryKeyExists("MorvanixNativeTest"));
  EXPECT_FALSE(RegistryKeyExists("MorvanixNativeTest\\Key"));
}

TEST(NativePlatform, DefaultMessageBoxIsOneLineOnStandardError) {
  SetMessageBoxObserver(nullptr);
  ::testing::internal::CaptureStderr();
  ShowMessageBox("text", "caption");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "caption: text\n");
}

}  // namespace
}  // namespace morvanix::platform

#endif
