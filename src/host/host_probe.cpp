/*
 * Sorts a host value by its variant tag alone, except for dispatch objects, which are asked for
 * one member name after another until one is known. Those probes only look names up; no member of
 * the object is called. The same look-up serves callers that need an identifier to call by, and
 * there a failure becomes an EError instead of a plain no.
 */
#include "host/host_probe.h"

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

// The probe order: the first member name the object knows decides. "ПорядковыйНомер" is told
// apart further by "ПредставлениеВида" (see HostObjectType).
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
    {"ПорядковыйНомер"_1251, 17, "ПланСчетов"_1251},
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

TProbe HostObjectType(IDispatch* object) {
  for (const TProbe& probe : kProbes) {
    if (!Knows(object, probe.Member)) continue;
    // An object that knows both names answers 10; one that knows only the first keeps the 17 of
    // the table.
    if (probe.Member == "ПорядковыйНомер"_1251 && Knows(object, "ПредставлениеВида"_1251))
      return {probe.Member, 10, "Перечисление"_1251};
    return probe;
  }
  return {{}, 100, "НеизвестныйОбъект"_1251};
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

DISPID GetDispatchId(IDispatch* dispatch, std::string_view name) {
  DISPID id = 0;
  // Unlike in Knows, E_OUTOFMEMORY is not singled out here: it raises the same EError as an
  // unknown name.
  if (FAILED(platform::GetDispatchIdByName(dispatch, name, id)))
    throw EError("Ошибка запроса dispid для "_1251.data() + std::string(name));
  return id;
}

}  // namespace morvanix
