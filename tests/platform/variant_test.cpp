// VARIANT semantics; the same tests run natively and against the system's oleaut32.

#include <gtest/gtest.h>

#include "counted_object.h"
#include "platform/com.h"

namespace {

using morvanix::testing::TCountedObject;

// Spelled unit by unit so that it fits whatever character type OLECHAR is; SysAllocString needs
// the closing zero to find the end.
const OLECHAR kText[] = {'a', 'b', 'c', 0};

// The returned VARIANT owns the new string, so the caller has to clear it or hand it to something
// that does.
VARIANT StringVariant(const OLECHAR* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

TEST(Variant, InitMakesAnEmptyVariant) {
  VARIANT v;
  // A type other than VT_EMPTY is written first, so the check cannot pass merely because the
  // memory happened to be zero.
  v.vt = VT_I4;
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(Variant, CopyDuplicatesTheStringSoBothCanBeCleared) {
  VARIANT source = StringVariant(kText);
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(copy.vt, VT_BSTR);
  // Each VARIANT frees its own string, so a shared pointer would be freed twice. Reading the copy
  // after the source is cleared confirms that it stands alone.
  EXPECT_NE(copy.bstrVal, source.bstrVal);
  EXPECT_EQ(SysStringLen(copy.bstrVal), 3u);
  EXPECT_EQ(VariantClear(&source), S_OK);
  EXPECT_EQ(source.vt, VT_EMPTY);
  EXPECT_EQ(copy.bstrVal[2], 'c');
  EXPECT_EQ(VariantClear(&copy), S_OK);
}

TEST(Variant, CopyFreesWhatTheDestinationHeld) {
  VARIANT dest = StringVariant(kText);
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_I4;
  source.lVal = 42;
  ASSERT_EQ(VariantCopy(&dest, &source), S_OK);  // the leak checker sees a lost string
  EXPECT_EQ(dest.vt, VT_I4);
  EXPECT_EQ(dest.lVal, 42);
}

TEST(Variant, DispatchIsReferencedByCopyAndReleasedByClear) {
  TCountedObject object;
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_DISPATCH;
  // No reference is added for this pointer, so source must not be cleared at the end. The count
  // starts at 1, rises to 2 with the copy and returns to 1 when the copy is cleared.
  source.pdispVal = &object;  // the test's reference, lent
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(object.References, 2u);
  EXPECT_EQ(copy.pdispVal, &object);
  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(object.References, 1u);

  // A null object pointer is a legal VT_DISPATCH value: copying and clearing it must work without
  // calling AddRef or Release through it.
  VARIANT null;
  VariantInit(&null);
  null.vt = VT_DISPATCH;
  null.pdispVal = nullptr;
  EXPECT_EQ(VariantCopy(&copy, &null), S_OK);
  EXPECT_EQ(copy.pdispVal, nullptr);
  EXPECT_EQ(VariantClear(&copy), S_OK);
}

TEST(Variant, ByReferenceCopiesAndClearsOnlyTheReference) {
  LONG target = 7;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &target;
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &ref), S_OK);
  // The copy points at the same variable; the LONG itself is not duplicated.
  EXPECT_EQ(copy.plVal, &target);

  VARIANT text = StringVariant(kText);
  VARIANT refToText;
  VariantInit(&refToText);
  refToText.vt = VT_BYREF | VT_VARIANT;
  refToText.pvarVal = &text;
  EXPECT_EQ(VariantClear(&refToText), S_OK);
  EXPECT_EQ(refToText.vt, VT_EMPTY);
  EXPECT_EQ(text.vt, VT_BSTR);  // untouched: the reference owned nothing
  EXPECT_EQ(text.bstrVal[0], 'a');
  // Clearing the reference left the string alone, so its owner still has to free it.
  VariantClear(&text);
}

TEST(Variant, ArrayOfVariantsIsCopiedDeeply) {
  // The vector has indexes 0 and 1, and only 1 is filled, so element 0 shows that an unused slot
  // is copied as VT_EMPTY.
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  ASSERT_NE(array, nullptr);
  VARIANT text = StringVariant(kText);
  LONG index = 1;
  ASSERT_EQ(SafeArrayPutElement(array, &index, &text), S_OK);
  // SafeArrayPutElement stored a copy of its own, so the local string still has to be freed.
  VariantClear(&text);

  VARIANT source;
  VariantInit(&source);
  source.vt = VT_ARRAY | VT_VARIANT;
  // From here source owns the array, and clearing source destroys it; the array must not be
  // destroyed separately.
  source.parray = array;
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  ASSERT_NE(copy.parray, array);

  VARIANT* sourceItems = nullptr;
  VARIANT* copyItems = nullptr;
  ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&sourceItems)), S_OK);
  ASSERT_EQ(SafeArrayAccessData(copy.parray, reinterpret_cast<void**>(&copyItems)), S_OK);
  EXPECT_EQ(copyItems[1].vt, VT_BSTR);
  EXPECT_NE(copyItems[1].bstrVal, sourceItems[1].bstrVal);
  EXPECT_EQ(copyItems[0].vt, VT_EMPTY);
  // SafeArrayAccessData locks an array and a locked one cannot be destroyed, so both locks are
  // dropped before the VariantClear calls.
  SafeArrayUnaccessData(array);
  SafeArrayUnaccessData(copy.parray);

  EXPECT_EQ(VariantClear(&source), S_OK);  // destroys the array and its string
  // Starting at -1 shows that the call really wrote the bound. Two elements from index 0 give an
  // upper bound of 1, read after the source array is gone.
  LONG upper = -1;
  EXPECT_EQ(SafeArrayGetUBound(copy.parray, 1, &upper), S_OK);
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(VariantClear(&copy), S_OK);
}

TEST(Variant, CopyOntoItselfKeepsTheValue) {
  VARIANT v = StringVariant(kText);
  BSTR before = v.bstrVal;
  EXPECT_EQ(VariantCopy(&v, &v), S_OK);
  EXPECT_EQ(v.vt, VT_BSTR);
  // The unchanged pointer shows that the string was not freed and allocated again. Clearing the
  // destination first would destroy the very value to be copied.
  EXPECT_EQ(v.bstrVal, before);
  VariantClear(&v);
}

TEST(Variant, UnknownTypeIsRefused) {
  VARIANT bad;
  VariantInit(&bad);
  bad.vt = 0x0FFF;
  VARIANT copy;
  VariantInit(&copy);
  EXPECT_EQ(VariantCopy(&copy, &bad), DISP_E_BADVARTYPE);
  // Clearing is refused too, because how a payload is freed depends on its type. Nothing leaks
  // here, as bad owns nothing.
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
}

}  // namespace
