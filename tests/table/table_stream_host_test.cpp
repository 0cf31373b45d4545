// Nested tables in the table stream and the references of object cells that hold host objects,
// against the substitute host's value library. Tables are shown by a stand-in for the objects that
// show them (support/stand_in_table_host.h); each stands for its table as a host object.

#include <string>
#include <vector>

#include "host_test_support.h"
#include "platform/memory_stream.h"
#include "platform/variant_value.h"
#include "probe_objects.h"
#include "support/stand_in_table_host.h"
#include "support/stream_bytes.h"
#include "table/table_assign.h"
#include "table/table_stream.h"

namespace morvanix {
namespace {

using namespace table_testing;
using platform::TMemoryStream;
using testing::TBytes;

std::string Le(int32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8)
    bytes += static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFF);
  return bytes;
}

class TableStreamNesting : public TTableHostTest {
 protected:
  void TearDown() override {
    DestroyEveryTable();
    // Every object made is held by the stand-in alone once no table holds it.
    EXPECT_TRUE(Host.NoneHeldElsewhere());
    Host.Forget();
    TTableHostTest::TearDown();
  }

  // A main table shown by the stand-in, with one object column O and lines.
  TValueTable* Shown(int32_t lines, TVariant* object = nullptr) {
    TValueTable* table = MakeTable({{"O", COLUMN_OBJECT}}, lines);
    TVariant made = Host.Show(table);
    if (object != nullptr) *object = made;
    return table;
  }

  std::string Saved(const TValueTable& table) {
    TMemoryStream stream;
    SaveToStream(table, stream);
    return std::string(stream.Bytes());
  }

  TValueTable* Loaded(std::string_view bytes) {
    TValueTable* table = Shown(0);
    TMemoryStream stream(bytes);
    LoadFromStream(*table, stream);
    return table;
  }

  testing::TStandInTableHost Host;
};

TEST_F(TableStreamNesting, ATableObjectInACellIsWrittenInPlaceAndLoadsAsANewObject) {
  TVariant innerObject;
  TValueTable* inner = MakeTable({{"N", COLUMN_INT}}, 1);
  Put(*inner, 0, 0, TVariant(7));
  innerObject = Host.Show(inner);
  TValueTable* outer = Shown(2);
  Put(*outer, 0, 0, innerObject);
  Put(*outer, 1, 0, innerObject);  // one object in two cells: one entry

  const std::string innerBytes = Le(1) + '\0' + Le(1) + "N" + Le(1) + Le(7) + Le(0);
  const std::string expected =
      Le(1) + '\3' + Le(1) + "O" + Le(2) + Le(0) + Le(0) + Le(1) + Le(-1) + innerBytes;
  ASSERT_EQ(Saved(*outer), expected);

  const int32_t before = Host.ObjectCount();
  TValueTable* loaded = Loaded(expected);
  ASSERT_EQ(Host.ObjectCount(), before + 2);  // the loaded table's own object, then the nested one
  TValueTable* nested = Host.TableOf(before + 1);
  EXPECT_NE(nested, inner);
  EXPECT_EQ(Saved(*nested), innerBytes);
  // Both cells hold the one new object; its value holds one reference on its context.
  EXPECT_EQ(CellValue(*loaded, 0, loaded->ColumnAt(0)), CellValue(*loaded, 1, loaded->ColumnAt(0)));
  EXPECT_EQ(CellValue(*loaded, 0, loaded->ColumnAt(0))->RefCount, 2);
  EXPECT_EQ(Host.ExtraReferences(before + 1), 1);
  EXPECT_EQ(Saved(*loaded), expected);
}

TEST_F(TableStreamNesting, AHostObjectThatIsNoTableIsWrittenEmptyAndLoadsEmpty) {
  THeldObject other(testhost::MakeProbeObject(testhost::EProbeKind::Unknown));
  TValueTable* table = Shown(1);
  Put(*table, 0, 0, other.Variant());
  const std::string saved = Saved(*table);
  EXPECT_EQ(saved, Le(1) + '\3' + Le(1) + "O" + Le(1) + Le(0) + Le(1) + Le(0));
  EXPECT_EQ(Read(*Loaded(saved), 0, 0).Type(), VT_EMPTY);
}

TEST_F(TableStreamNesting, ATableThatHoldsItselfIsRefusedAndNothingFurtherIsWritten) {
  const std::string refused = T("Таблица содержит саму себя, записать ее невозможно"_1251);
  // Directly: the table's cell holds its own object.
  TVariant selfObject;
  TValueTable* self = Shown(1, &selfObject);
  Put(*self, 0, 0, selfObject);
  TMemoryStream direct;
  EXPECT_EQ(MessageOf([&] { SaveToStream(*self, direct); }), refused);
  // Everything up to the dictionary size, nothing of the entry.
  EXPECT_EQ(std::string(direct.Bytes()), Le(1) + '\3' + Le(1) + "O" + Le(1) + Le(0) + Le(1));

  // Through a nested table: a holds b, b holds a.
  TVariant aObject;
  TVariant bObject;
  TValueTable* a = Shown(1, &aObject);
  TValueTable* b = Shown(1, &bObject);
  Put(*a, 0, 0, bObject);
  Put(*b, 0, 0, aObject);
  TMemoryStream through;
  EXPECT_EQ(MessageOf([&] { SaveToStream(*a, through); }), refused);
  EXPECT_EQ(through.Bytes().size(), 2 * (4 + 1 + 4 + 1 + 4 + 4 + 4) + 4);
  // Breaking the cycle lets both be written.
  Put(*b, 0, 0, TVariant());
  EXPECT_FALSE(Saved(*a).empty());
}

TEST_F(TableStreamNesting, NestingIsLimitedWhenWritingAndWhenReading) {
  const std::string tooDeep = T("Слишком глубокая вложенность таблиц (больше 64)"_1251);
  // A chain of tables, each holding the next: kMaxTableNesting levels below the first are fine.
  TValueTable* first = Shown(1);
  TValueTable* last = first;
  for (int32_t level = 0; level < kMaxTableNesting; ++level) {
    TVariant next;
    TValueTable* table = Shown(1, &next);
    Put(*last, 0, 0, next);
    last = table;
  }
  const std::string deepest = Saved(*first);
  EXPECT_NO_THROW(Loaded(deepest));

  TVariant oneMore;
  Shown(1, &oneMore);
  Put(*last, 0, 0, oneMore);
  TMemoryStream refused;
  EXPECT_EQ(MessageOf([&] { SaveToStream(*first, refused); }), tooDeep);

  // The same depth crafted by hand: every nested object made before the error is let go.
  std::string crafted = std::string(12, '\0');
  for (int32_t level = 0; level <= kMaxTableNesting; ++level)
    crafted = Le(0) + Le(0) + Le(1) + Le(-1) + crafted;
  TValueTable* target = Shown(0);
  const int32_t before = Host.ObjectCount();
  TMemoryStream stream(crafted);
  EXPECT_EQ(MessageOf([&] { LoadFromStream(*target, stream); }), tooDeep);
  EXPECT_EQ(Host.ObjectCount(), before);  // nothing was made: the depth is refused first
}

TEST_F(TableStreamNesting, AFailedLoadGivesBackTheReferencesOfTheNestedObjectsItMade) {
  // One nested table loads, then the position of the second cell is outside the dictionary.
  const std::string bytes =
      Le(1) + '\3' + Le(1) + "O" + Le(2) + Le(0) + Le(3) + Le(1) + Le(-1) + std::string(12, '\0');
  TValueTable* target = Shown(0);
  const int32_t before = Host.ObjectCount();
  TMemoryStream stream(bytes);
  EXPECT_EQ(MessageOf([&] { LoadFromStream(*target, stream); }),
            T("Неправильный индекс списка"_1251));
  ASSERT_EQ(Host.ObjectCount(), before + 1);
  EXPECT_EQ(Host.ExtraReferences(before), 0);
  EXPECT_EQ(target->ColumnCount(), 0);
  EXPECT_EQ(target->LineCount(), 0);
}

// The lines of every table without columns in one load, nested ones and the loaded table itself
// included, count against one budget of kMaxLinesWithoutColumns; a file that Unload wrote within
// it loads, one past it is refused.
TEST_F(TableStreamNesting, LinesWithoutColumnsCountAgainstOneBudgetForTheWholeLoad) {
  const int32_t half = kMaxLinesWithoutColumns / 2;
  TValueTable* outer = Shown(2);
  TValueTable* nested[2];
  for (int32_t line = 0; line < 2; ++line) {
    nested[line] = MakeTable({}, half);
    Put(*outer, line, 0, Host.Show(nested[line]));
  }
  const std::string atTheBudget = Saved(*outer);
  TValueTable* loaded = Loaded(atTheBudget);
  EXPECT_EQ(Saved(*loaded), atTheBudget);

  nested[1]->AddLine();
  const std::string pastIt = Saved(*outer);
  TValueTable* target = Shown(0);
  TMemoryStream stream(pastIt);
  EXPECT_EQ(MessageOf([&] { LoadFromStream(*target, stream); }),
            T("Слишком много строк в таблице без колонок: 1048577"_1251));

  // A table without columns that no cell refers to counts too, as does the loaded table itself.
  TBytes crafted;
  crafted.I(0).I(half).I(1).I(-1).I(0).I(half + 1).I(0);
  TMemoryStream unreferenced(crafted.Get());
  EXPECT_EQ(MessageOf([&] { LoadFromStream(*target, unreferenced); }),
            T("Слишком много строк в таблице без колонок: 1048577"_1251));
}

// A nested table that no cell refers to is read with every check and let go: no object is made
// for it, nor for the tables inside it; a malformed one still fails the load.
TEST_F(TableStreamNesting, ANestedTableThatNoCellRefersToMakesNoObject) {
  // The inner table holds a table of its own in its one cell.
  const TBytes innermost = TBytes().I(1).Column(COLUMN_INT, "N").I(1).I(7).I(0);
  const TBytes inner =
      TBytes().I(1).Column(COLUMN_OBJECT, "O").I(1).I(0).I(1).I(-1).S(innermost.Get());
  TBytes file;
  file.I(1).Column(COLUMN_OBJECT, "O").I(1).I(1);  // the cell refers to entry 1 only
  file.I(3).I(-1).S(inner.Get()).I(-1).S(innermost.Get()).C("2:a");
  const int32_t before = Host.ObjectCount();
  const int32_t tablesBefore = TableRegistry().Count();
  TValueTable* loaded = Loaded(file.Get());
  ASSERT_EQ(Host.ObjectCount(), before + 2);  // the loaded table's own object and entry 1's
  EXPECT_EQ(Saved(*Host.TableOf(before + 1)), innermost.Get());
  const TBytes kept = TBytes().I(1).Column(COLUMN_OBJECT, "O").I(1).I(0).I(1).I(-1);
  EXPECT_EQ(Saved(*loaded), kept.Get() + innermost.Get());
  EXPECT_EQ(TableRegistry().Count(), tablesBefore + 2);

  TBytes malformed;
  malformed.I(0).I(0).I(1).I(-1).I(1).Column(COLUMN_STRING, "S").I(1).I(5).I(0);
  TValueTable* target = Shown(0);
  TMemoryStream stream(malformed.Get());
  EXPECT_EQ(MessageOf([&] { LoadFromStream(*target, stream); }),
            T("Неправильный индекс списка"_1251));
}

TEST_F(TableStreamNesting, AssignGivesEveryObjectCellAReferenceOfItsOwn) {
  TVariant innerObject;
  Shown(0, &innerObject);
  TValueTable* source = Shown(2);
  Put(*source, 0, 0, innerObject);
  Put(*source, 1, 0, innerObject);
  TSearchObject* value = CellValue(*source, 0, source->ColumnAt(0));
  ASSERT_EQ(value->RefCount, 2);

  TValueTable* copy = TValueTable::Create();
  Assign(*copy, *source);
  EXPECT_EQ(value->RefCount, 4);
  source->Destroy();
  EXPECT_EQ(value->RefCount, 2);
  EXPECT_EQ(CellValue(*copy, 1, copy->ColumnAt(0)), value);
}

}  // namespace
}  // namespace morvanix
