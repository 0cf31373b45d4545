// A long script session with a fixed seed: thousands of table objects, copies, line sets, totals
// tables and tables loaded from files are made, filled, hung into each other's object cells and
// released in random order. Once the script has released what it holds, no table
// object, table or value may be left (and, in the sanitized build, no memory). A table's cells hold
// only tables made before it, as a careful script keeps them: a table that holds itself through
// others is never freed by reference counting, here as in the host.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "extension/live_objects.h"
#include "host_session.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "table/table_registry.h"
#include "table/value_manager.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;
using platform::TVariant;

constexpr uint32_t kSeed = 20240611;
constexpr int kSteps = 6000;
constexpr size_t kMaxHeld = 40;
constexpr int kFiles = 4;

std::string FileName(int i) { return "soak_table_" + std::to_string(i) + ".mxl"; }

class TSoak {
 public:
  explicit TSoak(const THostSession& host) : Host(host), Random(kSeed) {}

  void Step() {
    switch (Pick(10)) {
      case 0:
      case 1:
        Hold(MakeTable());
        break;
      case 2:
        Hold(Answer(Any(), "Копия"_1251, {}));
        break;
      case 3:
        Hold(Answer(Any(), "Множество"_1251, {}));
        break;
      case 4:
        Hold(Answer(Any(), "ПолучитьИтоги"_1251, {"С"_1251, "Ц"_1251}));
        break;
      case 5:
        Any().Call("Выгрузить"_1251, {TVariant(std::string_view(FileName(Pick(kFiles))))});
        break;
      case 6: {
        THostObject loaded = Host.CreateObject("AddIn.Morvanix"_1251);
        loaded.Run("Загрузить"_1251, {TVariant(std::string_view(FileName(Pick(kFiles))))});
        Hold(loaded);
        break;
      }
      case 7: {  // a later table's object cell holds an earlier table object
        const THeld& one = AnyHeld();
        const THeld& other = AnyHeld();
        if (one.Serial == other.Serial) break;
        const THeld& holder = one.Serial > other.Serial ? one : other;
        const THeld& held = one.Serial > other.Serial ? other : one;
        if (holder.Table.Call("НоваяСтрока"_1251).Ok())
          holder.Table.Set("О"_1251, TVariant(held.Table.Dispatch()));
        break;
      }
      default:
        Release();
        break;
    }
    Host.ClearMessages();
  }

  // Releases every table held. Cells refer only to earlier tables, so no table holds itself
  // through others and every one goes.
  void End() { Held.clear(); }

 private:
  struct THeld {
    uint64_t Serial;  // order of holding: a cell refers only to a table held before its own
    THostObject Table;
  };

  size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(Random); }

  const THeld& AnyHeld() {
    if (Held.empty()) Hold(MakeTable());
    return Held[Pick(Held.size())];
  }
  const THostObject& Any() { return AnyHeld().Table; }

  THostObject MakeTable() {
    THostObject table = Host.CreateObject("AddIn.Morvanix"_1251);
    table.Call("НоваяКолонка"_1251, {"Целое: Ц, Строка: С, Объект: О"_1251});
    const size_t lines = Pick(6);
    for (size_t line = 0; line < lines; ++line) {
      table.Call("НоваяСтрока"_1251);
      table.Set("Ц"_1251, TVariant(static_cast<int32_t>(Pick(4))));
      table.Set("С"_1251, TVariant(std::string_view("ключ " + std::to_string(Pick(50)))));
    }
    return table;
  }

  // The object a member answers, or nothing when it answers none.
  THostObject Answer(const THostObject& table, std::string_view member,
                     std::initializer_list<TVariant> args) {
    const TCallResult result = table.Call(member, args);
    if (result.Value.Type() != VT_DISPATCH || result.Value.Get().pdispVal == nullptr) return {};
    IDispatch* object = result.Value.Get().pdispVal;
    object->AddRef();
    return THostObject::Adopt(object);
  }

  void Hold(const THostObject& table) {
    if (!table) return;
    if (Held.size() >= kMaxHeld) Release();
    Held.push_back({++Serial, table});
  }

  void Release() {
    if (Held.empty()) return;
    Held.erase(Held.begin() + static_cast<std::ptrdiff_t>(Pick(Held.size())));
  }

  const THostSession& Host;
  std::mt19937 Random;
  std::vector<THeld> Held;
  uint64_t Serial = 0;
};

TEST(Soak, ThousandsOfTablesMadeAndReleasedInRandomOrderLeaveNothingBehind) {
  THostSession host;
  {
    TSoak soak(host);
    for (int step = 0; step < kSteps; ++step) soak.Step();
    EXPECT_GT(TableRegistry().Count(), 0);
    soak.End();
  }
  EXPECT_EQ(LiveTableObjects().Count(), 0);
  EXPECT_EQ(TableRegistry().Count(), 0);
  EXPECT_EQ(ValueManager().NodeCount(), 0);
  for (const TMessageBoxRecord& box : host.MessageBoxes()) ADD_FAILURE() << box.Text;
  for (int i = 0; i < kFiles; ++i) {
    std::filesystem::remove(FileName(i));
    std::filesystem::remove(FileName(i) + ".bak");
  }
}

}  // namespace
}  // namespace morvanix::testhost
