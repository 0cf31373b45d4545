#include "table/value_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/message_box.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "support/date_variant.h"
#include "support/error_message.h"
#include "support/failing_message_box.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::DateVariant;
using testing::FailOnMessageBox;
using testing::MessageOf;
using platform::TVariant;

TVariant Raw(VARTYPE type) {
  VARIANT v;
  VariantInit(&v);
  v.vt = type;
  // Clearing all eight bytes also leaves a null pointer in the types that carry one, such as
  // VT_UNKNOWN.
  v.llVal = 0;
  return TVariant::Adopt(v);
}

// Each test gets a manager of its own; a message box fails the test unless it expects one.
class ValueManagerTest : public ::testing::Test {
 protected:
  // The observer is in place before the manager exists and is taken away only after the manager is
  // gone, so a box shown while it is built or destroyed is caught too.
  void SetUp() override {
    platform::SetMessageBoxObserver(FailOnMessageBox);
    Manager = std::make_unique<TManagerVal>();
  }
  void TearDown() override {
    Manager.reset();
    platform::SetMessageBoxObserver(nullptr);
  }

  // The variant passed in may be a temporary: the handle belongs to the manager and outlives it.
  TSearchObject* Of(const TVariant& v) { return Manager->FromVariant(v.Get()); }
  TSearchObject* Of(std::string_view text) { return Of(TVariant(text)); }
  // Takes string literals as an exact match, so overload resolution needs no user-defined
  // conversion to choose among the others.
  TSearchObject* Of(const char* text) { return Of(std::string_view(text)); }
  TSearchObject* Of(double number) { return Of(TVariant(number)); }

  std::unique_ptr<TManagerVal> Manager;
};

TEST_F(ValueManagerTest, EqualValuesShareOneHandle) {
  EXPECT_EQ(Of(TVariant(int32_t{1})), Of(1.0));
  // As doubles the two differ in their last bits, so one handle means the number is rounded before
  // it is looked up.
  EXPECT_EQ(Of(0.1 + 0.2), Of(0.3));
  EXPECT_EQ(Of(-0.0), Of(TVariant(int32_t{0})));  // no signed zero among the values
  EXPECT_EQ(Of("abc"), Of("abc"));
  EXPECT_NE(Of("abc"), Of("ABC"));  // strings keep their case
  // A date is not its day number.
  EXPECT_NE(Of(TVariant(int32_t{2451545})), Of(DateVariant(36526.0)));
  EXPECT_EQ(Of(TVariant()), Manager->EmptyValue());
  EXPECT_EQ(Manager->EmptyValue(), Manager->EmptyValue());
  EXPECT_NE(Of(""), Manager->EmptyValue());  // the empty string is a string
}

// Values are told apart by all their bytes: near neighbours stay apart, and every value keeps
// its one handle while the manager grows to hold thousands.
TEST_F(ValueManagerTest, EveryDistinctValueKeepsItsOwnHandleThroughGrowth) {
  std::vector<TVariant> values;
  for (int k = 0; k < 3000; ++k) {
    const std::string text = std::string("значение "_1251) + std::to_string(k);
    values.emplace_back(std::string_view(text));
    values.emplace_back(k * 0.5);
    values.emplace_back(DateVariant(36526.0 + k));
  }
  // The same letters in another order, a text that begins another, and two texts of eight
  // characters that differ only in the last.
  for (const char* text : {"a", "b", "ab", "ba", "abcdefgh", "abcdefgi", "abcdefghi"})
    values.emplace_back(text);
  std::vector<TSearchObject*> handles;
  for (const TVariant& value : values) handles.push_back(Of(value));
  // The count is taken after the first pass, so that the second pass can show that looking up a
  // known value adds no node.
  const int32_t nodes = Manager->NodeCount();
  for (size_t i = 0; i < values.size(); ++i) {
    ASSERT_EQ(Of(values[i]), handles[i]) << i;
    ASSERT_EQ(Manager->NodeById(handles[i]->Id), handles[i]);
  }
  EXPECT_EQ(Manager->NodeCount(), nodes);  // nothing new the second time
  // Sorting puts equal pointers side by side, so unique() returning the end proves all 9007
  // handles different. It has to wait until the loop above is done, which relies on handles[i]
  // belonging to values[i].
  std::sort(handles.begin(), handles.end());
  EXPECT_EQ(std::unique(handles.begin(), handles.end()), handles.end());
}

TEST_F(ValueManagerTest, DatesWithinADayOfTheEpochAreTheEmptyDate) {
  TSearchObject* empty = Of(DateVariant(0.0));
  // The time of day is cut off toward zero, so 0.999 and -0.999 both become day number 0, which is
  // the empty date.
  for (double t : {0.5, -0.5, 0.999, -0.999}) EXPECT_EQ(Of(DateVariant(t)), empty) << t;
  TVariant back;
  Manager->ToVariant(empty, back.Out());
  ASSERT_EQ(back.Type(), VT_DATE);
  EXPECT_EQ(back.Get().date, 0.0);
  EXPECT_EQ(Manager->AsNumber(empty), 0.0L);
}

TEST_F(ValueManagerTest, VariantsComeBackAsTheyWent) {
  struct Case {
    TVariant In;
    VARTYPE Type;
  } cases[] = {{TVariant(), VT_EMPTY},
               {TVariant(2.5), VT_R8},
               {TVariant("Привет, мир"_1251), VT_BSTR},
               {TVariant(""), VT_BSTR},
               {DateVariant(38051.0), VT_DATE}};
  for (const Case& c : cases) {
    // The target already owns a string, so each conversion also runs over a variant that is in
    // use.
    TVariant out("previous contents are freed");
    Manager->ToVariant(Manager->FromVariant(c.In.Get()), out.Out());
    ASSERT_EQ(out.Type(), c.Type);
    // Comparing handles compares the contents, since equal values share one handle.
    EXPECT_EQ(Manager->FromVariant(out.Get()), Manager->FromVariant(c.In.Get()));
  }
  TVariant integer;
  Manager->ToVariant(Of(TVariant(int32_t{-7})), integer.Out());
  ASSERT_EQ(integer.Type(), VT_R8);  // numbers come back as doubles
  EXPECT_EQ(integer.Get().dblVal, -7.0);
  TVariant none("x");
  // A null handle reads as the empty value here, as it does in AsNumber, Compare and FormatForm.
  Manager->ToVariant(nullptr, none.Out());
  EXPECT_EQ(none.Type(), VT_EMPTY);
}

TEST_F(ValueManagerTest, RefusesVariantTypesItDoesNotKeep) {
  int32_t nodes = Manager->NodeCount();
  for (VARTYPE type : {VT_BOOL, VT_I2, VT_I1, VT_UI4, VT_I8, VT_R4, VT_CY, VT_NULL, VT_ERROR,
                       VT_UNKNOWN, VT_DECIMAL})
    EXPECT_EQ(MessageOf([&] { Of(Raw(type)); }), "Неверный тип Variant"_1251) << type;
  VARIANT byReference;
  VariantInit(&byReference);
  // Goes to FromVariant as a plain VARIANT, without a TVariant around it. VT_I4 itself is
  // accepted; the VT_BYREF flag is what makes the type wrong.
  byReference.vt = VT_BYREF | VT_I4;
  byReference.byref = nullptr;
  EXPECT_EQ(MessageOf([&] { Manager->FromVariant(byReference); }), "Неверный тип Variant"_1251);
  VARIANT array = byReference;
  array.vt = VT_ARRAY | VT_VARIANT;
  EXPECT_EQ(MessageOf([&] { Manager->FromVariant(array); }), "Неверный тип Variant"_1251);
  // The type is accepted here, but a NaN has no day number, so the refusal comes from the date
  // conversion with its own message.
  EXPECT_EQ(MessageOf([&] { Of(DateVariant(std::nan(""))); }),
            "Дата вне допустимого диапазона"_1251);
  EXPECT_EQ(Manager->NodeCount(), nodes);
}

TEST_F(ValueManagerTest, InternRefusesMalformedBytes) {
  // Interned bytes are a kind byte followed by the payload, for a number the eight bytes of a
  // double, hence 9. Lengths 0 and 5 get the general message, while a lone kind byte that is not 0
  // gets one of its own.
  const uint8_t number[9] = {kValueNumber};
  const uint8_t text[3] = {kValueString, 'a', 'b'};  // no closing NUL
  EXPECT_EQ(MessageOf([&] { Manager->Intern(number, 1); }),
            "Внутренняя ошибка № 1 (длина значения =1 при типе <>0)"_1251);
  EXPECT_EQ(MessageOf([&] { Manager->Intern(number, 0); }), "Неверная длина значения"_1251);
  EXPECT_EQ(MessageOf([&] { Manager->Intern(number, 5); }), "Неверная длина значения"_1251);
  EXPECT_EQ(MessageOf([&] { Manager->Intern(text, 3); }), "Неверная длина значения"_1251);
  EXPECT_EQ(Manager->NodeCount(), 0);
}

TEST_F(ValueManagerTest, AsNumberPutsNumbersAndDatesOnOneScale) {
  EXPECT_EQ(Manager->AsNumber(nullptr), 0.0L);
  EXPECT_EQ(Manager->AsNumber(Manager->EmptyValue()), 0.0L);
  EXPECT_EQ(Manager->AsNumber(Of(-2.25)), -2.25L);
  // Dates count as their day number, 36526 + 2415019 = 2451545, which is why Compare can rank them
  // among numbers.
  EXPECT_EQ(Manager->AsNumber(Of(DateVariant(36526.0))), 2451545.0L);
  // Leading blanks are skipped and reading stops at the first character that cannot continue the
  // number; with no number at all the result is 0.
  EXPECT_EQ(Manager->AsNumber(Of(" 12.5abc")), 12.5L);
  EXPECT_EQ(Manager->AsNumber(Of("abc")), 0.0L);
}

// NumberById reads what AsNumber gives, by Id alone: before and after a string's first ask, for a
// number whose bits are those the flat array marks a node to ask with, and after a Reset, whose
// Ids name nothing of before.
TEST_F(ValueManagerTest, NumberByIdReadsAsNumberByTheValuesId) {
  std::vector<TSearchObject*> values = {Manager->EmptyValue(),  Of(-2.25),
                                        Of(DateVariant(36526.0)), Of(" 12.5abc"),
                                        Of("abc"), Of(std::bit_cast<double>(0x7ffda5c3e1d2b697))};
  for (int ask = 0; ask < 2; ++ask)
    for (TSearchObject* value : values) {
      double number = 1;
      ASSERT_TRUE(Manager->NumberById(value->Id, number));
      const auto expected = static_cast<double>(Manager->AsNumber(value));
      EXPECT_EQ(std::memcmp(&number, &expected, sizeof number), 0) << value->Id;
    }
  double number = 0;
  const uint32_t first = values.front()->Id;
  const uint32_t past = values.back()->Id + 1;
  EXPECT_FALSE(Manager->NumberById(past, number));
  EXPECT_FALSE(Manager->NumberById(0, number));
  Manager->Reset();
  EXPECT_FALSE(Manager->NumberById(first, number));
  TSearchObject* after = Of("7");
  ASSERT_TRUE(Manager->NumberById(after->Id, number));
  EXPECT_EQ(number, 7.0);
}

// FromNumbers gives, and makes, the very nodes that FromVariant would, one number after another:
// the same Ids in the same order, rounded alike, for numbers already kept and new ones, repeats
// within the batch, and more numbers than are fetched ahead.
TEST_F(ValueManagerTest, FromNumbersMakesTheNodesFromVariantWould) {
  std::vector<double> numbers;
  for (int32_t i = 0; i < 1000; ++i) numbers.push_back((i * 7919 % 300) * 0.1 + (i % 3 == 0));
  numbers.insert(numbers.end(), {0.1 + 0.2, -0.0, 0.0, 1e300, 5e-324});
  TManagerVal one;
  for (int32_t i = 0; i < 100; ++i) {  // some of them kept before
    Of(numbers[static_cast<size_t>(i) * 5]);
    one.FromVariant(TVariant(numbers[static_cast<size_t>(i) * 5]).Get());
  }
  std::vector<TSearchObject*> batch(numbers.size());
  Manager->FromNumbers(numbers.data(), numbers.size(), batch.data());
  for (size_t i = 0; i < numbers.size(); ++i) {
    TSearchObject* single = one.FromVariant(TVariant(numbers[i]).Get());
    ASSERT_EQ(batch[i]->Id, single->Id) << i;
    EXPECT_EQ(Manager->FormatForm(batch[i]), one.FormatForm(single)) << i;
  }
  EXPECT_EQ(Manager->NodeCount(), one.NodeCount());
}

TEST_F(ValueManagerTest, AnswersPresentationAndTypeOfPlainValuesWithoutTheHost) {
  EXPECT_EQ(Manager->Presentation(Of("Текст"_1251)), "Текст"_1251);
  EXPECT_EQ(Manager->Presentation(nullptr), "");
  EXPECT_EQ(Manager->HostTypeCode(nullptr), 0);
  EXPECT_EQ(Manager->HostTypeCode(Manager->EmptyValue()), 0);
  EXPECT_EQ(Manager->HostTypeCode(Of(1.5)), 1);
  EXPECT_EQ(Manager->HostTypeCode(Of("x")), 2);
  EXPECT_EQ(Manager->HostTypeCode(Of(DateVariant(1.0))), 3);
  EXPECT_EQ(Manager->DocumentPosition(Of("x")), "");
}

TEST_F(ValueManagerTest, CompareOrdersEmptyNumbersAndDatesThenStrings) {
  const double inf = std::numeric_limits<double>::infinity();
  // Setting the lowest mantissa bit gives a NaN with other bytes, so Compare has to find the two
  // equal by meaning and not by their bits.
  const double otherNaN = std::bit_cast<double>(std::bit_cast<uint64_t>(std::nan("")) | 1);
  // In ascending order; neighbours joined by true compare equal.
  struct Step {
    TSearchObject* Value;
    bool EqualToPrevious;
  } order[] = {
      {Manager->EmptyValue(), false},
      {Of(-inf), false},
      {Of(-1e300), false},
      {Of(0.0), false},
      {Of(DateVariant(0.0)), true},  // the empty date is day number 0
      {Of(100000.0), false},
      {Of(DateVariant(36526.0)), false},
      {Of(2451545.0), true},
      {Of(3000000.0), false},
      {Of(inf), false},
      {Of(std::nan("")), false},  // a NaN sits above every number and equals any NaN
      {Of(otherNaN), true},
      {Of(""), false},
      {Of("1"), false},
      {Of("apple"), false},
      {Of("Banana"), false},
      {Of("cherry"), false},
      {Of("а"_1251), false},
      {Of("Б"_1251), false},
      {Of("в"_1251), false},
  };
  const size_t n = std::size(order);
  for (size_t i = 0; i < n; ++i) {
    // The rank counts the groups of equal values before this one. The number 0.0 and the empty
    // date both get rank 3, so 0 is expected between them, and -1e300 with rank 2 is expected
    // below both.
    int rankI = 0;
    for (size_t k = 1; k <= i; ++k) rankI += order[k].EqualToPrevious ? 0 : 1;
    // The pairs run over the whole square, so each value also meets itself and each pair is
    // compared in both directions.
    for (size_t j = 0; j < n; ++j) {
      int rankJ = 0;
      for (size_t k = 1; k <= j; ++k) rankJ += order[k].EqualToPrevious ? 0 : 1;
      int expected = (rankI > rankJ) - (rankI < rankJ);
      EXPECT_EQ(Manager->Compare(order[i].Value, order[j].Value), expected) << i << " vs " << j;
    }
  }
  EXPECT_EQ(Manager->Compare(nullptr, Manager->EmptyValue()), 0);
  // Case decides only between texts that are otherwise equal; in the list above Banana still
  // stands between apple and cherry.
  EXPECT_EQ(Manager->Compare(Of("abc"), Of("ABC")), -1);  // case-sensitive, lower case first
}

TEST_F(ValueManagerTest, TextFormsReadBackToTheSameHandle) {
  // The payload is the double's bytes in memory order, as hex: 1.5 is 3FF8000000000000, so with
  // the low byte first it ends in F83F.
  EXPECT_EQ(Manager->FormatForm(Of(1.5)), "1:000000000000F83F");
  struct Case {
    TSearchObject* Value;
    std::string Form;
  } cases[] = {
      {Manager->EmptyValue(), "0"},
      {Of(1.5), "1:000000000000F83F"},
      {Of("Привет"_1251), "2:" + std::string("Привет"_1251)},
      {Of(""), "2:"},
      {Of(DateVariant(36526.0)), "3:2451545"},
      {Of(DateVariant(0.0)), "3:0"},
      {Manager->ParseForm("4:{\"B\",\"1\"}"), "4:{\"B\",\"1\"}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Manager->FormatForm(c.Value), c.Form);
    EXPECT_EQ(Manager->ParseForm(c.Form), c.Value) << c.Form;
  }
  EXPECT_EQ(Manager->FormatForm(nullptr), "0");
}

TEST_F(ValueManagerTest, ParseFormReadsOnlyTheFirstCharacterAndThePayload) {
  TSearchObject* empty = Manager->EmptyValue();
  EXPECT_EQ(Manager->ParseForm(""), empty);
  EXPECT_EQ(Manager->ParseForm("0"), empty);
  EXPECT_EQ(Manager->ParseForm("0:whatever"), empty);
  EXPECT_EQ(Manager->ParseForm("1;000000000000F83F"), Of(1.5));
  EXPECT_EQ(Manager->ParseForm("1:0000000000000080"), Of(0.0));  // -0.0 from a file is zero
  EXPECT_EQ(Manager->ParseForm("1"), Of(0.0));
  EXPECT_EQ(Manager->ParseForm("3:12abc"), Manager->ParseForm("3:12"));
  EXPECT_EQ(MessageOf([&] { Manager->ParseForm("3:-2147483649"); }),
            "Число вне диапазона целых чисел: -2147483649"_1251);
  EXPECT_EQ(Manager->ParseForm("2"), Of(""));
  for (const char* text : {"9", "9:1", "6:", "-", "x"})
    EXPECT_EQ(MessageOf([&] { Manager->ParseForm(text); }), "Неверный формат строки объекта"_1251)
        << text;
}

TEST_F(ValueManagerTest, ResetForgetsEveryValue) {
  Of("a");
  Of(1.0);
  Manager->EmptyValue();
  EXPECT_EQ(Manager->NodeCount(), 3);
  Manager->Reset();
  EXPECT_EQ(Manager->NodeCount(), 0);
  TSearchObject* empty = Manager->EmptyValue();  // made anew, not the freed one
  EXPECT_EQ(Manager->NodeCount(), 1);
  // Comparing reads the node behind the handle, so a remembered pointer to the old empty value
  // would show up here.
  EXPECT_EQ(Manager->Compare(empty, Of("a")), -1);
}

TEST(ValueManager, IsOneInstanceForTheProcess) { EXPECT_EQ(&ValueManager(), &ValueManager()); }

// Context values (kind 5) need the host's value library; the unit tests run with the bridge
// unbound, so a context cannot be held here.
TEST_F(ValueManagerTest, AContextTheHostCannotHoldIsNotKept) {
  // Only the address of this variable travels through Intern, as a pointer the host never issued.
  int storage = 0;
  const CBLContext* context = reinterpret_cast<const CBLContext*>(&storage);
  uint8_t bytes[kContextValueSize] = {kValueContext};
  std::memcpy(bytes + 1, &context, sizeof context);
  EXPECT_EQ(MessageOf([&] { Manager->Intern(bytes, kContextValueSize); }),
            "Библиотека значений 1С недоступна"_1251);
  // Intern raised, yet its node was already added, so the count is 1 and not 0.
  ASSERT_EQ(Manager->NodeCount(), 1);
  // The node stays in the tree but reads as missing, and no text form names it.
  EXPECT_EQ(Manager->ParseForm("5:1"), Manager->EmptyValue());
  // 4294967297 is 2^32 + 1 and would turn into id 1 if it were cut to 32 bits; the longer number
  // does not fit 64 bits either.
  for (const char* text : {"5:", "5:0", "5:abc", "5:-1", "5:4294967297", "5:99999999999999999999"})
    EXPECT_EQ(Manager->ParseForm(text), Manager->EmptyValue()) << text;
  // The id exists but belongs to a string, so the kind of the node has to be checked as well as
  // its number.
  EXPECT_EQ(Manager->ParseForm("5:" + std::to_string(Of("x")->Id)), Manager->EmptyValue());
  Manager->CheckReleased();  // silent: nothing is held
}

// Global because the observer is a plain function that can capture nothing; a test clears it
// before use.
std::vector<std::string> Boxes;
void RecordBox(std::string_view text, std::string_view caption) {
  Boxes.push_back(std::string(caption) + "|" + std::string(text));
}

TEST_F(ValueManagerTest, ResetWarnsOnceOfReferencesStillHeldAndGoesOn) {
  Of("a")->RefCount = 1;  // as a context value still held by a cell would be
  Of("b")->RefCount = 2;
  Boxes.clear();
  platform::SetMessageBoxObserver(RecordBox);
  Manager->Reset();
  platform::SetMessageBoxObserver(FailOnMessageBox);
  // Three references on two nodes still give a single box.
  EXPECT_EQ(Boxes, std::vector<std::string>{"Morvanix|" +
                   std::string("Morvanix: Внутренняя ошибка № 2 (распущены не все ссылки)"_1251)});
  EXPECT_EQ(Manager->NodeCount(), 0);
}

// The box is modal: its message loop may run host code that uses the manager again before Reset
// returns. That code finds every old value gone, and what it makes outlives the reset.
TManagerVal* ManagerInBox = nullptr;
// -1 is no possible count, so it would show that the box was never reached.
int32_t NodesSeenInBox = -1;
TSearchObject* MadeInBox = nullptr;
void InternWhileTheBoxIsShown(std::string_view, std::string_view) {
  NodesSeenInBox = ManagerInBox->NodeCount();
  MadeInBox = ManagerInBox->FromVariant(TVariant("made in the box").Get());
}

TEST_F(ValueManagerTest, AValueMadeWhileTheWarningIsShownOutlivesTheReset) {
  Of("a")->RefCount = 1;
  // The observer reads this pointer, so it has to be set before Reset can show the box.
  ManagerInBox = Manager.get();
  platform::SetMessageBoxObserver(InternWhileTheBoxIsShown);
  Manager->Reset();
  platform::SetMessageBoxObserver(FailOnMessageBox);
  // Zero here and one node below mean that Reset empties the manager before it shows the box and
  // clears nothing that was added while it was open.
  EXPECT_EQ(NodesSeenInBox, 0);
  ASSERT_EQ(Manager->NodeCount(), 1);
  EXPECT_EQ(Manager->Presentation(MadeInBox), "made in the box");
  // Asking again finds the same node, so it is also reachable by lookup and not merely counted.
  EXPECT_EQ(Of("made in the box"), MadeInBox);
}

}  // namespace
}  // namespace morvanix
