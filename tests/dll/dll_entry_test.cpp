// Morvanix.dll through the Windows loader, as the host and regsvr32 see it: the plain export names,
// the answers of the entry points before any object exists, the caller's x87 state kept across
// every entry, a library that can be unloaded and loaded again, and registration from a long path.
// Windows build only.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/com_server.h"
#include "platform/case_1251.h"
#include "platform/com.h"
#include "platform/fpu_guard.h"
#include "platform/registry.h"
#include "platform/wide_text.h"

namespace {

using GetClassObjectEntry = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using PlainEntry = HRESULT(STDAPICALLTYPE*)();

constexpr const char* kEntryNames[] = {"DllGetClassObject", "DllCanUnloadNow", "DllRegisterServer",
                                       "DllUnregisterServer"};

// The DLL loaded for one test and freed after it, so that every test sees a fresh library start.
class DllEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    Module = LoadLibraryA(MORVANIX_DLL_PATH);
    ASSERT_NE(Module, nullptr) << "LoadLibrary(" << MORVANIX_DLL_PATH << ") failed, error "
                               << GetLastError();
  }
  void TearDown() override {
    if (Module != nullptr) {
      EXPECT_TRUE(FreeLibrary(Module));
    }
  }

  template <typename Entry>
  Entry Find(const char* name) {
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(Module, name)));
  }

  HMODULE Module = nullptr;
};

TEST_F(DllEntry, EveryEntryIsFoundByItsPlainNameAndNoneByItsDecoratedOne) {
  struct Case {
    const char* plain;
    const char* decorated;
  };
  const Case cases[] = {{"DllGetClassObject", "DllGetClassObject@12"},
                        {"DllCanUnloadNow", "DllCanUnloadNow@0"},
                        {"DllRegisterServer", "DllRegisterServer@0"},
                        {"DllUnregisterServer", "DllUnregisterServer@0"},
                        {"DllGetClassObject", "_DllGetClassObject@12"}};
  for (const Case& c : cases) {
    EXPECT_NE(GetProcAddress(Module, c.plain), nullptr) << c.plain;
    EXPECT_EQ(GetProcAddress(Module, c.decorated), nullptr) << c.decorated;
  }
  EXPECT_EQ(GetProcAddress(Module, "DllMain"), nullptr);
}

TEST_F(DllEntry, TheFactoryIsGivenOnlyForTheComponentsOwnClass) {
  auto getClassObject = Find<GetClassObjectEntry>("DllGetClassObject");
  ASSERT_NE(getClassObject, nullptr);

  const CLSID otherClass = {0x1B2C3D4E, 0x5F60, 0x4172, {0x83, 0x94, 0xA5, 0xB6, 0xC7, 0xD8, 0xE9, 0xFA}};
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(otherClass, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject(morvanix::CLSID_Morvanix, IID_IClassFactory,
                           reinterpret_cast<void**>(&factory)),
            S_OK);
  ASSERT_NE(factory, nullptr);
  factory->Release();
}

TEST_F(DllEntry, WithNoObjectAliveTheLibraryMayBeUnloaded) {
  auto canUnloadNow = Find<PlainEntry>("DllCanUnloadNow");
  ASSERT_NE(canUnloadNow, nullptr);
  EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(DllEntry, AnObjectAliveKeepsTheLibraryLoadedUntilItIsReleased) {
  auto getClassObject = Find<GetClassObjectEntry>("DllGetClassObject");
  auto canUnloadNow = Find<PlainEntry>("DllCanUnloadNow");
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(canUnloadNow, nullptr);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(getClassObject(morvanix::CLSID_Morvanix, IID_IClassFactory,
                           reinterpret_cast<void**>(&factory)),
            S_OK);
  IUnknown* object = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
  factory->Release();
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  object->Release();
  EXPECT_EQ(canUnloadNow(), S_OK);
}

TEST_F(DllEntry, TheCallersFloatingPointControlWordSurvivesEveryEntry) {
  auto getClassObject = Find<GetClassObjectEntry>("DllGetClassObject");
  auto canUnloadNow = Find<PlainEntry>("DllCanUnloadNow");
  ASSERT_NE(getClassObject, nullptr);
  ASSERT_NE(canUnloadNow, nullptr);

  // Words a host may leave: 53-bit precision, all masked; 53-bit with zero-divide and invalid
  // unmasked; 24-bit with rounding toward zero.
  const uint16_t words[] = {0x027F, 0x027A, 0x0C7F};
  const uint16_t saved = morvanix::platform::ReadFpuControlWord();
  for (uint16_t word : words) {
    morvanix::platform::WriteFpuControlWord(word);
    canUnloadNow();
    const uint16_t afterUnloadQuery = morvanix::platform::ReadFpuControlWord();
    void* object = nullptr;
    getClassObject(morvanix::CLSID_Morvanix, IID_IClassFactory, &object);
    const uint16_t afterFactory = morvanix::platform::ReadFpuControlWord();
    morvanix::platform::WriteFpuControlWord(saved);
    if (object != nullptr) static_cast<IUnknown*>(object)->Release();
    EXPECT_EQ(afterUnloadQuery, word);
    EXPECT_EQ(afterFactory, word);
  }
}

TEST(DllReload, TheLibraryCanBeFreedAndLoadedAgain) {
  for (int round = 0; round < 3; ++round) {
    HMODULE module = LoadLibraryA(MORVANIX_DLL_PATH);
    ASSERT_NE(module, nullptr) << "round " << round;
    auto canUnloadNow = reinterpret_cast<PlainEntry>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    ASSERT_NE(canUnloadNow, nullptr);
    EXPECT_EQ(canUnloadNow(), S_OK) << "round " << round;
    EXPECT_TRUE(FreeLibrary(module)) << "round " << round;
    EXPECT_EQ(GetModuleHandleA("Morvanix.dll"), nullptr) << "round " << round;
  }
}

// Registration writes into a key of the test's own instead of HKEY_CLASSES_ROOT (the whole process
// sees the override), so that the registration of the built DLL that other tests use stays as it
// is.
class PrivateClassesRoot {
 public:
  PrivateClassesRoot() {
    Path = L"Software\\MorvanixTests\\" +
           morvanix::platform::TextToWide(
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    RegDeleteTreeW(HKEY_CURRENT_USER, Path.c_str());
    Ok = RegCreateKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_ALL_ACCESS, nullptr, &Root, nullptr) == ERROR_SUCCESS &&
         RegOverridePredefKey(HKEY_CLASSES_ROOT, Root) == ERROR_SUCCESS;
  }
  ~PrivateClassesRoot() {
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    if (Root != nullptr) RegCloseKey(Root);
    RegDeleteTreeW(HKEY_CURRENT_USER, Path.c_str());
  }
  bool Ok = false;
  HKEY Root = nullptr;

 private:
  std::wstring Path;
};

// The built DLL's path as the loader gives it.
std::wstring BuiltDllPath() {
  HMODULE module = LoadLibraryA(MORVANIX_DLL_PATH);
  if (module == nullptr) return std::wstring();
  wchar_t path[4096] = {};
  GetModuleFileNameW(module, path, 4096);
  FreeLibrary(module);
  return path;
}

// A copy of the built DLL whose whole path has exactly `length` characters, in folders of its own
// under the temporary directory; the copy and its folders go with the object.
class DeepCopy {
 public:
  explicit DeepCopy(size_t length) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring path = std::wstring(temp) + L"morvanix-deep-" +
                        std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(length);
    const std::wstring file = L"\\Morvanix.dll";
    std::vector<std::wstring> folders{path};
    // Folders of up to 100 characters until the file's name fills the length exactly.
    while (path.size() + file.size() < length) {
      const size_t left = length - file.size() - path.size();
      if (left == 1) {
        path += L'd';
        folders.back() = path;
        break;
      }
      path += L"\\" + std::wstring(left - 1 > 100 ? 100 : left - 1, L'd');
      folders.push_back(path);
    }
    for (const std::wstring& folder : folders) CreateDirectoryW(folder.c_str(), nullptr);
    Folders = folders;
    Path = path + file;
    Ok = Path.size() == length && CopyFileW(BuiltDllPath().c_str(), Path.c_str(), FALSE);
  }
  ~DeepCopy() {
    DeleteFileW(Path.c_str());
    for (auto it = Folders.rbegin(); it != Folders.rend(); ++it) RemoveDirectoryW(it->c_str());
  }
  bool Ok = false;
  std::wstring Path;

 private:
  std::vector<std::wstring> Folders;
};

std::string ClassKey() { return "CLSID\\" + std::string(morvanix::kClassIdText); }

// The server path is the whole path of the module, however near the old 255-character limit.
TEST(DllRegistration, RegistersTheWholePathOfALongModulePathAndUnregistersIt) {
  for (size_t length : {255u, 256u, 259u}) {
    SCOPED_TRACE(length);
    DeepCopy copy(length);
    ASSERT_TRUE(copy.Ok) << "copy to a path of " << copy.Path.size() << " characters failed";
    PrivateClassesRoot root;
    ASSERT_TRUE(root.Ok);
    HMODULE module = LoadLibraryW(copy.Path.c_str());
    ASSERT_NE(module, nullptr) << "error " << GetLastError();
    auto registerServer = reinterpret_cast<PlainEntry>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
    auto unregisterServer = reinterpret_cast<PlainEntry>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllUnregisterServer")));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_NE(unregisterServer, nullptr);

    EXPECT_EQ(registerServer(), S_OK);
    std::wstring server;
    EXPECT_TRUE(morvanix::platform::RegistryGetWideString(ClassKey() + "\\InprocServer32", "", server));
    EXPECT_EQ(morvanix::platform::LowerText(morvanix::platform::WideToText(server.data(), server.size())),
              morvanix::platform::LowerText(
                  morvanix::platform::WideToText(copy.Path.data(), copy.Path.size())));
    std::string classId;
    EXPECT_TRUE(morvanix::platform::RegistryGetString("AddIn.Morvanix\\CLSID", "", classId));
    EXPECT_EQ(classId, morvanix::kClassIdText);

    EXPECT_EQ(unregisterServer(), S_OK);
    EXPECT_FALSE(morvanix::platform::RegistryKeyExists(ClassKey()));
    EXPECT_FALSE(morvanix::platform::RegistryKeyExists("AddIn.Morvanix"));
    EXPECT_TRUE(FreeLibrary(module));
  }
}

// A registry that refuses a step after the class key is written: nothing of the class stays.
TEST(DllRegistration, AFailingRegistrationLeavesNoHalfWrittenKey) {
  PrivateClassesRoot root;
  ASSERT_TRUE(root.Ok);
  // A volatile ProgID key takes no lasting subkey, so writing its CLSID key fails.
  HKEY progId = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root.Root, L"AddIn.Morvanix", 0, nullptr, REG_OPTION_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &progId, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(progId);
  HMODULE module = LoadLibraryA(MORVANIX_DLL_PATH);
  ASSERT_NE(module, nullptr);
  auto registerServer = reinterpret_cast<PlainEntry>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
  ASSERT_NE(registerServer, nullptr);

  EXPECT_EQ(registerServer(), static_cast<HRESULT>(0x80040201u));  // SELFREG_E_CLASS
  EXPECT_FALSE(morvanix::platform::RegistryKeyExists(ClassKey()));
  EXPECT_FALSE(morvanix::platform::RegistryKeyExists("AddIn.Morvanix"));
  EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
