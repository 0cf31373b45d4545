/*
 * Hands out one class through a single static factory, whose callback builds each object on the
 * member table. Both entry points go through that factory, so objects made by COM and objects made
 * directly are built alike.
 */
#include "exchange/table_object_class.h"

#include "exchange/member_table.h"
#include "extension/my_object.h"
#include "host/class_factory.h"
#include "host/com_server.h"

namespace morvanix {

namespace {

TAddInObject* NewTableObject() { return new TMyObject(MemberTable()); }

// The class factory of the process; never freed.
TClassFactory Factory(NewTableObject);

}  // namespace

HRESULT ServerGetClassObject(REFCLSID classId, REFIID interfaceId, void** object) {
  // Checked before the next line writes through object.
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(classId, CLSID_Morvanix)) return CLASS_E_CLASSNOTAVAILABLE;
  return Factory.QueryInterface(interfaceId, object);
}

HRESULT ServerCreateInstance(IComponentInit*& component) {
  component = nullptr;
  return Factory.CreateInstance(nullptr, IID_IComponentInit, reinterpret_cast<void**>(&component));
}

}  // namespace morvanix
