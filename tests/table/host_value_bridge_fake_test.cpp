// The stand-in host value bridge of host_value_bridge_fake.h. Named *_test.cpp so that the table
// engine's test program links it.

#include "host_value_bridge_fake.h"

#include "exchange/host_value_bridge.h"
#include "platform/error.h"
#include "platform/text_1251.h"

namespace morvanix {
namespace fake_bridge {

// A balanced context keeps an entry with the count 0, and one released more often than taken goes
// negative, so a test should look at the counts and not at whether the map is empty.
std::map<const CBLContext*, int> ContextReferences;
// Each release is added, not just the last one of a context, so a context may appear several
// times.
std::vector<const CBLContext*> ContextsReleased;

// Both records are globals that outlive a single test, so without this call one test would see the
// references of another.
void Clear() {
  ContextReferences.clear();
  ContextsReleased.clear();
}

}  // namespace fake_bridge

namespace {

using namespace morvanix::literals;

// Being marked as never returning, it lets the functions below promise a result without having a
// return statement.
[[noreturn]] void NotBound() { throw EError("Библиотека значений хоста не подключена"_1251); }

}  // namespace

// Binding and releasing succeed without effect, and HostLibraryBound goes on answering false after
// either.
void BindHostLibrary() {}
void ReleaseHostLibrary() {}
bool HostLibraryBound() { return false; }

// A context seen for the first time starts from 0, so its first reference makes the count 1. The
// pointer serves only as a key.
void HostContextIncrRef(CBLContext* context) { ++fake_bridge::ContextReferences[context]; }
void HostContextDecrRef(CBLContext* context) {
  --fake_bridge::ContextReferences[context];
  fake_bridge::ContextsReleased.push_back(context);
}

// The parameter types have to match the bridge's header exactly: a different list would define
// another overload and leave the declared function undefined at link time.
uint16_t HostValueTypeCode(const CValue*) { NotBound(); }
int32_t HostValueGetInteger(const CValue*) { NotBound(); }
int32_t HostValueGetDate(const CValue*) { NotBound(); }
uint16_t HostObjectTypeCode(IDispatch*) { NotBound(); }
int32_t HostObjectFindMethod(IDispatch*, std::string_view) { NotBound(); }
int32_t HostObjectPropCount(IDispatch*) { NotBound(); }
CValue* HostValueCreate() { NotBound(); }
void HostValueFree(CValue*) { NotBound(); }
void HostValueReset(CValue*) { NotBound(); }
double HostValueGetNumber(const CValue*) { NotBound(); }
const char* HostValueGetText(const CValue*) { NotBound(); }
CBLContext* HostValueGetObject(const CValue*) { NotBound(); }
void HostValueSetNumber(CValue*, double) { NotBound(); }
void HostValueSetNumeric(CValue*, const CNumeric*) { NotBound(); }
void HostValueSetText(CValue*, const char*) { NotBound(); }
void HostValueSetDate(CValue*, int32_t) { NotBound(); }
void HostValueSetInteger(CValue*, int32_t) { NotBound(); }
void HostValueSetObject(CValue*, CBLContext*) { NotBound(); }
std::string HostValueSave(CValue*) { NotBound(); }
void HostValueLoad(CValue*, const char*) { NotBound(); }
std::string HostValueFormat(CValue*) { NotBound(); }
bool IsHostObject(IDispatch*) { NotBound(); }
CBLContext* HostObjectContext(IDispatch*) { NotBound(); }
std::string HostObjectPropName(IDispatch*, int32_t) { NotBound(); }
void HostObjectGetProp(IDispatch*, int32_t, CValue*) { NotBound(); }
void HostObjectCallProc(IDispatch*, int32_t, CValue**) { NotBound(); }
void HostObjectCallFunc(IDispatch*, int32_t, CValue*, CValue**) { NotBound(); }
std::string HostObjectSave(IDispatch*) { NotBound(); }
std::string HostObjectFormat(IDispatch*) { NotBound(); }
IDispatch* HostObjectWrap(CBLContext*) { NotBound(); }
void HostTextToVariant(const char*, VARIANT*) { NotBound(); }
void HostTableNewRow(IDispatch*, int32_t) { NotBound(); }
const CValue* HostTableGetValue(IDispatch*, int32_t, int32_t) { NotBound(); }
void HostTableSetValue(IDispatch*, int32_t, int32_t, const CValue*) { NotBound(); }
CValue* ScratchValue() { NotBound(); }
}  // namespace morvanix
