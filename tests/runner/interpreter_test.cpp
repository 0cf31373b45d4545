/*
 * Runs whole scripts and compares what they print with expected lines. RunScript sets up a host
 * session, parses the text, runs the module and gathers the message window, adding the run-time
 * error that ended the script, if there was one. Most scripts join several results into one
 * string, so each character of an expected line stands for a separate check. Each call builds its
 * own session, module and interpreter, so no state passes from one script to the next.
 */
#include "interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_session.h"
#include "parser.h"
#include "script_source.h"

namespace morvanix::runner {
namespace {

// A script's message window, one line each ("!!! " before errors), and then "error: " and the
// run-time error that ended it, if one did.
std::vector<std::string> RunScript(std::string_view utf8) {
  // Declared first so that the session exists before parsing starts and is destroyed after the
  // module and the interpreter. Parsing stays outside the try, so an "error: " line can come only
  // from running.
  testhost::THostSession host;
  std::unique_ptr<TModule> module = ParseModule(Script(utf8));
  std::vector<std::string> lines;
  std::string error;
  {
    // The inner block ends the interpreter before the messages are read; the error text is copied
    // out for that reason.
    TInterpreter interpreter(*module, ".");
    try {
      interpreter.Run();
    } catch (const EScriptError& failure) {
      error = "error: " + Utf8Of(failure.Message);
    }
  }
  for (const testhost::TMessageLine& line : host.Messages()) lines.push_back(Utf8Of(line.Shown()));
  if (!error.empty()) lines.push_back(error);
  return lines;
}

using TLines = std::vector<std::string>;

TEST(Interpreter, ParametersByReferenceByValueAndDefaults) {
  // The first call raises х to 2 through а, while у stays 1 because б is a copy: 2, 2, 10, г. The
  // second leaves в empty between commas and so gets its default: 3, 2, 10, 5. In the third, х + 0
  // is a temporary, so а becomes 4 but х stays 3, and the last line is 31.
  EXPECT_EQ(RunScript("Процедура П(а, Знач б, в = 10, г = \"г\")\n"
                "  а = а + 1; б = б + 1;\n"
                "  Сообщить(\"\" + а + б + в + г);\n"
                "КонецПроцедуры\n"
                "х = 1; у = 1;\n"
                "П(х, у);\n"
                "П(х, у, , 5);\n"
                "П(х + 0, у, 7);\n"
                "Сообщить(\"\" + х + у);"),
            (TLines{"2210г", "32105", "427г", "31"}));
}

TEST(Interpreter, ModuleVariablesAreSharedAndLocalsAreNot) {
  // Счет is declared at module level, so both calls add to it and it ends at 2. The procedure's
  // own Л leaves the module's Л at 1. Новая is first assigned inside the procedure and is unknown
  // outside it.
  EXPECT_EQ(RunScript("Перем Счет;\n"
                "Процедура Учесть() Перем Л; Счет = Счет + 1; Л = 5; Новая = 1; КонецПроцедуры\n"
                "Счет = 0; Л = 1; Учесть(); Учесть();\n"
                "Сообщить(\"\" + Счет + Л);\n"
                "Сообщить(Новая);"),
            (TLines{"21", "error: Переменная не определена: Новая"}));
}

TEST(Interpreter, LoopsBreakContinueAndTheCounterAfterTheLoop) {
  // 8 is skipped as even before the second test sees it, so the break comes at 9 and к keeps that
  // value. A loop that never runs leaves its start value in м. Assigning the counter inside the
  // body counts: н goes 1 to 2, 3 to 4, 5 to 6, then steps to 7 and ends after three turns.
  EXPECT_EQ(RunScript("с = \"\";\n"
                "Для к = 1 По 10 Цикл\n"
                "  Если к % 2 = 0 Тогда Продолжить; КонецЕсли;\n"
                "  Если к > 7 Тогда Прервать; КонецЕсли;\n"
                "  с = с + к;\n"
                "КонецЦикла;\n"
                "Для м = 1 По 0 Цикл с = с + \"!\"; КонецЦикла;\n"
                "Для н = 1 По 5 Цикл н = н + 1; с = с + \"н\"; КонецЦикла;\n"
                "Сообщить(с + \" \" + к + \" \" + м + \" \" + н);\n"
                "п = 3; Пока п > 0 Цикл п = п - 1; КонецЦикла; Сообщить(п);"),
            (TLines{"1357ннн 9 1 7", "0"}));
}

TEST(Interpreter, ReturnLeavesNestedLoopsAndAFunctionWithoutReturnAnswersEmpty) {
  // Прервать leaves only the inner endless loop, so the outer one goes on to the next а; Возврат
  // leaves both at once. Найти(40) runs out of turns, and its missing result counts as an empty
  // value.
  EXPECT_EQ(RunScript("Функция Найти(ч)\n"
                "  Для а = 1 По 10 Цикл Пока 1 Цикл Если а = ч Тогда Возврат а * 10; КонецЕсли; "
                "Прервать; КонецЦикла; КонецЦикла;\n"
                "КонецФункции\n"
                "Сообщить(Найти(4)); Сообщить(ПустоеЗначение(Найти(40)));"),
            (TLines{"40", "1"}));
}

TEST(Interpreter, LogicalOperatorsLookAtTheRightSideOnlyWhenNeeded) {
  // Нет is never assigned, so evaluating it would end the script with an error. И, ИЛИ and НЕ
  // answer 1 or 0, not one of their operands: 1 И 2 gives 1.
  EXPECT_EQ(RunScript("Если 0 И Нет.Поле Тогда КонецЕсли; Если 1 ИЛИ Нет.Поле Тогда Сообщить(\"да\"); КонецЕсли;\n"
                "Сообщить(\"\" + (1 И 2) + (0 ИЛИ 0) + (НЕ 0) + ?(0, Нет, \"в\"));"),
            (TLines{"да", "101в"}));
}

TEST(Interpreter, TryCatchesRunTimeErrorsAndKeepsTheirText) {
  // The first error arises inside a function and is caught by its caller. A failed СоздатьОбъект
  // also writes its own "!!! " line before the handler runs; the other errors leave only what the
  // handler prints. The final division shows that execution goes on normally.
  EXPECT_EQ(RunScript("Функция Делить(а, б) Возврат а / б; КонецФункции\n"
                "Попытка\n"
                "  Сообщить(Делить(1, 0));\n"
                "Исключение\n"
                "  Сообщить(\"1: \" + ОписаниеОшибки());\n"
                "КонецПопытки;\n"
                "Попытка Т = СоздатьОбъект(\"Нет\"); Исключение Сообщить(\"2: \" + ОписаниеОшибки()); КонецПопытки;\n"
                "Попытка а = 1; а.Поле = 2; Исключение Сообщить(\"3: \" + ОписаниеОшибки()); КонецПопытки;\n"
                "Попытка а = '01.01.2000' < 5; Исключение Сообщить(\"4: \" + ОписаниеОшибки()); КонецПопытки;\n"
                "Сообщить(Делить(6, 3));"),
            (TLines{"1: Деление на ноль", "!!! Неизвестный тип объекта: Нет", "2: Неизвестный тип объекта: Нет",
                    "3: Значение не является объектом: Поле",
                    "4: Значение не может быть преобразовано в дату", "2"}));
}

TEST(Interpreter, RecursionEndsAtAFixedDepthAndDeepEvaluationToo) {
  // Each level holds a deeply nested expression, so that evaluation as a whole reaches its bound
  // before the calls do.
  std::string nested = "н";
  for (int i = 0; i < 80; ++i) nested = "(" + nested + " + 0)";
  // Счет(150) needs 151 calls open at once, so the bound must lie above that. It runs after two
  // caught overflows, so a depth not unwound by them would make it fail.
  EXPECT_EQ(RunScript("Функция Р(н) Возврат Р(н + 1); КонецФункции\n"
                "Функция Г(н) Возврат Г(" + nested + " + 1); КонецФункции\n"
                "Попытка Р(1); Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"
                "Попытка Г(1); Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"
                "Функция Счет(н) Если н = 0 Тогда Возврат 0; КонецЕсли; Возврат 1 + Счет(н - 1); КонецФункции\n"
                "Сообщить(Счет(150));"),
            (TLines{"Переполнение стека: слишком глубокая вложенность вызовов процедур и функций",
                    "Переполнение стека: слишком глубокая вложенность вызовов процедур и функций", "150"}));
}

TEST(Interpreter, BuiltIns) {
  struct Case {
    const char* Expression;
    const char* Shown;
  };
  // Rules worth knowing before changing a row: Окр sends a half away from zero (-2.5 to -3) unless
  // its third argument is 0 (2.5 to 2), and 2.675 must give 2.68 although it has no exact binary
  // form. Цел cuts toward zero. The left operand decides what + does: 5 + "5" is 10, "5" + 5 is
  // 55. Сред treats start 0 as 1, and Прав with a negative length gives nothing. Strings compare
  // by case, numbers and dates also against their text.
  const std::vector<Case> cases = {
      {"Строка(1/4) + Строка(1/3) + Строка(-0)", "0.250.3333333333333330"},
      {"Строка(Число(\" 12.5кг\") + Число(\"кг\"))", "12.5"},
      {"Строка(Дата(\"29.02.2000\")) + Строка(Дата(2024, 12, 31)) + \"|\" + Дата(\"\") + \"|\"",
       "29.02.200031.12.2024|  .  .    |"},
      {"Строка(СтрДлина(\"абв\")) + Лев(\"абв\", 2) + Лев(\"абв\", 9) + Прав(\"абв\", 1) + Прав(\"абв\", -1)",
       "3абабвв"},
      {"Сред(\"абвгд\", 2, 2) + Сред(\"абвгд\", 4) + Сред(\"абвгд\", 0, 1) + Сред(\"абв\", 9) + \"|\"", "бвгда|"},
      {"\"|\" + СокрЛП(\"  а б \") + \"|\" + ВРег(\"аЁz\") + НРег(\"БЁZ\")", "|а б|АЁZбёz"},
      {"\"\" + Окр(2.675, 2) + \" \" + Окр(-2.5) + \" \" + Окр(2.5, 0, 0) + \" \" + Окр(1250, -2) + \" \" + Цел(-7.9)",
       "2.68 -3 2 1300 -7"},
      {"ТипЗначенияСтр(1) + ТипЗначенияСтр(\"\") + ТипЗначенияСтр('01.01.2000') + ТипЗначенияСтр(Пусто()) + "
       "ТипЗначенияСтр(СоздатьОбъект(\"AddIn.Morvanix\"))",
       "ЧислоСтрокаДатаAddIn.Morvanix"},
      {"\"\" + ПустоеЗначение(0) + ПустоеЗначение(\"  \") + ПустоеЗначение('00.00.0000') + ПустоеЗначение(Пусто()) + "
       "ПустоеЗначение(\"0\") + ПустоеЗначение(СоздатьОбъект(\"СписокЗначений\"))",
       "111100"},
      {"\"\" + ('10.01.2000' - '01.01.2000') + \" \" + ('01.03.2000' - 1) + \" \" + (5 + \"5\") + \" \" + (\"5\" + 5)",
       "9 29.02.2000 10 55"},
      {"\"\" + (\"б\" > \"А\") + (\"а\" = \"А\") + (1 = \"1\") + ('01.01.2000' = \"01.01.2000\") + (Пусто() = 0)",
       "10111"},
  };
  for (const Case& c : cases) {
    // Пусто has no Возврат and so supplies the empty value some rows need. It stands first because
    // functions precede the module's statements. Exactly one line is expected, so a run-time error
    // fails the row as well.
    std::string script = std::string("Функция Пусто() КонецФункции\nСообщить(") + c.Expression + ");";
    EXPECT_EQ(RunScript(script), TLines{c.Shown}) << c.Expression;
  }
}

TEST(Interpreter, ObjectsAnswerLateBoundAndCompareByIdentity) {
  // Т2 = Т shares the object, so the 7 set through Т2 is read through Т. Д is of the same type but
  // a separate object: it is unequal to Т and still has 0 columns. The column name becomes a field
  // at run time, and an unknown name ends the script with an error.
  EXPECT_EQ(RunScript("Т = СоздатьОбъект(\"AddIn.Morvanix\"); Т2 = Т; Д = СоздатьОбъект(\"AddIn.Morvanix\");\n"
                "Т.НоваяКолонка(\"Сумма\", \"Число\"); Т.НоваяСтрока(); Т2.Сумма = 7;\n"
                "Сообщить(\"\" + Т.Сумма + (Т = Т2) + (Т = Д) + (Т <> Д) + Д.КоличествоКолонок());\n"
                "Сообщить(Т.Нет);"),
            (TLines{"71010", "error: Поле объекта не обнаружено: Нет"}));
}

}  // namespace
}  // namespace morvanix::runner
