// One-dimensional SAFEARRAY semantics; the same tests run natively and against the system's oleaut32.

#include <gtest/gtest.h>

#include "counted_object.h"
#include "platform/com.h"

namespace {

using morvanix::testing::TCountedObject;

// Spelt one character at a time with its own terminator, so it does not depend on which character
// type OLECHAR is.
const OLECHAR kText[] = {'x', 'y', 0};

TEST(SafeArray, VectorHasItsBoundsAndEmptyVariants) {
  // The arguments are the lower bound and the count, so 1 and 3 give the indexes 1 to 3.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 1, 3);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(SafeArrayGetDim(array), 1u);
  EXPECT_EQ(array->cbElements, sizeof(VARIANT));
  VARTYPE vt = VT_EMPTY;
  EXPECT_EQ(SafeArrayGetVartype(array, &vt), S_OK);
  EXPECT_EQ(vt, VT_VARIANT);
  LONG lower = 0, upper = 0;
  // Dimensions are numbered from 1, unlike most indexes in C++.
  EXPECT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 3);
  // The variant needs no VariantInit here: SafeArrayGetElement overwrites it without looking at
  // its old contents.
  VARIANT item;
  LONG index = 2;
  ASSERT_EQ(SafeArrayGetElement(array, &index, &item), S_OK);
  EXPECT_EQ(item.vt, VT_EMPTY);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArray, EmptyVectorEndsBeforeItStarts) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  ASSERT_NE(array, nullptr);
  LONG upper = 0;
  EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
  // The upper bound is the lower bound plus the count less one, here 0 + 0 - 1 = -1, so a loop
  // from lower to upper runs no times.
  EXPECT_EQ(upper, -1);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArray, IndexesOutsideTheBoundsAreRefused) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 1, 2);
  VARIANT item;
  VariantInit(&item);
  // The valid indexes are 1 and 2. The values tried are just below, just above and negative, and
  // both directions must refuse them.
  for (LONG index : {0, 3, -1}) {
    EXPECT_EQ(SafeArrayPutElement(array, &index, &item), DISP_E_BADINDEX) << index;
    EXPECT_EQ(SafeArrayGetElement(array, &index, &item), DISP_E_BADINDEX) << index;
  }
  LONG bound = 0;
  // The array has one dimension, so asking for the second gives the same error as a bad index.
  EXPECT_EQ(SafeArrayGetLBound(array, 2, &bound), DISP_E_BADINDEX);
  SafeArrayDestroy(array);
}

TEST(SafeArray, PutAndGetCopyVariantsBothWays) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 1);
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(kText);
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(array, &index, &text), S_OK);
  VariantClear(&text);  // the array holds its own copy

  VARIANT first, second;
  ASSERT_EQ(SafeArrayGetElement(array, &index, &first), S_OK);
  ASSERT_EQ(SafeArrayGetElement(array, &index, &second), S_OK);
  ASSERT_EQ(first.vt, VT_BSTR);
  // Each read allocates a string of its own. The caller owns both copies and has to clear both.
  EXPECT_NE(first.bstrVal, second.bstrVal);
  EXPECT_EQ(SysStringLen(first.bstrVal), 2u);
  EXPECT_EQ(first.bstrVal[1], 'y');
  VariantClear(&first);
  VariantClear(&second);

  VARIANT number;
  VariantInit(&number);
  number.vt = VT_R8;
  number.dblVal = 2.5;
  ASSERT_EQ(SafeArrayPutElement(array, &index, &number), S_OK);  // frees the string it replaces
  // The variant was cleared above, so overwriting it here loses no string.
  ASSERT_EQ(SafeArrayGetElement(array, &index, &first), S_OK);
  EXPECT_EQ(first.vt, VT_R8);
  EXPECT_EQ(first.dblVal, 2.5);
  SafeArrayDestroy(array);
}

TEST(SafeArray, StringArrayTakesTheStringItselfAndCopiesIt) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 1);
  ASSERT_NE(array, nullptr);
  BSTR text = SysAllocString(kText);
  LONG index = 0;
  // For an array of strings the BSTR itself is passed, not the address of the variable holding it.
  // Reading below does take the address.
  ASSERT_EQ(SafeArrayPutElement(array, &index, text), S_OK);
  // The array has made its copy, so the caller still owns this string and must free it; the read
  // after it proves the copy is separate.
  SysFreeString(text);
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(array, &index, &out), S_OK);
  EXPECT_EQ(SysStringLen(out), 2u);
  SysFreeString(out);
  SafeArrayDestroy(array);
}

TEST(SafeArray, DestroyReleasesTheObjectsItHolds) {
  TCountedObject object;
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT item;
  VariantInit(&item);
  item.vt = VT_DISPATCH;
  // The pointer is set without AddRef, so the variant owns no reference and must not be cleared,
  // which would release one that was never taken.
  item.pdispVal = &object;
  for (LONG index : {0, 1}) ASSERT_EQ(SafeArrayPutElement(array, &index, &item), S_OK);
  // The object starts with one reference of its own, and each of the two elements adds one.
  EXPECT_EQ(object.References, 3u);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
  EXPECT_EQ(object.References, 1u);
}

TEST(SafeArray, LockedArrayCannotBeDestroyed) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT* items = nullptr;
  // Access gives a direct pointer to the elements and locks the array until the matching
  // SafeArrayUnaccessData.
  ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&items)), S_OK);
  ASSERT_NE(items, nullptr);
  items[1].vt = VT_I4;
  items[1].lVal = 9;
  // The refusal must leave the elements untouched, which is why the value 9 is read back once the
  // lock is gone.
  EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
  VARIANT item;
  LONG index = 1;
  ASSERT_EQ(SafeArrayGetElement(array, &index, &item), S_OK);
  EXPECT_EQ(item.lVal, 9);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

}  // namespace
