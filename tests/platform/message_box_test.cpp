/*
 * Checks that message boxes go to an observer function when one is set. Record appends to a shared
 * list, which the test empties first and reads at the end.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_1251.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;

std::vector<std::string> Shown;

void Record(std::string_view text, std::string_view caption) {
  Shown.push_back(std::string(caption) + "|" + std::string(text));
}

void Ignore(std::string_view, std::string_view) {}

TEST(PlatformMessageBox, AnObserverSeesEveryBoxInsteadOfTheUser) {
  Shown.clear();
  SetMessageBoxObserver(Record);
  ShowMessageBox("Нет файла отчёта"_1251, "Morvanix");
  ShowMessageBox("", "");
  // The box "x" goes to Ignore, so the list stays at two entries.
  SetMessageBoxObserver(Ignore);  // a later observer replaces the first
  ShowMessageBox("x", "y");
  // The observer outlives the test unless it is reset.
  SetMessageBoxObserver(nullptr);
  ASSERT_EQ(Shown.size(), 2u);
  EXPECT_EQ(Shown[0], "Morvanix|" + std::string("Нет файла отчёта"_1251));
  EXPECT_EQ(Shown[1], "|");
}

}  // namespace
}  // namespace morvanix::platform
