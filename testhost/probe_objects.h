#pragma once

// Host objects that the component tells apart by probing member names: one kind for every name of
// the component's probe table, and one that knows none of them. Each knows exactly its names; they
// only need to be found, so calling any of them fails the statement.

#include <string_view>

#include "platform/com.h"

namespace morvanix::testhost {

enum class EProbeKind {
  Catalog,          // "ТекущийЭлемент"
  Document,         // "Провести"
  ValueTable,       // "Свернуть"
  ValueList,        // "РазмерСписка"
  Query,            // "ЗначениеУпорядочивания"
  Register,         // "УстановитьЗначениеФильтра"
  SubcontoKind,     // "ТипСубконто"
  Account,          // "ТекущийСчет"
  Text,             // "КодоваяСтраница"
  Enumeration,      // "ПорядковыйНомер" and "ПредставлениеВида"
  ChartOfAccounts,  // "ПорядковыйНомер" alone
  Calendar,         // "УчитыватьПраздники"
  CalculationKind,  // "ВытесняетВидРасчета"
  Unknown,          // none of them
};

inline constexpr EProbeKind kAllProbeKinds[] = {
    EProbeKind::Catalog,     EProbeKind::Document,        EProbeKind::ValueTable,
    EProbeKind::ValueList,   EProbeKind::Query,           EProbeKind::Register,
    EProbeKind::SubcontoKind, EProbeKind::Account,        EProbeKind::Text,
    EProbeKind::Enumeration, EProbeKind::ChartOfAccounts, EProbeKind::Calendar,
    EProbeKind::CalculationKind, EProbeKind::Unknown};

// The host's type name of a kind (1251), under which "CreateObject" makes it; empty for Unknown,
// which no type name creates.
std::string_view ProbeTypeName(EProbeKind kind);

// A new probe object of kind, one reference for the caller.
IDispatch* MakeProbeObject(EProbeKind kind);

}  // namespace morvanix::testhost
