#pragma once

// Classification of host values into the host's type codes and names, and the one-name look-up
// of a dispatch identifier that raises the component's error.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/com.h"
#include "platform/text_1251.h"

namespace morvanix {

// The host type names (answers of HostTypeOf) that members tell apart.
namespace host_type {
using namespace morvanix::literals;
inline constexpr std::string_view kTableObject = "AddIn.Morvanix"_1251;
inline constexpr std::string_view kValueTable = "ТаблицаЗначений"_1251;
inline constexpr std::string_view kValueList = "СписокЗначений"_1251;
inline constexpr std::string_view kQuery = "Запрос"_1251;
}  // namespace host_type

// The host type code of value (1 number, 2 string, 3 date, 10..17 host object kinds, 100 any other
// object, 0 anything else: empty, null, boolean, error, a null object, ...), and its host type name
// into *name when name is not null. A dispatch object is classified by the first of a fixed list of
// member names it knows; a failed probe counts as a name it does not know. Never throws for lack of
// a member; throws std::bad_alloc when the object answers a probe with E_OUTOFMEMORY.
int32_t HostTypeOf(const VARIANT& value, std::string* name = nullptr);

// The host type name that HostTypeOf gives value when it is one of wanted, else empty: the same
// classification, asking the object only what decides it. The members that tell the wanted kinds
// apart are asked first; only when the object knows one are the earlier names of the list asked,
// since one of those would have decided first. wanted holds names of host object kinds
// (host_type::kValueList, ...); a value that is no object is none of them. Throws as HostTypeOf.
std::string_view HostObjectKindAmong(const VARIANT& value,
                                     std::initializer_list<std::string_view> wanted);

// The dispatch identifier of name on dispatch (GetIDsOfNames, IID_NULL, locale 0). Throws
// "Ошибка запроса dispid для " + name on any failure, a null dispatch included.
DISPID GetDispatchId(IDispatch* dispatch, std::string_view name);

}  // namespace morvanix
