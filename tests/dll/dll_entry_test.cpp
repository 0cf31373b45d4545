// Morvanix.dll through the Windows loader, as the host and regsvr32 see it: the plain export names,
// the answers of the entry points before any object exists, the caller's x87 state kept across
// every entry, and a library that can be unloaded and loaded again. Windows build only.

#include <gtest/gtest.h>

#include <cstdint>

#include "host/com_server.h"
#include "platform/com.h"
#include "platform/fpu_guard.h"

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

}  // namespace
