/*
 * Checks who owns the strings and object references held by TVariant and TBstr. A counted object
 * serves as the gauge: it starts with one reference of its own, so 2 means that one holder is
 * alive and a final 1 means that nothing leaked or was released twice. Copies must take a
 * reference or a new string, while moves, Detach, Adopt, Release and Reset must pass on the one
 * that exists. Several tests read a moved-from object on purpose, because being empty afterwards
 * is part of the contract.
 */
#include "platform/variant_value.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "counted_object.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/wide_text.h"
#include "support/error_message.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;
using testing::TCountedObject;

TEST(TVariant, ConstructorsMakeTheirTypes) {
  EXPECT_EQ(TVariant().Type(), VT_EMPTY);
  TVariant integer(int32_t{-5});
  EXPECT_EQ(integer.Type(), VT_I4);
  EXPECT_EQ(integer.Get().lVal, -5);
  TVariant windowsLong(LONG{7});  // long on Windows, int32_t natively
  EXPECT_EQ(windowsLong.Type(), VT_I4);
  EXPECT_EQ(windowsLong.Get().lVal, 7);
  TVariant number(2.25);
  EXPECT_EQ(number.Type(), VT_R8);
  EXPECT_EQ(number.Get().dblVal, 2.25);
  TVariant text("Сумма"_1251);
  ASSERT_EQ(text.Type(), VT_BSTR);
  // The byte 0xD1 has to arrive as the UTF-16 unit U+0421; the next line takes the whole string
  // back to bytes.
  EXPECT_EQ(static_cast<char16_t>(text.Get().bstrVal[0]), u'С');
  EXPECT_EQ(BstrToText(text.Get().bstrVal), "Сумма"_1251);
}

TEST(TVariant, HoldsOneReferenceOnAnObject) {
  TCountedObject object;
  {
    TVariant held(static_cast<IDispatch*>(&object));
    EXPECT_EQ(held.Type(), VT_DISPATCH);
    EXPECT_EQ(object.References, 2u);
    TVariant copy(held);
    // A copy adds a reference, and the move below must not: the count stays at 3 because copy
    // gives its reference to moved.
    EXPECT_EQ(object.References, 3u);
    TVariant moved(std::move(copy));
    EXPECT_EQ(object.References, 3u);
    EXPECT_EQ(copy.Type(), VT_EMPTY);
    moved = TVariant(1);  // assignment releases what it replaces
    EXPECT_EQ(object.References, 2u);
  }
  EXPECT_EQ(object.References, 1u);
  TVariant null(static_cast<IDispatch*>(nullptr));
  // A null object pointer keeps the object type, so it remains distinct from an empty variant.
  EXPECT_EQ(null.Type(), VT_DISPATCH);
  EXPECT_EQ(null.Get().pdispVal, nullptr);
}

TEST(TVariant, CopiesOwnTheirStrings) {
  TVariant original("abc");
  TVariant copy(original);
  ASSERT_EQ(copy.Type(), VT_BSTR);
  // Different pointers show that the characters were duplicated; with a shared string, the Clear
  // below would leave the copies pointing at freed memory.
  EXPECT_NE(copy.Get().bstrVal, original.Get().bstrVal);
  TVariant assigned;
  assigned = original;
  original.Clear();
  EXPECT_EQ(BstrToText(copy.Get().bstrVal), "abc");
  EXPECT_EQ(BstrToText(assigned.Get().bstrVal), "abc");
  assigned = assigned;  // self-assignment keeps the value
  EXPECT_EQ(BstrToText(assigned.Get().bstrVal), "abc");
}

TEST(TVariant, DetachAndAdoptHandOverWithoutCopying) {
  TCountedObject object;
  TVariant held(static_cast<IDispatch*>(&object));
  // From here raw owns the reference and has no destructor to release it, so it must go to Adopt,
  // whose result releases it at the end of the block.
  VARIANT raw = held.Detach();
  EXPECT_EQ(held.Type(), VT_EMPTY);
  EXPECT_EQ(object.References, 2u);
  {
    TVariant adopted = TVariant::Adopt(raw);
    EXPECT_EQ(object.References, 2u);
  }
  EXPECT_EQ(object.References, 1u);
}

TEST(TVariant, MovesHandOverAndLeaveTheSourceEmpty) {
  TCountedObject object;
  TVariant held(static_cast<IDispatch*>(&object));
  TVariant moved(std::move(held));
  EXPECT_EQ(held.Type(), VT_EMPTY);
  EXPECT_EQ(moved.Type(), VT_DISPATCH);
  EXPECT_EQ(object.References, 2u);
  TVariant assigned("текст"_1251);
  assigned = std::move(moved);  // the string it held is freed
  EXPECT_EQ(moved.Type(), VT_EMPTY);
  EXPECT_EQ(assigned.Get().pdispVal, &object);
  EXPECT_EQ(object.References, 2u);
  assigned = TVariant(5);
  EXPECT_EQ(object.References, 1u);
  EXPECT_EQ(assigned.Get().lVal, 5);
}

TEST(BstrLength, AnswersWhatSysStringLenAnswers) {
  // The zero inside the text tells a stored length from a scan: the right answer is 3, while a
  // search for the terminator would stop at 1.
  const OLECHAR withZero[] = {'a', 0, 'b'};
  TBstr texts[] = {TBstr(), TBstr(""), TBstr("Ёж"_1251), TBstr(std::string(300, 'x')),
                   TBstr(SysAllocStringLen(withZero, 3))};
  for (const TBstr& text : texts) EXPECT_EQ(BstrLength(text.Get()), SysStringLen(text.Get()));
}

TEST(TVariant, OutClearsTheOldValueForAWriter) {
  TCountedObject object;
  TVariant slot(static_cast<IDispatch*>(&object));
  // Out clears the slot before handing out its address, so the object is released at once, and
  // whatever the writer stores then belongs to the slot.
  VARIANT* out = slot.Out();
  EXPECT_EQ(object.References, 1u);
  EXPECT_EQ(out->vt, VT_EMPTY);
  out->vt = VT_BSTR;
  out->bstrVal = TextToBstr("z");
  EXPECT_EQ(slot.Type(), VT_BSTR);  // freed by the destructor
}

TEST(TVariant, CopyOfAnUnknownTypeThrowsThePlainError) {
  VARIANT bad;
  VariantInit(&bad);
  // The tag is set by hand on an initialised VARIANT that owns nothing, so nothing has to be
  // cleared after the copy is refused.
  bad.vt = 0x0FFF;
  EXPECT_EQ(testing::MessageOf([&] { TVariant copy(bad); }),
            "Значение этого типа нельзя скопировать"_1251);
}

TEST(TBstr, OwnsReleasesAndResets) {
  TBstr text("Ёж"_1251);
  EXPECT_EQ(SysStringLen(text.Get()), 2u);
  EXPECT_EQ(text.Text(), "Ёж"_1251);
  BSTR raw = text.Release();
  EXPECT_EQ(text.Get(), nullptr);
  EXPECT_EQ(text.Text(), "");
  text.Reset(raw);
  TBstr moved(std::move(text));
  EXPECT_EQ(text.Get(), nullptr);
  // The same pointer after Release, Reset and a move shows that the string changed owners without
  // being copied.
  EXPECT_EQ(moved.Get(), raw);
  // After this call raw points at freed memory and must not be used again.
  BSTR* out = moved.Out();  // frees the old string
  EXPECT_EQ(*out, nullptr);
  *out = TextToBstr("q");
  EXPECT_EQ(moved.Text(), "q");
}

}  // namespace
}  // namespace morvanix::platform
