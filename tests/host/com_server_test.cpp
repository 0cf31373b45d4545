/*
 * Checks how the library finds its own directory and how it enters itself in the registry as a COM
 * server. The directory is derived from the module path in LibraryStart, read through
 * ModuleDirectory and emptied by LibraryStop, so a path has to be set before the start. The
 * registration tests compare the written keys with fixed expectations and make sure that keys of
 * other classes survive. Module path and registry are shared by the whole process, so these tests
 * reset them when they finish.
 */
#include "host/com_server.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/module_path.h"
#include "platform/registry.h"
#include "platform/text_1251.h"
#if !defined(_WIN32)
#include "platform/native/native_platform.h"
#endif

namespace morvanix {
namespace {

using namespace morvanix::literals;

TEST(DirectoryOfPath, KeepsTheDirectoryWithOneTrailingSeparator) {
  struct Case {
    std::string_view Path;
    std::string_view Directory;
  };
  const Case cases[] = {
      {"C:\\1C\\Bin\\Morvanix.dll", "C:\\1C\\Bin\\"},
      {"C:\\1C\\Bin\\\\Morvanix.dll", "C:\\1C\\Bin\\"},  // already ends with "\": no second one
      {"C:\\Morvanix.dll", "C:\\"},
      {"/opt/morvanix/bin/unit_host", "/opt/morvanix/bin/"},
      {"Morvanix.dll", ""},  // no directory at all: the current one
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryOfPath(c.Path), c.Directory) << c.Path;
}

// Runs on every platform, so it compares with the path the platform reports instead of a fixed
// text and accepts either separator at the end.
TEST(LibraryStart, TheModuleDirectoryIsTheDirectoryOfTheLoadedLibrary) {
  LibraryStart();
  EXPECT_EQ(ModuleDirectory(), DirectoryOfPath(platform::ModuleFileName(kModuleFileName)));
  ASSERT_FALSE(ModuleDirectory().empty());
  const char last = ModuleDirectory().back();
  EXPECT_TRUE(last == '\\' || last == '/');
  LibraryStop();
}

// The rest needs the native build's settable module path and in-memory registry.
#if !defined(_WIN32)

TEST(LibraryStart, ComputesTheModuleDirectoryFromTheLibrarysPath) {
  // Has to come before LibraryStart, which computes the directory. The Cyrillic folder checks that
  // 1251 text passes through unchanged.
  platform::SetNativeModulePath("D:\\Программы\\1Cv77\\BIN\\Morvanix.dll"_1251.data());
  LibraryStart();
  EXPECT_EQ(ModuleDirectory(), "D:\\Программы\\1Cv77\\BIN\\"_1251);
  LibraryStop();
  EXPECT_EQ(ModuleDirectory(), "");
  platform::SetNativeModulePath("");
}

TEST(ServerRegistration, WritesTheClassAndProgIdKeysAndRemovesExactlyThose) {
  platform::RegistryClearAll();
  // The key of another class under the same parent. It must still be there at the end, so removal
  // may not touch CLSID as a whole.
  platform::RegistrySetString("CLSID\\{00000000-1111-2222-3333-444444444444}", "", "other");
  platform::SetNativeModulePath("C:\\1C\\Bin\\Morvanix.dll");
  ASSERT_EQ(ServerRegister(), S_OK);

  const std::string classKey = "CLSID\\" + std::string(kClassIdText);
  struct Case {
    std::string Key;
    std::string Value;
  };
  const Case cases[] = {
      {classKey, "Morvanix 2.0.9.1"},
      {classKey + "\\InprocServer32", "C:\\1C\\Bin\\Morvanix.dll"},
      {classKey + "\\ProgID", "AddIn.Morvanix"},
      {"AddIn.Morvanix", "Morvanix 2.0.9.1"},
      {"AddIn.Morvanix\\CLSID", std::string(kClassIdText)},
  };
  for (const Case& c : cases) {
    std::string value;
    ASSERT_TRUE(platform::RegistryGetString(c.Key, "", value)) << c.Key;
    EXPECT_EQ(value, c.Value) << c.Key;
  }
  std::string threading;
  // No threading model may be written next to the library path.
  EXPECT_FALSE(platform::RegistryGetString(classKey + "\\InprocServer32", "ThreadingModel", threading));

  ASSERT_EQ(ServerUnregister(), S_OK);
  EXPECT_FALSE(platform::RegistryKeyExists(classKey));
  EXPECT_FALSE(platform::RegistryKeyExists("AddIn.Morvanix"));
  EXPECT_TRUE(platform::RegistryKeyExists("CLSID\\{00000000-1111-2222-3333-444444444444}"));
  // Unregistering what is not registered succeeds.
  EXPECT_EQ(ServerUnregister(), S_OK);
  platform::RegistryClearAll();
  platform::SetNativeModulePath("");
}

// Wherever the registration stops, the keys already written must be taken back, while the other
// class's key stays.
TEST(ServerRegistration, AFailingRegistrationLeavesNoHalfWrittenKey) {
  const std::string classKey = "CLSID\\" + std::string(kClassIdText);
  // Each step refused in turn, the last ones after the class key is written.
  for (std::string refused : {classKey, classKey + "\\InprocServer32", classKey + "\\ProgID",
                              std::string("AddIn.Morvanix"), std::string("AddIn.Morvanix\\CLSID")}) {
    SCOPED_TRACE(refused);
    platform::RegistryClearAll();
    platform::RegistrySetString("CLSID\\{00000000-1111-2222-3333-444444444444}", "", "other");
    platform::SetNativeModulePath("C:\\1C\\Bin\\Morvanix.dll");
    platform::SetNativeRegistryRefusal(refused);
    EXPECT_EQ(ServerRegister(), static_cast<HRESULT>(0x80040201u));  // SELFREG_E_CLASS
    // Lifted before the checks, so the next round can prepare its registry without a refusal left
    // over from this one.
    platform::SetNativeRegistryRefusal("");
    EXPECT_FALSE(platform::RegistryKeyExists(classKey));
    EXPECT_FALSE(platform::RegistryKeyExists("AddIn.Morvanix"));
    EXPECT_TRUE(platform::RegistryKeyExists("CLSID\\{00000000-1111-2222-3333-444444444444}"));
  }
  platform::RegistryClearAll();
  platform::SetNativeModulePath("");
}

#endif  // !defined(_WIN32)

}  // namespace
}  // namespace morvanix
