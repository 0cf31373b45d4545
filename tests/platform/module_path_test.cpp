/*
 * Checks the look-up of module file names, module handles and exports when there is nothing to
 * find.
 */
#include "platform/module_path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/case_1251.h"

namespace morvanix::platform {
namespace {

TEST(ModulePath, NoNameOrAModuleNotLoadedGivesTheTestProgram) {
  std::string own = ModuleFileName(nullptr);
  ASSERT_FALSE(own.empty());
  // The path is lowered first, so the case of the program's file name does not matter.
  EXPECT_NE(LowerText(own).find("unit_platform"), std::string::npos) << own;
  EXPECT_EQ(ModuleFileName("morvanix-no-such-module.dll"), own);
}

TEST(ModulePath, UnknownModulesAndExportsAreNull) {
  EXPECT_EQ(FindModule("morvanix-no-such-module.dll"), nullptr);
  EXPECT_EQ(FindModule(nullptr), nullptr);
  // A null module is accepted and yields null.
  EXPECT_EQ(FindExport(nullptr, "Anything"), nullptr);
}

}  // namespace
}  // namespace morvanix::platform
