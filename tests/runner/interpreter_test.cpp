/*
 * Runs small scripts through the parser and the interpreter and compares what they show with the
 * expected lines. Most tests go through one helper, which turns the messages and a final run-time
 * error into a list of texts, so output, order and failure are checked together. Scripts often
 * join several results into one string, and a wrong digit there points at one part of the
 * expression. Where a script provokes an error inside Попытка, the statements after it also show
 * that the interpreter can go on.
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
  testhost::THostSession host;
  // Parsing stands outside the try below, so an error in the script's syntax is not turned into a
  // line of the result.
  std::unique_ptr<TModule> module = ParseModule(Script(utf8));
  std::vector<std::string> lines;
  std::string error;
  {
    // The inner block ends the interpreter's life before the messages are collected, while the
    // host and the module, declared earlier, outlive it.
    TInterpreter interpreter(*module, ".");
    try {
      interpreter.Run();
    } catch (const EScriptError& failure) {
      error = "error: " + Utf8Of(failure.Message);
    }
  }
  for (const testhost::TMessageLine& line : host.Messages()) lines.push_back(Utf8Of(line.Shown()));
  // The error goes last because it ended the run; a script that finishes without one adds no line.
  if (!error.empty()) lines.push_back(error);
  return lines;
}

using TLines = std::vector<std::string>;

TEST(Interpreter, ParametersByReferenceByValueAndDefaults) {
  // In the first call а refers to х and makes it 2, while б is a copy of у, giving 2, 2, 10, г.
  // The second call skips в, which takes its default 10, and passes 5 for г. In the third, х + 0
  // is a temporary value, so а becomes 4 but х stays 3; the last line shows х = 3 and у = 1.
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
  // Счет is declared in the module, so two calls raise it to 2. Л is declared again inside the
  // procedure and its 5 does not reach the module's 1. Новая is first assigned inside the
  // procedure, which makes it local, so reading it in the module is an error.
  EXPECT_EQ(RunScript("Перем Счет;\n"
                "Процедура Учесть() Перем Л; Счет = Счет + 1; Л = 5; Новая = 1; КонецПроцедуры\n"
                "Счет = 0; Л = 1; Учесть(); Учесть();\n"
                "Сообщить(\"\" + Счет + Л);\n"
                "Сообщить(Новая);"),
            (TLines{"21", "error: Переменная не определена: Новая"}));
}

TEST(Interpreter, LoopsBreakContinueAndTheCounterAfterTheLoop) {
  // к skips even numbers and leaves the loop at 9, the first odd number above 7, and keeps that
  // value. м keeps its start value 1 although the body did not run. н is also changed by the body,
  // so it goes 1 to 2, 3 to 4, 5 to 6, adding three letters, and the step to 7 ends the loop.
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
  // With 4 the return happens inside two open loops and gives 40. With 40 no а from 1 to 10
  // matches, so the function runs off its end and its empty result makes ПустоеЗначение answer 1.
  EXPECT_EQ(RunScript("Функция Найти(ч)\n"
                "  Для а = 1 По 10 Цикл Пока 1 Цикл Если а = ч Тогда Возврат а * 10; КонецЕсли; "
                "Прервать; КонецЦикла; КонецЦикла;\n"
                "КонецФункции\n"
                "Сообщить(Найти(4)); Сообщить(ПустоеЗначение(Найти(40)));"),
            (TLines{"40", "1"}));
}

TEST(Interpreter, LogicalOperatorsLookAtTheRightSideOnlyWhenNeeded) {
  // Нет is not defined, so evaluating it would stop the script; getting both lines shows that И,
  // ИЛИ and the ?() choice left it alone. The second line also shows that logical results are 1 or
  // 0: 1 И 2 gives 1, not 2.
  EXPECT_EQ(RunScript("Если 0 И Нет.Поле Тогда КонецЕсли; Если 1 ИЛИ Нет.Поле Тогда Сообщить(\"да\"); КонецЕсли;\n"
                "Сообщить(\"\" + (1 И 2) + (0 ИЛИ 0) + (НЕ 0) + ?(0, Нет, \"в\"));"),
            (TLines{"да", "101в"}));
}

TEST(Interpreter, TryCatchesRunTimeErrorsAndKeepsTheirText) {
  // A failed СоздатьОбъект writes its own "!!!" line even when the error is caught, so that line
  // comes before the handler's. The last call divides 6 by 3 after the same function had failed,
  // which shows that a caught error leaves it usable.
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
  // Both functions call themselves without end and must stop with the same message instead of
  // exhausting the real stack. Счет(150) runs afterwards in the same interpreter, so the depth
  // reached by the failed calls must have been given back.
  EXPECT_EQ(RunScript("Функция Р(н) Возврат Р(н + 1); КонецФункции\n"
                "Функция Г(н) Возврат Г(" + nested + " + 1); КонецФункции\n"
                "Попытка Р(1); Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"
                "Попытка Г(1); Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"
                "Функция Счет(н) Если н = 0 Тогда Возврат 0; КонецЕсли; Возврат 1 + Счет(н - 1); КонецФункции\n"
                "Сообщить(Счет(150));"),
            (TLines{"Переполнение стека: слишком глубокая вложенность вызовов процедур и функций",
                    "Переполнение стека: слишком глубокая вложенность вызовов процедур и функций", "150"}));
}

TEST(Interpreter, ArraysAreNumberedFromOneAndSharedWithProceduresWithoutZnach) {
  // М shares the array, so А[1] becomes м; Копия is a copy and its к is lost; Элемент refers to
  // one element and sets А[3] to 7. An index is cut to a whole number, so А[2.9] sets А[2], and
  // the line reads м, 20, 7. Л is new in each call: its first element is empty both times. The
  // indexes 0 and 4 lie just outside an array of 3.
  EXPECT_EQ(RunScript("Перем А[3];\n"
                "Процедура Заполнить(М, Знач Копия, Элемент) М[1] = \"м\"; Копия[1] = \"к\"; Элемент = 7; "
                "КонецПроцедуры\n"
                "Процедура Локальный() Перем Л[2]; Л[2] = 5; Сообщить(\"\" + Л[1] + \"|\" + Л[2]); КонецПроцедуры\n"
                "А[1] = 10; А[2.9] = 20;\n"
                "Заполнить(А, А, А[3]);\n"
                "Сообщить(\"\" + А[1] + А[2] + А[3]);\n"
                "Б = 1; Локальный(); Локальный();\n"
                "Попытка А[0] = 1; Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"
                "Попытка Сообщить(А[4]); Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"
                "Попытка Сообщить(А); Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"
                "Попытка А = 1; Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"
                "Попытка Б[1] = 1; Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"
                "Попытка Для А = 1 По 2 Цикл КонецЦикла; Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"),
            (TLines{"м207", "|5", "|5", "Индекс находится за границами массива",
                    "Индекс находится за границами массива", "Переменная является массивом: А",
                    "Переменная является массивом: А", "Переменная не является массивом: Б",
                    "Переменная является массивом: А"}));
}

// Local arrays of recursive calls count together; past the bound a call gets a run-time error
// and what it had given back.
TEST(Interpreter, ArraysAliveTogetherAreBounded) {
  // Глубже(9) has ten calls alive, each with 100000 elements, which is exactly the bound of
  // 1000000; Глубже(10) would need 1100000. The final Глубже(9) needs the full amount again, so it
  // works only if the failed chain released its arrays.
  EXPECT_EQ(RunScript("Функция Глубже(Н) Перем Л[100000]; Если Н = 0 Тогда Возврат 0; КонецЕсли; "
                "Возврат 1 + Глубже(Н - 1); КонецФункции\n"
                "Сообщить(Глубже(9));\n"
                "Попытка Глубже(10); Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"
                "Сообщить(Глубже(9));"),
            (TLines{"9", "Слишком много элементов в массивах: не более 1000000 одновременно", "9"}));
}

TEST(Interpreter, JumpsGoToLabelsOfTheirBlockOrAnOuterOne) {
  // Найти(6) jumps out of two loops at 2 * 3, and both counters keep their values after the jump.
  // Найти(7) finds no pair and jumps forward over the other label. The jump to ~Снова goes
  // backwards out of a Попытка, twice, until Н is 3.
  EXPECT_EQ(RunScript("Процедура Найти(Ч)\n"
                "  Для Х = 1 По 3 Цикл Для К = 1 По 3 Цикл\n"
                "    Если Х * К = Ч Тогда Перейти ~Найдено; КонецЕсли;\n"
                "  КонецЦикла; КонецЦикла;\n"
                "  Сообщить(\"нет \" + Ч); Перейти ~Конец;\n"
                "  ~Найдено: Сообщить(\"\" + Х + \"*\" + К);\n"
                "  ~Конец:\n"
                "КонецПроцедуры\n"
                "Н = 0;\n"
                "~Снова: Н = Н + 1;\n"
                "Попытка Если Н < 3 Тогда Перейти ~Снова; КонецЕсли; Исключение КонецПопытки;\n"
                "Найти(6); Найти(7); Сообщить(Н);"),
            (TLines{"2*3", "нет 7", "3"}));
}

TEST(Interpreter, RaiseStopsWithItsTextOrTheLastError) {
  // Without an argument ВызватьИсключение raises again the error being handled, so the outer
  // handler sees the division's text. The last one stands outside a Попытка and ends the script.
  EXPECT_EQ(RunScript("Попытка ВызватьИсключение \"свой \" + 1; Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"
                "Попытка\n"
                "  Попытка а = 1 / 0; Исключение ВызватьИсключение; КонецПопытки;\n"
                "Исключение\n"
                "  Сообщить(\"снова: \" + ОписаниеОшибки());\n"
                "КонецПопытки;\n"
                "ВызватьИсключение(\"конец\");"),
            (TLines{"свой 1", "снова: Деление на ноль", "error: конец"}));
}

TEST(Interpreter, EndOfSessionEndsTheRunAtOnceEvenInsideTry) {
  // The end of the session is not an error that Исключение can catch: neither нет nor после
  // appears. There is no error line either, so Run returns normally.
  EXPECT_EQ(RunScript("Процедура Выйти() Попытка ЗавершитьРаботуСистемы(); Исключение Сообщить(\"нет\"); "
                "КонецПопытки; КонецПроцедуры\n"
                "Сообщить(\"до\"); Выйти(); Сообщить(\"после\");"),
            (TLines{"до"}));
}

// The chain of a run-time error names each procedure it left, with the place in it, from the
// innermost out; an error caught on the way leaves no chain behind.
TEST(Interpreter, RunTimeErrorsCarryTheirChainOfCalls) {
  testhost::THostSession host;
  std::unique_ptr<TModule> module = ParseModule(Script(
      "Функция Делить(а, б)\n  Возврат а / б;\nКонецФункции\n"
      "Процедура Отчет(б)\n  Попытка Делить(1, 0); Исключение КонецПопытки;\n  Сообщить(Делить(1, б));\nКонецПроцедуры\n"
      "Отчет(2);\nОтчет(0);"));
  TInterpreter interpreter(*module, ".");
  try {
    interpreter.Run();
    // Run has to throw here; without this line a script that ended quietly would pass the test.
    ADD_FAILURE();
  } catch (const EScriptError& error) {
    EXPECT_EQ(Utf8Of(error.Message), "Деление на ноль");
    std::vector<std::string> calls;
    for (const TCallSite& call : error.Calls)
      calls.push_back(Utf8Of(call.Procedure) + ":" + std::to_string(call.Pos.Line));
    EXPECT_EQ(calls, (std::vector<std::string>{"Делить:2", "Отчет:6", ":9"}));
  }
}

// Joining and replacing stop with a run-time error where a string would pass its bound, so that
// a loop that doubles a string ends in time.
TEST(Interpreter, StringsAreBoundedInLength) {
  // The string starts with 16 characters, and 20 doublings make 16777216; the next one fails
  // before the assignment, so с keeps its value and н stays 20. One character in 16 is "0", which
  // is 1048576 of them: doubling these passes the bound, and removing them leaves 15728640.
  EXPECT_EQ(RunScript("с = \"0123456789abcdef\"; н = 0;\n"
                "Попытка Пока 1 Цикл с = с + с; н = н + 1; КонецЦикла; Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"
                "Сообщить(\"\" + н + \" \" + СтрДлина(с));\n"
                "Попытка с = СтрЗаменить(с, \"0\", \"00\"); Исключение Сообщить(ОписаниеОшибки()); КонецПопытки;\n"
                "Сообщить(СтрДлина(СтрЗаменить(с, \"0\", \"\")));"),
            (TLines{"Слишком длинная строка", "20 16777216", "Слишком длинная строка", "15728640"}));
}

TEST(Interpreter, BuiltIns) {
  struct Case {
    const char* Expression;
    const char* Shown;
  };
  // Some results settle a choice between rules. Окр(2.675, 2) gives 2.68 although the nearest
  // double lies slightly below 2.675, and a third argument of 0 rounds the half in 2.5 down to 2.
  // Цел cuts towards zero, so -7.9 gives -7. The left operand decides what plus means: 5 + "5" is
  // 10, and "5" + 5 is 55. Equality of strings respects case, while a number or a date equals its
  // text.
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
    // Пусто has no return and so supplies the empty value for the expressions that need one. The
    // expression goes through Сообщить, so what is compared is the text a user would see.
    std::string script = std::string("Функция Пусто() КонецФункции\nСообщить(") + c.Expression + ");";
    EXPECT_EQ(RunScript(script), TLines{c.Shown}) << c.Expression;
  }
}

TEST(Interpreter, ObjectsAnswerLateBoundAndCompareByIdentity) {
  // Т2 = Т makes a second name for one object, so the 7 set through Т2 is read through Т. Д is of
  // the same type but another object: it compares as different and still has 0 columns. Joined,
  // this gives 7, 1, 0, 1, 0.
  EXPECT_EQ(RunScript("Т = СоздатьОбъект(\"AddIn.Morvanix\"); Т2 = Т; Д = СоздатьОбъект(\"AddIn.Morvanix\");\n"
                "Т.НоваяКолонка(\"Сумма\", \"Число\"); Т.НоваяСтрока(); Т2.Сумма = 7;\n"
                "Сообщить(\"\" + Т.Сумма + (Т = Т2) + (Т = Д) + (Т <> Д) + Д.КоличествоКолонок());\n"
                "Сообщить(Т.Нет);"),
            (TLines{"71010", "error: Поле объекта не обнаружено: Нет"}));
}

}  // namespace
}  // namespace morvanix::runner
