// The parameter array owner: it holds copies of the values it is made of, and every array it holds
// is destroyed exactly once, whichever way it leaves.

#include "platform/safe_array.h"

#include <gtest/gtest.h>

#include <utility>

#include "counted_object.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;
using testing::TCountedObject;

TEST(SafeArrayOwner, MadeOfValuesHoldsACopyOfEachInOrderFromZero) {
  const TVariant text("строка"_1251);
  TSafeArray array = TSafeArray::Of({TVariant(7), text, TVariant(2.5), TVariant()});
  ASSERT_NE(array.Get(), nullptr);
  LONG lower = -1;
  LONG upper = -1;
  EXPECT_EQ(SafeArrayGetLBound(array.Get(), 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(array.Get(), 1, &upper), S_OK);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 3);

  TVariant element;
  ASSERT_EQ(array.Element(0, element), S_OK);
  ASSERT_EQ(element.Type(), VT_I4);
  EXPECT_EQ(element.Get().lVal, 7);
  ASSERT_EQ(array.Element(1, element), S_OK);
  ASSERT_EQ(element.Type(), VT_BSTR);
  EXPECT_EQ(BstrToText(element.Get().bstrVal), "строка"_1251);
  ASSERT_EQ(array.Element(2, element), S_OK);
  ASSERT_EQ(element.Type(), VT_R8);
  EXPECT_EQ(element.Get().dblVal, 2.5);
  ASSERT_EQ(array.Element(3, element), S_OK);
  EXPECT_EQ(element.Type(), VT_EMPTY);

  EXPECT_EQ(array.Put(4, TVariant(1).Get()), DISP_E_BADINDEX);
  EXPECT_EQ(array.Element(-1, element), DISP_E_BADINDEX);
  EXPECT_EQ(TSafeArray(0).Put(0, TVariant(1).Get()), DISP_E_BADINDEX);
}

TEST(SafeArrayOwner, EveryArrayHeldIsDestroyedOnceWhicheverWayItLeaves) {
  TCountedObject object;
  const TVariant value(static_cast<IDispatch*>(&object));  // the object's second reference
  {
    TSafeArray first = TSafeArray::Of({value});
    EXPECT_EQ(object.References, 3u);
    TSafeArray moved(std::move(first));
    EXPECT_EQ(first.Get(), nullptr);
    moved = TSafeArray::Of({value, value});  // the one-element array goes
    EXPECT_EQ(object.References, 4u);

    SAFEARRAY* detached = moved.Detach();
    EXPECT_EQ(moved.Get(), nullptr);
    EXPECT_EQ(object.References, 4u);
    TSafeArray adopted = TSafeArray::Adopt(detached);
    adopted.Reset(adopted.Get());  // the array it holds: kept, not destroyed
    EXPECT_EQ(object.References, 4u);
    adopted.Reset();
    EXPECT_EQ(object.References, 2u);

    TSafeArray kept = TSafeArray::Of({value});
    EXPECT_EQ(object.References, 3u);
  }
  EXPECT_EQ(object.References, 2u);
}

}  // namespace
}  // namespace morvanix::platform
