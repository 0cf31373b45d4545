/*
 * Exercises the method and property registries, which keep members in a list sorted by name and
 * own their records. A member with two different names takes two entries that lead to one record,
 * so counts here are counts of names. Adding or removing a member moves the positions of others,
 * and the tests follow records through such changes. Shared pointers captured in the records'
 * callbacks show when a record is really destroyed.
 */
#include "host/member_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "support/error_message.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;

// Builds a record that the caller hands over to a registry with Add. Either name may be empty, and
// an empty name takes no entry.
std::unique_ptr<TMeth> Method(std::string_view english, std::string_view russian) {
  auto record = std::make_unique<TMeth>();
  record->EnglishName = english;
  record->RussianName = russian;
  return record;
}

std::unique_ptr<TProp> Property(std::string_view english, std::string_view russian) {
  auto record = std::make_unique<TProp>();
  record->EnglishName = english;
  record->RussianName = russian;
  return record;
}

TEST(MemberRegistry, AMemberTakesOneSortedEntryPerNameBothPointingToOneRecord) {
  TMethodRegistry registry(MethodRegistryMessages());
  registry.Add(Method("Version", "Версия"_1251));
  registry.Add(Method("Debug", ""));
  // "Version" and "Версия" count as two entries and "Debug" as one, its Russian name being empty.
  // Latin names sort before Cyrillic ones.
  ASSERT_EQ(registry.Count(), 3);
  EXPECT_EQ(registry.NameAt(0), "Debug");
  EXPECT_EQ(registry.NameAt(1), "Version");
  EXPECT_EQ(registry.NameAt(2), "Версия"_1251);
  EXPECT_EQ(&registry.RecordAt(1), &registry.RecordAt(2));
  EXPECT_EQ(registry.Find("vERSION"), 1);
  EXPECT_EQ(registry.Find("вЕРСИЯ"_1251), 2);
  EXPECT_EQ(registry.Find("Missing"), -1);
}

// A position holds good just until the next change. "Гамма" starts at 1 behind "Бета", moves to 2
// when "Альфа" enters in front, and drops to 0 once both are removed.
TEST(MemberRegistry, PositionsShiftWhenMembersComeAndGo) {
  TPropertyRegistry registry(PropertyRegistryMessages());
  registry.Add(Property("", "Бета"_1251));
  registry.Add(Property("", "Гамма"_1251));
  EXPECT_EQ(registry.Find("Гамма"_1251), 1);
  registry.Add(Property("", "Альфа"_1251));
  EXPECT_EQ(registry.Find("Гамма"_1251), 2);
  registry.Remove("альфа"_1251);
  registry.Remove("БЕТА"_1251);
  EXPECT_EQ(registry.Find("Гамма"_1251), 0);
  EXPECT_EQ(registry.Count(), 1);
}

// Every position read before a change answers its new record after it, also where positions
// share a remembered slot (more members than slots).
TEST(MemberRegistry, RecordsReachedByPositionFollowEveryChange) {
  TPropertyRegistry registry(PropertyRegistryMessages());
  auto expectPositionsMatchNames = [&](const char* after) {
    // ASSERT_EQ leaves the lambda alone, not the test. Reading every position here also prepares
    // the next step: whatever the registry remembered from these reads must not outlive the change
    // that follows.
    for (int32_t i = 0; i < registry.Count(); ++i)
      ASSERT_EQ(registry.RecordAt(i).RussianName, registry.NameAt(i)) << after << ", position " << i;
  };
  // Enters 40 members, "P100" to "P178" in steps of two, which leaves odd numbers free for a later
  // insertion in between.
  for (int i = 0; i < 80; i += 2) registry.Add(Property("", "P" + std::to_string(100 + i)));
  expectPositionsMatchNames("filled");
  registry.Add(Property("", "P101"));
  expectPositionsMatchNames("added in front");
  registry.Remove("P100");
  expectPositionsMatchNames("removed");
  // All names have four characters, so comparing them as text agrees with their numbers. "P101" to
  // "P138" go and the 20 members from "P140" on stay, shifted to the front.
  registry.RemoveWhere([](const TProp& property) { return property.RussianName < "P140"; });
  expectPositionsMatchNames("removed where");
  registry.Add(Property("", "P000"));
  expectPositionsMatchNames("added again");
  EXPECT_EQ(registry.RecordAt(0).RussianName, "P000");
}

TEST(MemberRegistry, RemovalByEitherNameDropsBothEntriesAndFreesTheRecord) {
  TMethodRegistry registry(MethodRegistryMessages());
  auto tracker = std::make_shared<int>(0);
  auto record = Method("Total", "Итог"_1251);
  // The callback's copy raises the count to 2. It falls back to 1 when the record is destroyed,
  // which proves that removal frees the record and doesn't merely hide its entries.
  record->Procedure = [tracker](SAFEARRAY*) {};
  registry.Add(std::move(record));
  ASSERT_EQ(tracker.use_count(), 2);
  registry.Remove("итог"_1251);
  EXPECT_EQ(registry.Count(), 0);
  EXPECT_EQ(tracker.use_count(), 1);
}

TEST(MemberRegistry, RecordsStillRegisteredAreFreedWithTheRegistry) {
  auto tracker = std::make_shared<int>(0);
  {
    // The inner scope ends the registry before the count is read, with the member still
    // registered.
    TPropertyRegistry registry(PropertyRegistryMessages());
    auto record = Property("LineNum", "НомерСтроки"_1251);
    record->Getter = [tracker](TProp&, platform::TVariant&) {};
    registry.Add(std::move(record));
  }
  EXPECT_EQ(tracker.use_count(), 1);
}

TEST(MemberRegistry, RegistrationErrorsCarryTheirMessagesAndEnterNothing) {
  TMethodRegistry methods(MethodRegistryMessages());
  TPropertyRegistry properties(PropertyRegistryMessages());
  methods.Add(Method("Sort", "Сортировать"_1251));
  properties.Add(Property("LineNum", "НомерСтроки"_1251));

  struct Case {
    std::function<void()> Action;
    std::string Expected;
  };
  // Several rejected members pair a taken name with a free one, such as "Other" with
  // "сортировать". The free name must not stay behind, and the message quotes the clashing name as
  // the caller spelled it.
  const Case cases[] = {
      {[&] { methods.Add(Method("", "")); }, std::string("Не указано название метода"_1251)},
      {[&] { properties.Add(Property("", "")); }, std::string("Не указано название свойства"_1251)},
      {[&] { methods.Add(Method("Other", "сортировать"_1251)); },
       std::string("Метод уже существует: "_1251) + std::string("сортировать"_1251)},
      {[&] { methods.Add(Method("SORT", "Другой"_1251)); },
       std::string("Метод уже существует: "_1251) + "SORT"},
      // The Russian name of a new property equal to another property's English name.
      {[&] { properties.Add(Property("Other", "linenum")); },
       std::string("Свойство уже существует: "_1251) + "linenum"},
      {[&] { methods.Remove("Missing"); }, std::string("Метод не найден: "_1251) + "Missing"},
      {[&] { properties.Remove("Нет"_1251); },
       std::string("Свойство не найдено: "_1251) + std::string("Нет"_1251)},
  };
  for (const Case& c : cases) EXPECT_EQ(MessageOf(c.Action), c.Expected);
  // Two entries each are the two names of the single member added at the start, so no rejected
  // call left anything or removed anything.
  EXPECT_EQ(methods.Count(), 2);
  EXPECT_EQ(properties.Count(), 2);
}

TEST(MemberRegistry, AMemberWhoseTwoNamesAreEqualHasOneEntryAndCanBeRemoved) {
  TMethodRegistry registry(MethodRegistryMessages());
  // The names differ in case alone and so count as equal: the second one is neither a duplicate
  // error nor a further entry.
  registry.Add(Method("Same", "same"));
  EXPECT_EQ(registry.Count(), 1);
  registry.Remove("SAME");
  EXPECT_EQ(registry.Count(), 0);
}

TEST(MemberRegistry, RemoveWhereDropsEveryEntryOfTheChosenMembersAndKeepsTheOthersInOrder) {
  TPropertyRegistry registry(PropertyRegistryMessages());
  auto tracker = std::make_shared<int>(0);
  // Serves as a mark of ownership by its address; the value is not read.
  int tag = 0;
  for (std::string_view name : {"Гамма"_1251, "Альфа"_1251, "Дельта"_1251}) {
    auto record = Property("", name);
    record->Tag = &tag;
    record->Getter = [tracker](TProp&, platform::TVariant&) {};
    registry.Add(std::move(record));
  }
  registry.Add(Property("LineNum", "НомерСтроки"_1251));
  registry.Add(Property("", "Бета"_1251));
  // Three Russian-only members, two names of "LineNum" and "Бета" make 3 + 2 + 1 = 6 entries. The
  // tracker is held by the test and three getters, hence 4.
  ASSERT_EQ(registry.Count(), 6);
  ASSERT_EQ(tracker.use_count(), 4);

  registry.RemoveWhere([&](const TProp& property) { return property.Tag == &tag; });
  ASSERT_EQ(registry.Count(), 3);
  EXPECT_EQ(registry.NameAt(0), "LineNum");
  EXPECT_EQ(registry.NameAt(1), "Бета"_1251);
  EXPECT_EQ(registry.NameAt(2), "НомерСтроки"_1251);
  EXPECT_EQ(&registry.RecordAt(0), &registry.RecordAt(2));
  EXPECT_EQ(tracker.use_count(), 1);
  // The names are free again, and the members kept can still be removed by name.
  registry.Add(Property("", "Альфа"_1251));
  // Adding "Альфа" brings the count to 4, and removing "linenum" takes its Russian entry along,
  // which leaves 2.
  registry.Remove("linenum");
  EXPECT_EQ(registry.Count(), 2);
}

}  // namespace
}  // namespace morvanix
