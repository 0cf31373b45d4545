// A short script session against the component, played through the substitute host:
//
//   Таблица = СоздатьОбъект("AddIn.Morvanix");
//   Таблица.НоваяКолонка("Число: Сумма, Количество");
//   Таблица.НоваяСтрока();
//   Таблица.Сумма = 1250.5;
//   Таблица.Количество = 4;
//   Таблица.НоваяСтрока();
//   Таблица.Сумма = 0.12345678901234567;   // the table keeps 13 decimals
//   Таблица.Количество = 1;
//   Сообщить("Строк: " + Таблица.КоличествоСтрок());
//   Таблица.ВыбратьСтроки();
//   Пока Таблица.ПолучитьСтроку() = 1 Цикл ... Таблица.Сумма ... КонецЦикла;
//   Таблица.НоваяКолонка("Дата: Сумма");    // fails: the name is taken
//   Таблица.Выгрузить("таблица.mvx");        // to a file, and back into a new object
//   Копия = СоздатьОбъект("AddIn.Morvanix");
//   Копия.Загрузить("таблица.mvx");
//   ТЗ = Таблица.Выгрузить("ТаблицаЗначений"); // to the host's own value table
//
// It prints each statement with what the component answered, the table's lines as the walk
// reads them, and then the host's message window. Texts inside are Windows-1251; they are printed
// as UTF-8.

#include <cstdio>
#include <string>
#include <string_view>

#include "component_object.h"
#include "host_session.h"
#include "platform/number_text.h"
#include "platform/text_1251.h"
#include "platform/utf8_text.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"

namespace {

using namespace morvanix::literals;
using morvanix::platform::TVariant;
using morvanix::testhost::TCallResult;
using morvanix::testhost::THostObject;
using morvanix::testhost::THostSession;

// The UTF-8 form of a 1251 text, for the terminal.
std::string Utf8(std::string_view text) { return morvanix::platform::TextToUtf8(text); }

// A value as the script would see it printed (1251).
std::string Shown(const TCallResult& result) {
  if (!result.Ok()) return "(the statement failed)";
  const VARIANT& value = result.Value.Get();
  switch (value.vt) {
    case VT_I4: return std::to_string(value.lVal);
    case VT_R8: return morvanix::platform::FormatGeneralNumber(value.dblVal);
    case VT_BSTR: return result.Text();
    case VT_EMPTY: return "";
    case VT_DISPATCH: return "(an object)";
    default: return "(a value of type " + std::to_string(value.vt) + ")";
  }
}

// A statement whose answer is printed after it.
void Print(std::string_view statement, const TCallResult& result) {
  std::printf("%s -> %s\n", Utf8(statement).c_str(), Utf8(Shown(result)).c_str());
}

// An assignment, printed when it fails.
void Assign(const THostObject& table, std::string_view property, const TVariant& value) {
  if (!table.Set(property, value).Ok())
    std::printf("Таблица.%s = ...: the statement failed\n", Utf8(property).c_str());
}

}  // namespace

int main() {
  THostSession host;
  const morvanix::testhost::TComponentInfo& component = morvanix::testhost::LoadComponent();
  if (component.Code != S_OK) {
    std::printf("The component did not load (0x%08X).\n", static_cast<unsigned>(component.Code));
    return 1;
  }
  THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
  if (!table) {
    std::printf("СоздатьОбъект(\"AddIn.Morvanix\") failed.\n");
    return 1;
  }
  Print("Таблица.Версия()"_1251, table.Call("Версия"_1251));
  Print("Таблица.НоваяКолонка(\"Число: Сумма, Количество\")"_1251,
        table.Call("НоваяКолонка"_1251, {"Число: Сумма, Количество"_1251}));
  Print("Таблица.НоваяСтрока()"_1251, table.Call("НоваяСтрока"_1251));
  Assign(table, "Сумма"_1251, 1250.5);
  Assign(table, "Количество"_1251, 4);
  Print("Таблица.НоваяСтрока()"_1251, table.Call("НоваяСтрока"_1251));
  Assign(table, "Сумма"_1251, 0.12345678901234567);
  Assign(table, "Количество"_1251, 1);

  const TCallResult lines = table.Call("КоличествоСтрок"_1251);
  const std::string message = std::string("Строк: "_1251) + Shown(lines);
  host.Application().Call("Сообщить"_1251, {std::string_view(message)});

  std::printf("\nThe lines, walked with ВыбратьСтроки() and ПолучитьСтроку():\n");
  std::printf("  НомерСтроки  Сумма              Количество\n");
  table.Call("ВыбратьСтроки"_1251);
  while (Shown(table.Call("ПолучитьСтроку"_1251)) == "1") {
    std::printf("  %-11s  %-17s  %s\n", Shown(table.Get("НомерСтроки"_1251)).c_str(),
                Shown(table.Get("Сумма"_1251)).c_str(), Shown(table.Get("Количество"_1251)).c_str());
  }

  std::printf("\n");
  Print("Таблица.НоваяКолонка(\"Дата: Сумма\")"_1251,
        table.Call("НоваяКолонка"_1251, {"Дата: Сумма"_1251}));

  std::printf("\nThe table to a file and back, and to the host's value table:\n");
  Print("Таблица.Выгрузить(\"таблица.mvx\")"_1251, table.Call("Выгрузить"_1251, {"таблица.mvx"_1251}));
  THostObject copy = host.CreateObject("AddIn.Morvanix"_1251);
  copy.Run("Загрузить"_1251, {"таблица.mvx"_1251});
  Print("Копия.КоличествоСтрок() after Копия.Загрузить(\"таблица.mvx\")"_1251,
        copy.Call("КоличествоСтрок"_1251));
  Print("Копия.ПолучитьЗначение(2, \"Сумма\")"_1251,
        copy.Call("ПолучитьЗначение"_1251, {2, "Сумма"_1251}));
  const TCallResult unloaded = table.Call("Выгрузить"_1251, {"ТаблицаЗначений"_1251});
  Print("ТЗ = Таблица.Выгрузить(\"ТаблицаЗначений\")"_1251, unloaded);
  if (unloaded.Ok() && unloaded.Value.Type() == VT_DISPATCH) {
    THostObject valueTable(THostObject::Adopt(TVariant(unloaded.Value).Detach().pdispVal));
    Print("ТЗ.КоличествоСтрок()"_1251, valueTable.Call("КоличествоСтрок"_1251));
    Print("ТЗ.ПолучитьЗначение(1, \"Сумма\")"_1251,
          valueTable.Call("ПолучитьЗначение"_1251, {1, "Сумма"_1251}));
  }

  std::printf("\nMessage window:\n");
  for (const auto& line : host.Messages()) std::printf("  %s\n", Utf8(line.Shown()).c_str());
  return 0;
}
