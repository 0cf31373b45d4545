#include "host/host_probe.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "platform/dispatch_call.h"
#include "platform/error.h"
#include "platform/text_1251.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// One probe and its verdict; also the form in which a classification is returned, with Member
// empty when no probe decided it.
struct TProbe {
  std::string_view Member;  // the member name asked for
  int32_t Code;
  std::string_view Name;
};

constexpr std::string_view kOrdinalMember = "ПорядковыйНомер"_1251;
constexpr std::string_view kEnumeration = "Перечисление"_1251;

// The probe order: the first member name the object knows decides. kOrdinalMember is told apart
// further by "ПредставлениеВида" (see Decided).
constexpr TProbe kProbes[] = {
    {"GetSelf"_1251, 100, host_type::kTableObject},
    {"ТекущийЭлемент"_1251, 11, "Справочник"_1251},
    {"Провести"_1251, 12, "Документ"_1251},
    {"Свернуть"_1251, 100, host_type::kValueTable},
    {"РазмерСписка"_1251, 100, host_type::kValueList},
    {"ЗначениеУпорядочивания"_1251, 100, host_type::kQuery},
    {"УстановитьЗначениеФильтра"_1251, 100, "Регистр"_1251},
    {"ТипСубконто"_1251, 16, "ВидСубконто"_1251},
    {"ТекущийСчет"_1251, 15, "Счет"_1251},
    {"КодоваяСтраница"_1251, 100, "Текст"_1251},
    {kOrdinalMember, 17, "ПланСчетов"_1251},
    {"УчитыватьПраздники"_1251, 13, "Календарь"_1251},
    {"ВытесняетВидРасчета"_1251, 14, "ВидРасчета"_1251},
};

bool Knows(IDispatch* object, std::string_view member) {
  DISPID id = 0;
  const HRESULT answer = platform::GetDispatchIdByName(object, member, id);
  // An object out of memory has not said whether it knows the name: that is no type to go by.
  if (answer == E_OUTOFMEMORY) throw std::bad_alloc();
  return SUCCEEDED(answer);
}

// What probe decides for an object that knows its member.
TProbe Decided(IDispatch* object, const TProbe& probe) {
  if (probe.Member == kOrdinalMember && Knows(object, "ПредставлениеВида"_1251))
    return {probe.Member, 10, kEnumeration};
  return probe;
}

TProbe HostObjectType(IDispatch* object) {
  for (const TProbe& probe : kProbes)
    if (Knows(object, probe.Member)) return Decided(object, probe);
  return {{}, 100, "НеизвестныйОбъект"_1251};
}

bool Contains(std::initializer_list<std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether probe, once its member is known, may decide one of wanted.
bool MayDecide(const TProbe& probe, std::initializer_list<std::string_view> wanted) {
  return Contains(wanted, probe.Name) ||
         (probe.Member == kOrdinalMember && Contains(wanted, kEnumeration));
}

}  // namespace

int32_t HostTypeOf(const VARIANT& value, std::string* name) {
  // This answer stands for each tag without a case below. The tag is compared whole, so VT_BYREF |
  // VT_I4 is no number here and answers 0.
  TProbe type{{}, 0, "Неопределенный"_1251};
  switch (value.vt) {
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
      type = {{}, 1, "Число"_1251};
      break;
    case VT_DATE:
      type = {{}, 3, "Дата"_1251};
      break;
    case VT_BSTR:
      type = {{}, 2, "Строка"_1251};
      break;
    case VT_DISPATCH:
      if (value.pdispVal != nullptr) type = HostObjectType(value.pdispVal);
      break;
    default:
      break;
  }
  if (name != nullptr) name->assign(type.Name);
  return type.Code;
}

std::string_view HostObjectKindAmong(const VARIANT& value,
                                     std::initializer_list<std::string_view> wanted) {
  if (value.vt != VT_DISPATCH || value.pdispVal == nullptr) return {};
  IDispatch* object = value.pdispVal;
  const TProbe* first = std::begin(kProbes);
  for (const TProbe* probe = first; probe != std::end(kProbes); ++probe) {
    if (!MayDecide(*probe, wanted) || !Knows(object, probe->Member)) continue;
    // The earlier probes that may decide a wanted kind have been asked already and are unknown;
    // any other earlier one the object knows decides for a kind that is not wanted.
    for (const TProbe* earlier = first; earlier != probe; ++earlier)
      if (!MayDecide(*earlier, wanted) && Knows(object, earlier->Member)) return {};
    const std::string_view name = Decided(object, *probe).Name;
    return Contains(wanted, name) ? name : std::string_view();
  }
  return {};
}

DISPID GetDispatchId(IDispatch* dispatch, std::string_view name) {
  DISPID id = 0;
  // Unlike in Knows, E_OUTOFMEMORY is not singled out here: it raises the same EError as an
  // unknown name.
  if (FAILED(platform::GetDispatchIdByName(dispatch, name, id)))
    throw EError("Ошибка запроса dispid для "_1251.data() + std::string(name));
  return id;
}

}  // namespace morvanix
