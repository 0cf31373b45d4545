/*
 * Holds the table of built-in names and looks a name up in it. A script may use the Russian or the
 * English name, and both lead to the same row, whose Id then selects the code that runs the call.
 * The argument limits and the function flag travel with the row, so a caller can check a call
 * without knowing the built-in.
 */
#include "builtin_names.h"

#include "platform/case_1251.h"
#include "platform/text_1251.h"

namespace morvanix::runner {
namespace {

using namespace morvanix::literals;

// Columns: Id, Russian name, English name, fewest and most arguments, and whether it returns a
// value. The limits express optional arguments: Сред takes 2 to 3, so its length may be left out.
// The English name need not match the Id, as with Warning and "DoMessageBox". A new row also needs
// its EBuiltin value and a case in RunBuiltin, which otherwise returns the empty value.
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
    {EBuiltin::ValueType, "ТипЗначения"_1251, "ValueType", 1, 1, true},
    {EBuiltin::Format, "Формат"_1251, "Format", 2, 2, true},
    {EBuiltin::TrimLeft, "СокрЛ"_1251, "TrimL", 1, 1, true},
    {EBuiltin::TrimRight, "СокрП"_1251, "TrimR", 1, 1, true},
    {EBuiltin::Find, "Найти"_1251, "Find", 2, 2, true},
    {EBuiltin::StrReplace, "СтрЗаменить"_1251, "StrReplace", 3, 3, true},
    {EBuiltin::StrCountOccur, "СтрЧислоВхождений"_1251, "StrCountOccur", 2, 2, true},
    {EBuiltin::StrLineCount, "СтрЧислоСтрок"_1251, "StrLineCount", 1, 1, true},
    {EBuiltin::StrGetLine, "СтрПолучитьСтроку"_1251, "StrGetLine", 2, 2, true},
    {EBuiltin::IsBlankString, "ПустаяСтрока"_1251, "IsBlankString", 1, 1, true},
    {EBuiltin::Chr, "Симв"_1251, "Chr", 1, 1, true},
    {EBuiltin::Asc, "КодСимв"_1251, "Asc", 1, 1, true},
    {EBuiltin::Max, "Макс"_1251, "Max", 1, kMaxBuiltinArguments, true},
    {EBuiltin::Min, "Мин"_1251, "Min", 1, kMaxBuiltinArguments, true},
    {EBuiltin::Log, "Лог"_1251, "Log", 1, 1, true},
    {EBuiltin::Log10, "Лог10"_1251, "Log10", 1, 1, true},
    {EBuiltin::GetYear, "ДатаГод"_1251, "GetYear", 1, 1, true},
    {EBuiltin::GetMonth, "ДатаМесяц"_1251, "GetMonth", 1, 1, true},
    {EBuiltin::GetDay, "ДатаЧисло"_1251, "GetDay", 1, 1, true},
    {EBuiltin::BegOfMonth, "НачМесяца"_1251, "BegOfMonth", 1, 1, true},
    {EBuiltin::EndOfMonth, "КонМесяца"_1251, "EndOfMonth", 1, 1, true},
    {EBuiltin::BegOfYear, "НачГода"_1251, "BegOfYear", 1, 1, true},
    {EBuiltin::EndOfYear, "КонГода"_1251, "EndOfYear", 1, 1, true},
    {EBuiltin::AddMonth, "ДобавитьМесяц"_1251, "AddMonth", 2, 2, true},
    {EBuiltin::DayOfWeek, "ДеньНедели"_1251, "DayOfWeek", 1, 1, true},
    {EBuiltin::EndSession, "ЗавершитьРаботуСистемы"_1251, "ExitSystem", 0, 1, false},
    {EBuiltin::ArgumentCount, "КоличествоАргументов"_1251, "ArgumentCount", 0, 0, true},
    {EBuiltin::Argument, "Аргумент"_1251, "Argument", 1, 1, true},
};

}  // namespace

// Goes through the rows in order and returns the first match, so a name must not occur in two
// rows: the later one could not be reached by it. The pointer refers to the constant table, so it
// stays valid while the program runs and must not be freed. Null means that the name is no
// built-in, which leaves the caller to decide what else it may be.
const TBuiltinInfo* FindBuiltin(std::string_view name) {
  for (const TBuiltinInfo& builtin : kBuiltins)
    if (platform::SameText(name, builtin.Russian) || platform::SameText(name, builtin.English))
      return &builtin;
  return nullptr;
}

}  // namespace morvanix::runner
