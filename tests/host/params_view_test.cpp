#include "host/params_view.h"

#include <gtest/gtest.h>

#include "platform/safe_array.h"
#include "platform/variant_value.h"

namespace morvanix {
namespace {

using platform::TSafeArray;
using platform::TVariant;

TEST(ParamsView, ReadsTheHostsVariantsInPlace) {
  SAFEARRAY* array = TSafeArray::Of({TVariant(7), TVariant("текст"), TVariant()}).Detach();
  {
    const TParamsView view(array);
    ASSERT_EQ(view.Count(), 3);
    EXPECT_EQ(view[0].vt, VT_I4);
    EXPECT_EQ(view[0].lVal, 7);
    EXPECT_EQ(view[1].vt, VT_BSTR);
    EXPECT_EQ(view[2].vt, VT_EMPTY);
    EXPECT_EQ(view[3].vt, VT_EMPTY);   // past the end
    EXPECT_EQ(view[-1].vt, VT_EMPTY);  // before the start
    // The same element, not a copy of it.
    VARIANT* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)), S_OK);
    EXPECT_EQ(&view[1], &data[1]);
    SafeArrayUnaccessData(array);
    EXPECT_NE(SafeArrayDestroy(array), S_OK);  // locked while the view lives
  }
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(ParamsView, AnythingButAnArrayOfVariantsHasNoParameters) {
  SAFEARRAY* empty = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 0, 2);
  // Three ways to have no parameters: no array, an array of length zero, and two elements of
  // another type.
  SAFEARRAY* arrays[] = {nullptr, empty, numbers};
  for (SAFEARRAY* array : arrays) {
    const TParamsView view(array);
    EXPECT_EQ(view.Count(), 0);
    EXPECT_EQ(view[0].vt, VT_EMPTY);
  }
  SafeArrayDestroy(empty);
  SafeArrayDestroy(numbers);
}

// Parameter 0 is the array's first element whatever its lower bound.
TEST(ParamsView, CountsFromTheLowerBoundOfTheArray) {
  // Valid indexes are 5 and 6. Only 5 is filled, so view[1] reads an element that exists but is
  // still empty.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 5, 2);
  LONG index = 5;
  TVariant first(11);
  SafeArrayPutElement(array, &index, first.Ptr());
  {
    const TParamsView view(array);
    ASSERT_EQ(view.Count(), 2);
    EXPECT_EQ(view[0].vt, VT_I4);
    EXPECT_EQ(view[0].lVal, 11);
    EXPECT_EQ(view[1].vt, VT_EMPTY);
  }
  SafeArrayDestroy(array);
}

// Views of one array may nest (a handler reads a parameter while its own view lives): the array
// stays locked until the last of them ends.
TEST(ParamsView, NestedViewsKeepTheArrayLockedUntilTheLastEnds) {
  SAFEARRAY* array = TSafeArray::Of({TVariant(1), TVariant(2)}).Detach();
  {
    const TParamsView outer(array);
    {
      const TParamsView inner(array);
      EXPECT_EQ(inner[1].lVal, 2);
    }
    EXPECT_EQ(outer[0].lVal, 1);
    EXPECT_NE(SafeArrayDestroy(array), S_OK);
  }
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

// The bounds an array may have: its elements are the parameters whatever the lower bound, and an
// array whose last index would lie past the largest LONG has no valid bounds, and so none.
TEST(ParamsView, ReadsEveryArrayWhoseBoundsAreValid) {
  struct TCase {
    LONG Lower;
    ULONG Count;
    int32_t Parameters;
  };
  const TCase cases[] = {{-5, 2, 2},         {INT32_MIN, 3, 3}, {0x7FFFFFFE, 2, 2},
                         {0x7FFFFFFE, 3, 0}, {0x7FFFFFFF, 1, 1}, {0x7FFFFFFF, 2, 0}};
  for (const TCase& c : cases) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, c.Lower, c.Count);
    ASSERT_NE(array, nullptr);
    // The last element, marked in the block itself (the element functions' own index arithmetic
    // differs between platforms at these edges).
    VARIANT* data = static_cast<VARIANT*>(array->pvData);
    data[c.Count - 1].vt = VT_I4;
    data[c.Count - 1].lVal = 9;
    {
      const TParamsView view(array);
      EXPECT_EQ(view.Count(), c.Parameters) << c.Lower << " " << c.Count;
      if (c.Parameters > 0) {
        EXPECT_EQ(&view[c.Parameters - 1], &data[c.Count - 1]) << c.Lower;
      }
    }
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
  }
}

}  // namespace
}  // namespace morvanix
