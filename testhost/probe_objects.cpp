#include "probe_objects.h"

#include <vector>

#include "export_object.h"
#include "host_members.h"
#include "platform/text_1251.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;

struct TProbeKindInfo {
  EProbeKind Kind;
  std::string_view TypeName;
  std::vector<std::string_view> Names;
};

// Built on the first call and constant afterwards, so the references InfoOf returns into it stay
// valid. The Unknown row must stay last, because InfoOf falls back to back().
const std::vector<TProbeKindInfo>& ProbeKinds() {
  static const std::vector<TProbeKindInfo> kinds = {
      {EProbeKind::Catalog, "Справочник"_1251, {"ТекущийЭлемент"_1251}},
      {EProbeKind::Document, "Документ"_1251, {"Провести"_1251}},
      {EProbeKind::ValueTable, "ТаблицаЗначений"_1251, {"Свернуть"_1251}},
      {EProbeKind::ValueList, "СписокЗначений"_1251, {"РазмерСписка"_1251}},
      {EProbeKind::Query, "Запрос"_1251, {"ЗначениеУпорядочивания"_1251}},
      {EProbeKind::Register, "Регистр"_1251, {"УстановитьЗначениеФильтра"_1251}},
      {EProbeKind::SubcontoKind, "ВидСубконто"_1251, {"ТипСубконто"_1251}},
      {EProbeKind::Account, "Счет"_1251, {"ТекущийСчет"_1251}},
      {EProbeKind::Text, "Текст"_1251, {"КодоваяСтраница"_1251}},
      {EProbeKind::Enumeration, "Перечисление"_1251,
       {"ПорядковыйНомер"_1251, "ПредставлениеВида"_1251}},
      {EProbeKind::ChartOfAccounts, "ПланСчетов"_1251, {"ПорядковыйНомер"_1251}},
      {EProbeKind::Calendar, "Календарь"_1251, {"УчитыватьПраздники"_1251}},
      {EProbeKind::CalculationKind, "ВидРасчета"_1251, {"ВытесняетВидРасчета"_1251}},
      {EProbeKind::Unknown, {}, {}},
  };
  return kinds;
}

const TProbeKindInfo& InfoOf(EProbeKind kind) {
  for (const TProbeKindInfo& info : ProbeKinds())
    if (info.Kind == kind) return info;
  return ProbeKinds().back();
}

// Catalogs, documents and enumerations answer the host's type codes and are saved in its form.
uint16_t TypeCodeOf(EProbeKind kind) {
  switch (kind) {
    case EProbeKind::Catalog: return hostlib::kTypeCatalog;
    case EProbeKind::Document: return hostlib::kTypeDocument;
    case EProbeKind::Enumeration: return hostlib::kTypeEnumeration;
    default: return hostlib::kTypeObject;
  }
}

// Names the same three kinds as TypeCodeOf, and a kind added to one belongs in the other too. The
// rest get 0 together with the general object type code.
char KindLetterOf(EProbeKind kind) {
  switch (kind) {
    case EProbeKind::Catalog: return 'B';
    case EProbeKind::Document: return 'O';
    case EProbeKind::Enumeration: return 'E';
    default: return 0;
  }
}

class TProbeContext final : public THostContext {
 public:
  explicit TProbeContext(const TProbeKindInfo& info)
      : THostContext(TypeCodeOf(info.Kind), KindLetterOf(info.Kind), info.TypeName) {
    // Ids count from 1 in table order, so Enumeration's two names get 1 and 2. A kind with no
    // names leaves Members empty, and there is nothing for FindMember to match.
    DISPID id = 1;
    for (std::string_view name : info.Names) Members.push_back(THostMemberName{id++, {}, name});
  }

  HRESULT FindMember(std::string_view name, DISPID& id) override {
    return FindHostMember(Members, name, id);
  }

  HRESULT Invoke(DISPID, WORD, const DISPPARAMS&, VARIANT*) override { return E_NOTIMPL; }

 private:
  std::vector<THostMemberName> Members;
};

}  // namespace

std::string_view ProbeTypeName(EProbeKind kind) { return InfoOf(kind).TypeName; }

IDispatch* MakeProbeObject(EProbeKind kind) {
  return THostExportObject::Make(new TProbeContext(InfoOf(kind)));
}

}  // namespace morvanix::testhost
