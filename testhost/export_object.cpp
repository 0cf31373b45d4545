/*
 * Builds automation objects by running the value library's own constructor on a malloc block, and
 * recognises them later by comparing an object's first pointer, its interface table, with that of
 * a reference object built the same way.
 */
#include "export_object.h"

#include <cstdlib>
#include <cstring>

#include "value_library_binding.h"

namespace morvanix::testhost {
namespace {

IDispatch* Wrap(CBLContext* context) {
  const TValueLibrary& library = ValueLibrary();
  if (library.CBLExportContext_Construct == nullptr) return nullptr;
  void* block = std::malloc(hostlib::kExportBlockSize);
  if (block == nullptr) return nullptr;
  return static_cast<IDispatch*>(library.CBLExportContext_Construct(block, context));
}

}  // namespace

IDispatch* THostExportObject::Make(THostContext* context) {
  IDispatch* object = Wrap(context->AsContext());
  if (object == nullptr) {
    context->IncRef();  // frees a context that nothing holds
    context->DecRef();
  }
  return object;
}

THostContext* THostExportObject::ContextOf(IDispatch* object) {
  // An object made once, only for its interface table; it is never freed.
  static IDispatch* const reference = Wrap(nullptr);
  if (object == nullptr || reference == nullptr) return nullptr;
  void* table = nullptr;
  void* ours = nullptr;
  // Only the first pointer is compared before the context is read at its fixed offset, so a
  // foreign object is turned away without reading memory beyond that pointer.
  std::memcpy(&table, static_cast<void*>(object), sizeof(table));
  std::memcpy(&ours, static_cast<void*>(reference), sizeof(ours));
  if (table != ours) return nullptr;
  CBLContext* context = nullptr;
  std::memcpy(&context, reinterpret_cast<unsigned char*>(object) + hostlib::kExportContextOffset,
              sizeof(context));
  return THostContext::FromContext(context);
}

}  // namespace morvanix::testhost
