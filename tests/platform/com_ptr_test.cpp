// The interface pointer owner: each move of a reference in or out is counted exactly once.

#include "platform/com_ptr.h"

#include <gtest/gtest.h>

#include <utility>

#include "counted_object.h"

namespace morvanix::platform {
namespace {

using testing::TCountedObject;

TEST(ComPtr, AdoptTakesOverAndShareAddsAReferenceEachGivenBackOnce) {
  TCountedObject object;
  {
    object.AddRef();  // the reference Adopt takes over
    auto adopted = TComPtr<IDispatch>::Adopt(&object);
    auto shared = TComPtr<IDispatch>::Share(&object);
    EXPECT_EQ(object.References, 3u);
    TComPtr<IDispatch> moved(std::move(shared));
    EXPECT_EQ(shared.Get(), nullptr);
    EXPECT_EQ(moved.Get(), &object);
    moved = std::move(adopted);  // moved's own reference goes, adopted's comes
    EXPECT_EQ(object.References, 2u);
    EXPECT_FALSE(adopted);
  }
  EXPECT_EQ(object.References, 1u);
  EXPECT_FALSE(TComPtr<IDispatch>::Share(nullptr));
}

TEST(ComPtr, DetachHandsTheReferenceOverAndResetAndOutReleaseTheHeldOne) {
  TCountedObject object;
  auto held = TComPtr<IDispatch>::Share(&object);
  IDispatch* detached = held.Detach();
  EXPECT_FALSE(held);
  EXPECT_EQ(object.References, 2u);
  held.Reset(detached);  // taken over again, not added
  EXPECT_EQ(object.References, 2u);
  held.Reset(TComPtr<IDispatch>::Share(&object).Detach());  // the same object: one reference kept
  EXPECT_EQ(object.References, 2u);

  IUnknown* answered = nullptr;
  TComPtr<IUnknown> unknown;
  ASSERT_EQ(object.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&answered)), S_OK);
  *unknown.Out() = answered;
  EXPECT_EQ(object.References, 3u);
  ASSERT_EQ(object.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(unknown.Out())), S_OK);
  EXPECT_EQ(object.References, 3u);  // Out released the first answer before the second came in
  unknown.Reset();
  held.Reset();
  EXPECT_EQ(object.References, 1u);
}

// An object whose last Release looks at the owner that held it, as a host object may call back.
MORVANIX_COM_CLASSES_BEGIN
class TCallingBack final : public TCountedObject {
 public:
  TComPtr<IDispatch>* Holder = nullptr;
  IDispatch* SeenInHolder = reinterpret_cast<IDispatch*>(1);
  ULONG STDMETHODCALLTYPE Release() override {
    SeenInHolder = Holder->Get();
    return TCountedObject::Release();
  }
};
MORVANIX_COM_CLASSES_END

TEST(ComPtr, AReleaseThatCallsBackFindsTheOwnerAlreadyEmpty) {
  TCallingBack object;
  auto held = TComPtr<IDispatch>::Share(&object);
  object.Holder = &held;
  held.Reset();
  EXPECT_EQ(object.SeenInHolder, nullptr);
  EXPECT_EQ(object.References, 1u);
}

}  // namespace
}  // namespace morvanix::platform
