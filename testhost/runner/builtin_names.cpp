#include "builtin_names.h"

#include "platform/case_1251.h"
#include "platform/text_1251.h"

namespace morvanix::runner {
namespace {

using namespace morvanix::literals;

const TBuiltinInfo kBuiltins[] = {
    {EBuiltin::Message, "Сообщить"_1251, "Message", 1, 2, false},
    {EBuiltin::Warning, "Предупреждение"_1251, "DoMessageBox", 1, 2, false},
    {EBuiltin::CreateObject, "СоздатьОбъект"_1251, "CreateObject", 1, 1, true},
    {EBuiltin::LoadAddIn, "ЗагрузитьВнешнююКомпоненту"_1251, "LoadAddIn", 1, 1, true},
    {EBuiltin::ToString, "Строка"_1251, "String", 1, 1, true},
    {EBuiltin::ToNumber, "Число"_1251, "Number", 1, 1, true},
    {EBuiltin::ToDate, "Дата"_1251, "Date", 1, 3, true},
    {EBuiltin::StrLen, "СтрДлина"_1251, "StrLen", 1, 1, true},
    {EBuiltin::Left, "Лев"_1251, "Left", 2, 2, true},
    {EBuiltin::Right, "Прав"_1251, "Right", 2, 2, true},
    {EBuiltin::Mid, "Сред"_1251, "Mid", 2, 3, true},
    {EBuiltin::TrimAll, "СокрЛП"_1251, "TrimAll", 1, 1, true},
    {EBuiltin::Upper, "ВРег"_1251, "Upper", 1, 1, true},
    {EBuiltin::Lower, "НРег"_1251, "Lower", 1, 1, true},
    {EBuiltin::Round, "Окр"_1251, "Round", 1, 3, true},
    {EBuiltin::Int, "Цел"_1251, "Int", 1, 1, true},
    {EBuiltin::ValueTypeStr, "ТипЗначенияСтр"_1251, "ValueTypeStr", 1, 1, true},
    {EBuiltin::EmptyValue, "ПустоеЗначение"_1251, "EmptyValue", 1, 1, true},
    {EBuiltin::CurrentDate, "ТекущаяДата"_1251, "CurDate", 0, 0, true},
    {EBuiltin::ErrorDescription, "ОписаниеОшибки"_1251, "ErrorDescription", 0, 0, true},
    {EBuiltin::EndSession, "ЗавершитьРаботуСистемы"_1251, "ExitSystem", 0, 1, false},
    {EBuiltin::ArgumentCount, "КоличествоАргументов"_1251, "ArgumentCount", 0, 0, true},
    {EBuiltin::Argument, "Аргумент"_1251, "Argument", 1, 1, true},
};

}  // namespace

const TBuiltinInfo* FindBuiltin(std::string_view name) {
  for (const TBuiltinInfo& builtin : kBuiltins)
    if (platform::SameText(name, builtin.Russian) || platform::SameText(name, builtin.English))
      return &builtin;
  return nullptr;
}

}  // namespace morvanix::runner
