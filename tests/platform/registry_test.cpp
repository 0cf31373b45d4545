/*
 * Checks reading, writing and deleting string values in the registry, inside a root key of the
 * test's own. Key builds paths below that root, and the fixture deletes the whole tree before and
 * after, so a test starts from nothing. The functions answer true or false, and a value read comes
 * back through an output argument.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_1251.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;

// A key of each test's own that no registration uses, so that tests running side by side in one
// registry (the Windows build's) never see each other's keys; each test removes it again.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = std::string("MorvanixPlatformTest.Registry.") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Deleting a tree that is not there counts as success, so this passes on a clean registry and
    // also clears what a broken run left. If it fails, the test body does not run.
    ASSERT_TRUE(RegistryDeleteTree(Root));
  }
  void TearDown() override { EXPECT_TRUE(RegistryDeleteTree(Root)); }
  std::string Key(std::string_view sub) const { return Root + "\\" + std::string(sub); }

  std::string Root;
};

TEST_F(Registry, DefaultAndNamedValuesAreKeptApart) {
  // An empty value name means the key's default value, which lives beside the named ones.
  ASSERT_TRUE(RegistrySetString(Key("CLSID"), "", "{1234}"));
  ASSERT_TRUE(RegistrySetString(Key("CLSID"), "ThreadingModel", "Apartment"));
  std::string value;
  ASSERT_TRUE(RegistryGetString(Key("CLSID"), "", value));
  EXPECT_EQ(value, "{1234}");
  ASSERT_TRUE(RegistryGetString(Key("clsid"), "threadingmodel", value));  // case does not matter
  EXPECT_EQ(value, "Apartment");
  // An empty text is a value like any other: the read below still succeeds and gives "", unlike a
  // read of a missing value.
  ASSERT_TRUE(RegistrySetString(Key("CLSID"), "", ""));
  ASSERT_TRUE(RegistryGetString(Key("CLSID"), "", value));
  EXPECT_EQ(value, "");
}

TEST_F(Registry, SettingAValueCreatesTheKeyAndItsParents) {
  EXPECT_FALSE(RegistryKeyExists(Key("A")));
  // One call makes A, B and C together, and the root as well, which SetUp has deleted.
  ASSERT_TRUE(RegistrySetString(Key("A\\B\\C"), "", "x"));
  EXPECT_TRUE(RegistryKeyExists(Root));
  EXPECT_TRUE(RegistryKeyExists(Key("A")));
  EXPECT_TRUE(RegistryKeyExists(Key("A\\B\\C")));
}

TEST_F(Registry, MissingKeysAndValuesLeaveTheOutputAlone) {
  // The marker text shows that a failed read does not clear the output. First the key itself is
  // missing, then the key is there but the value is not.
  std::string value = "unchanged";
  EXPECT_FALSE(RegistryGetString(Key("Missing"), "", value));
  ASSERT_TRUE(RegistrySetString(Key("Present"), "Name", "x"));
  EXPECT_FALSE(RegistryGetString(Key("Present"), "Other", value));
  EXPECT_EQ(value, "unchanged");
}

TEST_F(Registry, DeleteTreeRemovesSubkeysButNotNeighbours) {
  ASSERT_TRUE(RegistrySetString(Key("Server\\InprocServer32"), "", "a.dll"));
  ASSERT_TRUE(RegistrySetString(Key("Server\\ProgID"), "", "AddIn.Test"));
  // This name begins with "Server" but is a neighbour, not a subkey; deleting by a bare prefix
  // would take it along.
  ASSERT_TRUE(RegistrySetString(Key("ServerOther"), "", "kept"));
  // The key was made as "Server", so this also shows that deletion ignores case.
  ASSERT_TRUE(RegistryDeleteTree(Key("server")));
  EXPECT_FALSE(RegistryKeyExists(Key("Server")));
  EXPECT_FALSE(RegistryKeyExists(Key("Server\\ProgID")));
  std::string value;
  EXPECT_FALSE(RegistryGetString(Key("Server\\InprocServer32"), "", value));
  ASSERT_TRUE(RegistryGetString(Key("ServerOther"), "", value));
  EXPECT_EQ(value, "kept");
  EXPECT_TRUE(RegistryDeleteTree(Key("Server")));  // already gone
}

TEST_F(Registry, CyrillicTextIsStoredAsIs) {
  ASSERT_TRUE(RegistrySetString(Key("Text"), "", "Морваникс Таблица"_1251));
  std::string value;
  ASSERT_TRUE(RegistryGetString(Key("Text"), "", value));
  // The text is compared in 1251 bytes, so any conversion on the way to the registry must be
  // undone on the way back.
  EXPECT_EQ(value, "Морваникс Таблица"_1251);
}

}  // namespace
}  // namespace morvanix::platform
