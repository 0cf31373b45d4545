/*
 * Checks the component's COM entry points: which class and interfaces they answer, and when the
 * library may be unloaded. The second test follows the counts of live objects and locks from zero
 * and back, so it needs every earlier test to have released what it made.
 */
#include "exchange/table_object_class.h"

#include <gtest/gtest.h>

#include "host/add_in_object.h"
#include "host/com_server.h"
#include "platform/com.h"

namespace morvanix {
namespace {

TEST(ServerClassObject, AnswersTheFactoryOfTheOneClassOnly) {
  // Starts as a non-null value, so the check for nullptr shows that a refused request clears the
  // pointer.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(ServerGetClassObject(IID_IDispatch, IID_IClassFactory, &object),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(ServerGetClassObject(CLSID_Morvanix, IID_IDispatch, &object), E_NOINTERFACE);
  EXPECT_EQ(ServerGetClassObject(CLSID_Morvanix, IID_IClassFactory, nullptr), E_POINTER);
  ASSERT_EQ(ServerGetClassObject(CLSID_Morvanix, IID_IUnknown, &object), S_OK);
  static_cast<IUnknown*>(object)->Release();
}

TEST(ServerClassObject, MakesANewObjectPerRequestAndRefusesAggregation) {
  void* factoryPointer = nullptr;
  ASSERT_EQ(ServerGetClassObject(CLSID_Morvanix, IID_IClassFactory, &factoryPointer), S_OK);
  auto* factory = static_cast<IClassFactory*>(factoryPointer);
  // The factory is held at this point, so this also shows that a factory reference alone does not
  // keep the library loaded.
  ASSERT_EQ(ServerCanUnloadNow(), S_OK);

  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IScriptExtension, &first), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IComponentInit, &second), S_OK);
  EXPECT_NE(first, second);
  EXPECT_EQ(TAddInObject::LiveObjects(), 2);
  EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);

  void* refused = reinterpret_cast<void*>(1);
  // Any non-null outer object asks for aggregation; the second object merely serves as one.
  EXPECT_EQ(factory->CreateInstance(static_cast<IUnknown*>(second), IID_IUnknown, &refused),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, &refused), E_NOINTERFACE);
  EXPECT_EQ(TAddInObject::LiveObjects(), 2);  // the refused one is gone again

  // Each object is released through the interface it was requested as, its single reference here,
  // which brings the live count back to zero.
  static_cast<IScriptExtension*>(first)->Release();
  static_cast<IComponentInit*>(second)->Release();
  EXPECT_EQ(ServerCanUnloadNow(), S_OK);

  // A lock keeps the library loaded without any object.
  factory->LockServer(TRUE);
  EXPECT_EQ(ServerCanUnloadNow(), S_FALSE);
  factory->LockServer(FALSE);
  EXPECT_EQ(ServerCanUnloadNow(), S_OK);
  factory->Release();
}

}  // namespace
}  // namespace morvanix
