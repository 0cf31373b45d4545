/*
 * Parses whole scripts and compares either a text dump of the resulting tree or the error that
 * stopped the parse. Dump and Main turn both outcomes into a string, so the tests of valid code
 * need a single comparison. The error tests catch ESyntaxError themselves to look at its message,
 * place and note. The last two tests use generated sources to hold the parser to limits on depth
 * and on the work spent on declarations.
 */
#include "parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ast_dump.h"
#include "script_source.h"

namespace morvanix::runner {
namespace {

// Returns the tree as text, or the error with its place, such as "syntax error at 1:7: ...". A
// script that unexpectedly fails to parse thus shows its reason in the mismatch instead of ending
// the test with an exception.
std::string Dump(std::string_view utf8) {
  try {
    return Utf8Of(DumpModule(*ParseModule(Script(utf8))));
  } catch (const ESyntaxError& error) {
    return "syntax error at " + std::to_string(error.Pos.Line) + ":" + std::to_string(error.Pos.Column) +
           ": " + Utf8Of(error.Message);
  }
}

// The main program's statements, one a line, without the "main" header and indentation.
std::string Main(std::string_view utf8) {
  std::string dump = Dump(utf8);
  // Without a main part, as with a syntax error, the dump goes back whole so that the comparison
  // shows it.
  if (dump.find("main\n") == std::string::npos) return dump;
  std::string body = dump.substr(dump.find("main\n") + 5);
  std::string out;
  // Counts on each dump line ending in a newline: at moves to just past it, and the loop stops
  // when that is the end of the body.
  for (size_t at = 0; at < body.size();) {
    size_t end = body.find('\n', at);
    std::string line = body.substr(at, end - at);
    // Cuts the two spaces that main adds, so a statement nested once more keeps two of its four.
    // Newlines go between lines only, which is why the expected texts have none at the end.
    out += (out.empty() ? "" : "\n") + line.substr(2);
    at = end + 1;
  }
  return out;
}

TEST(Parser, ExpressionsFollowTheHostsPrecedence) {
  struct Case {
    const char* Source;
    const char* Dump;
  };
  // The dump is in prefix form, which makes the grouping visible. The operators *, / and % share a
  // level and group from the left, and so do < and =: б < в = 1 is (б < в) = 1. НЕ binds looser
  // than a comparison but tighter than И. An argument left out shows as _, so (,) passes two of
  // them, and after a dot a keyword such as Если is an ordinary member name.
  const std::vector<Case> cases = {
      {"а = 1 + 2 * 3 - 4 / 5 % 6;", "а = (- (+ 1 (* 2 3)) (% (/ 4 5) 6))"},
      {"а = НЕ б = в И г ИЛИ д;", "а = (or (and (not (= б в)) г) д)"},
      {"а = НЕ НЕ б;", "а = (not (not б))"},
      {"а = -б + -(1 - 2);", "а = (+ (neg б) (neg (- 1 2)))"},
      {"а = б < в = 1;", "а = (= (< б в) 1)"},
      {"а = ?(б > 0, \"да\", '00.00.0000');", "а = (? (> б 0) \"да\" date:0)"},
      {"а = Т.Колонка.Имя;", "а = (. (. Т Колонка) Имя)"},
      {"а = Т.Метод(1, , 3).Свойство;", "а = (. (.call Т Метод 1 _ 3) Свойство)"},
      {"Т.Метод(,);", "(.call Т Метод _ _)"},
      {"Т.Если = Т.Цикл(1);", "(. Т Если) = (.call Т Цикл 1)"},
      {"а = Строка(1) + СтрДлина(\"аб\");", "а = (+ (builtin Строка 1) (builtin СтрДлина \"аб\"))"},
  };
  for (const Case& c : cases) EXPECT_EQ(Main(c.Source), c.Dump) << c.Source;
}

TEST(Parser, StatementsAndTheirBlocks) {
  // The last statement before a closing keyword may go without its semicolon, and the extra
  // semicolons at the end add no statements to the dump.
  EXPECT_EQ(Main("Если а Тогда б = 1 ИначеЕсли в Тогда ИначеЕсли г Тогда б = 2; Иначе б = 3 КонецЕсли "
                 "Пока а < 3 Цикл а = а + 1; Продолжить КонецЦикла; "
                 "Для к = 1 По н Цикл Прервать; КонецЦикла "
                 "Попытка Т.Ф() Исключение Сообщить(ОписаниеОшибки()) КонецПопытки;;"),
            "if а\n  б = 1\nelseif в\nelseif г\n  б = 2\nelse\n  б = 3\nend\n"
            "while (< а 3)\n  а = (+ а 1)\n  continue\nend\n"
            "for к = 1 to н\n  break\nend\n"
            "try\n  (.call Т Ф)\nexcept\n  (builtin Сообщить (builtin ОписаниеОшибки))\nend");
  // An empty Else branch leaves no line in the dump, while an empty elseif keeps its own, and so
  // does an empty except.
  EXPECT_EQ(Main("If a Then b = 1; ElsIf c Then Else EndIf; While 0 Do Break; EndDo; "
                 "For i = 1 To 2 Do Continue EndDo; Try Except EndTry"),
            "if a\n  b = 1\nelseif c\nend\nwhile 0\n  break\nend\nfor i = 1 to 2\n  continue\nend\n"
            "try\nexcept\nend");
}

TEST(Parser, ModuleVariablesProceduresAndCallsResolvedAcrossTheModule) {
  // Statements before and after the procedures all land in main, and Квадрат is called ahead of
  // its definition, so calls must be resolved once the whole module is known. The call passes one
  // argument of three, the others having defaults. A call keeps its own spelling, п for П, and
  // Экспорт leaves no trace in the dump.
  EXPECT_EQ(Dump("Перем А, Б;\n"
                 "Сообщить(Квадрат(2));\n"
                 "Функция Квадрат(Знач х, у = -1.5, з = \"з\") Экспорт\n"
                 "  Перем Л;\n"
                 "  Возврат х * х;\n"
                 "КонецФункции\n"
                 "Процедура П() Возврат; КонецПроцедуры;\n"
                 "п();"),
            "var А Б\n"
            "function Квадрат(val х, у = -1.5, з = \"з\")\n  var Л\n  return (* х х)\nend\n"
            "procedure П()\n  return\nend\n"
            "main\n  (builtin Сообщить (call Квадрат 2))\n  (call п)\n");
}

TEST(Parser, ArraysLabelsJumpsRaiseAndForwardDeclarations) {
  // Forward declarations do not appear in the dump, and the parameter names come from the
  // definition: Х and У are declared, Икс and Игрек are shown. A jump written ~снова is dumped
  // with the spelling of its label, ~Снова. A label may stand last, with no statement after it.
  EXPECT_EQ(Dump("Перем А[10], Б Экспорт, В[3] Export;\n"
                 "Процедура П(Знач Х, У = 1) Далее\n"
                 "Функция Ф() Экспорт Forward;\n"
                 "Процедура П(Знач Икс, Игрек = 1)\n"
                 "  Перем Л[2];\n"
                 "  ~Снова: Л[Икс] = А[Л[1] + 1];\n"
                 "  Если Икс > 0 Тогда Перейти ~снова; КонецЕсли;\n"
                 "  ~Конец:\n"
                 "КонецПроцедуры\n"
                 "Функция Ф() Возврат 1; КонецФункции\n"
                 "Попытка ВызватьИсключение \"текст\" + Ф(); Исключение ВызватьИсключение; КонецПопытки;\n"
                 "Перейти ~Выход; ~Выход:"),
            "var А[10] Б В[3]\n"
            "procedure П(val Икс, Игрек = 1)\n  var Л[2]\n  label ~Снова\n"
            "  (elem Л Икс) = (elem А (+ (elem Л 1) 1))\n"
            "  if (> Икс 0)\n    goto ~Снова\n  end\n  label ~Конец\nend\n"
            "function Ф()\n  return 1\nend\n"
            "main\n  try\n    raise (+ \"текст\" (call Ф))\n  except\n    raise\n  end\n"
            "  goto ~Выход\n  label ~Выход\n");
}

TEST(Parser, ErrorsNameTheirPlace) {
  struct Case {
    const char* Source;
    const char* Message;
    int Line;
    int Column;
  };
  // Something missing is reported at the token found in its place, or just past the text: "Если а
  // Тогда б = 1;" has 19 characters, so the error is at column 20. A wrong jump is reported at its
  // Перейти, not at the label. A repeated parameter is reported at the parameter itself, but a
  // repeated variable at its Перем. Labels belong to one procedure or to main, so the same name
  // elsewhere does not help a jump.
  const std::vector<Case> cases = {
      {"а = 1\nб = 2;", "Ожидается ';'", 2, 1},
      {"Если а Тогда б = 1;", "Ожидается КонецЕсли", 1, 20},
      {"Пока а Цикл КонецЕсли", "Ожидается КонецЦикла", 1, 13},
      {"Прервать;", "Оператор вне цикла: Прервать", 1, 1},
      {"Возврат 1;", "Оператор Возврат вне процедуры или функции", 1, 1},
      {"Процедура П() Возврат 1; КонецПроцедуры", "Процедура не может возвращать значение", 1, 23},
      {"Процедура П() КонецПроцедуры Процедура п() КонецПроцедуры",
       "Процедура или функция с таким именем уже определена: п", 1, 30},
      {"Функция Ф(а, А) КонецФункции", "Параметр уже объявлен: А", 1, 14},
      {"Функция Ф(а = б) КонецФункции", "Ожидается константа", 1, 15},
      {"Процедура П() Процедура В() КонецПроцедуры", "Процедура или функция внутри другой не допускается", 1, 15},
      {"Процедура П() а = 1; Перем Б; КонецПроцедуры", "Объявление переменных допустимо только в начале модуля или процедуры", 1, 22},
      {"Перем а, А;", "Переменная уже объявлена: А", 1, 1},
      {"Процедура П(а) Перем А[2]; КонецПроцедуры", "Переменная уже объявлена: А", 1, 16},
      {"Нет(1);", "Процедура или функция не определена: Нет", 1, 1},
      {"Процедура П(а) КонецПроцедуры П(1, 2);", "Слишком много параметров: П", 1, 31},
      {"Лев(\"а\");", "Недостаточно параметров: Лев", 1, 1},
      {"а = Сообщить(1);", "Процедура не возвращает значение: Сообщить", 1, 5},
      {"Ф() = 1;", "Присваивание допустимо только переменной или свойству", 1, 5},
      {"а;", "Ожидается оператор", 1, 1},
      {"а = (1;", "Ожидается ')'", 1, 7},
      {"а = Т.;", "Ожидается имя", 1, 7},
      {"а = ;", "Ожидается выражение", 1, 5},
      {"Перем А[];", "Ожидается размер массива", 1, 9},
      {"Перем А[Н];", "Ожидается размер массива", 1, 9},
      {"Перем А[0];", "Размер массива должен быть целым числом от 1 до 100000", 1, 9},
      {"Перем А[2.5];", "Размер массива должен быть целым числом от 1 до 100000", 1, 9},
      {"Перем А[100001];", "Размер массива должен быть целым числом от 1 до 100000", 1, 9},
      {"Перем А[1;", "Ожидается ']'", 1, 10},
      {"Процедура П() Перем А Экспорт; КонецПроцедуры", "Ожидается ';'", 1, 23},
      {"а = Б[1;", "Ожидается ']'", 1, 8},
      {"~М: ~м:", "Метка уже определена: ~м", 1, 5},
      {"~М а = 1;", "Ожидается ':'", 1, 4},
      {"Перейти М;", "Ожидается метка", 1, 9},
      {"Перейти ~Нет;", "Метка не определена: ~Нет", 1, 1},
      {"Процедура П() Перейти ~М; КонецПроцедуры ~М:", "Метка не определена: ~М", 1, 15},
      {"Перейти ~М; Если 1 Тогда ~М: КонецЕсли;", "Переход внутрь конструкции недопустим: ~М", 1, 1},
      {"Пока 1 Цикл ~М: КонецЦикла; Пока 1 Цикл Перейти ~М; КонецЦикла;",
       "Переход внутрь конструкции недопустим: ~М", 1, 41},
      {"Процедура П() Далее Процедура П() Далее", "Процедура или функция уже объявлена: П", 1, 21},
      {"Процедура П() КонецПроцедуры Процедура П() Далее",
       "Процедура или функция с таким именем уже определена: П", 1, 30},
      {"Функция Ф(а) Далее\nа = 1;", "Процедура или функция объявлена, но не определена: Ф", 1, 1},
      {"Процедура П(а) Далее Процедура П() КонецПроцедуры", "Определение не совпадает с объявлением: П", 1, 22},
      {"Процедура П(а) Далее Функция П(а) КонецФункции", "Определение не совпадает с объявлением: П", 1, 22},
      {"Процедура П(Знач а) Далее Процедура П(а) КонецПроцедуры",
       "Определение не совпадает с объявлением: П", 1, 27},
      {"Процедура П(а = 1) Далее Процедура П(а = \"1\") КонецПроцедуры",
       "Определение не совпадает с объявлением: П", 1, 26},
      {"ВызватьИсключение \"а\" \"б\";", "Ожидается ';'", 1, 23},
  };
  for (const Case& c : cases) {
    try {
      ParseModule(Script(c.Source));
      ADD_FAILURE() << c.Source;
    } catch (const ESyntaxError& error) {
      EXPECT_EQ(Utf8Of(error.Message), c.Message) << c.Source;
      EXPECT_EQ(error.Pos.Line, c.Line) << c.Source;
      EXPECT_EQ(error.Pos.Column, c.Column) << c.Source;
    }
  }
}

// A block left open, or a definition that contradicts its forward declaration, names the second
// place too.
TEST(Parser, ErrorsAboutABlockNameWhereItBegan) {
  struct Case {
    const char* Source;
    const char* Message;
    int Line;
    // The second place is a text with a position of its own, here the keyword that opened the
    // block or the start of the forward declaration.
    const char* Note;
    int NoteLine;
    int NoteColumn;
  };
  const std::vector<Case> cases = {
      {"а = 1;\nЕсли а Тогда\n  б = 1;\n", "Ожидается КонецЕсли", 4, "начало блока Если", 2, 1},
      {"Пока а Цикл\n  Если б Тогда\n  КонецЕсли\nКонецПроцедуры", "Ожидается КонецЦикла", 4,
       "начало блока Пока", 1, 1},
      {"  Для к = 1 По 2 Цикл\n", "Ожидается КонецЦикла", 2, "начало блока Для", 1, 3},
      {"Попытка\n  а = 1;\nКонецПопытки", "Ожидается Исключение", 3, "начало блока Попытка", 1, 1},
      {"Попытка\nИсключение\n", "Ожидается КонецПопытки", 3, "начало блока Попытка", 1, 1},
      {"Процедура П()\n  а = 1;\n", "Ожидается КонецПроцедуры", 3, "начало блока Процедура", 1, 1},
      {"Функция Ф()\nКонецПроцедуры", "Ожидается КонецФункции", 2, "начало блока Функция", 1, 1},
      {"Функция Ф(а, б = 2) Далее\n\nФункция Ф(а, б)\nКонецФункции",
       "Определение не совпадает с объявлением: Ф", 3, "объявление Ф", 1, 1},
  };
  for (const Case& c : cases) {
    try {
      ParseModule(Script(c.Source));
      ADD_FAILURE() << c.Source;
    } catch (const ESyntaxError& error) {
      EXPECT_EQ(Utf8Of(error.Message), c.Message) << c.Source;
      // The column of the main error is left to the test above; this one compares its line and the
      // full place of the note.
      EXPECT_EQ(error.Pos.Line, c.Line) << c.Source;
      EXPECT_EQ(Utf8Of(error.Note), c.Note) << c.Source;
      EXPECT_EQ(error.NotePos.Line, c.NoteLine) << c.Source;
      EXPECT_EQ(error.NotePos.Column, c.NoteColumn) << c.Source;
    }
  }
}

TEST(Parser, NestingAndExpressionHeightAreBounded) {
  auto repeat = [](std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
  };
  struct Case {
    // Holds the text itself because the rows are joined from generated pieces.
    std::string Source;
    const char* Message;  // null: parses
  };
  // Two separate limits. Brackets, unary operators and blocks count as nesting; a long chain such
  // as 1 + 1 + 1 nests nothing in the source but grows a tree one level taller per operator, as it
  // groups from the left. The rows at 90 and 250 must pass and those at 5000 must fail, which
  // leaves the exact limits free. Several sources are never closed, so the depth error has to come
  // before the one about the missing end.
  const std::vector<Case> cases = {
      {"а = " + repeat("(", 90) + "1" + repeat(")", 90) + ";", nullptr},
      {"а = " + repeat("(", 5000) + "1", "Слишком глубокая вложенность конструкций"},
      {"а = " + repeat("-", 5000) + "1;", "Слишком глубокая вложенность конструкций"},
      {"а = " + repeat("НЕ ", 5000) + "1;", "Слишком глубокая вложенность конструкций"},
      {repeat("Если 1 Тогда ", 5000), "Слишком глубокая вложенность конструкций"},
      {"а = 1" + repeat(" + 1", 250) + ";", nullptr},
      {"а = 1" + repeat(" + 1", 5000) + ";", "Слишком сложное выражение"},
      {"а = б" + repeat(".в", 5000) + ";", "Слишком сложное выражение"},
      {"а = " + repeat("Б[", 5000) + "1", "Слишком глубокая вложенность конструкций"},
      {"Ф(" + repeat("Ф(", 5000), "Слишком глубокая вложенность конструкций"},
  };
  for (const Case& c : cases) {
    // Only the first 40 bytes identify the row, as the sources run to many thousands.
    SCOPED_TRACE(c.Source.substr(0, 40));
    try {
      ParseModule(Script(c.Source));
      // Getting here means the source parsed, which is right only for rows without a message.
      EXPECT_EQ(c.Message, nullptr);
    } catch (const ESyntaxError& error) {
      // Fatal, and ahead of the comparison: comparing a std::string with a null pointer is
      // undefined. It prints the error that was not expected.
      ASSERT_NE(c.Message, nullptr) << Utf8Of(error.Message);
      EXPECT_EQ(Utf8Of(error.Message), c.Message);
    }
  }
}

// Each parameter or variable is checked against those declared before it in a few comparisons,
// not one per name: a list of 20 000 would take 200 million comparisons, one per pair.
TEST(Parser, LongDeclarationsAreCheckedInStepWithTheirLength) {
  constexpr int kCount = 20000;
  // Builds п1 to п20000, each between before and after, with the separator between names only. For
  // example, ", " with "Знач " and " = 1" gives "Знач п1 = 1, Знач п2 = 1" and so on.
  auto names = [](std::string_view separator, std::string_view before, std::string_view after) {
    std::string out;
    for (int i = 1; i <= kCount; ++i) {
      if (i > 1) out += separator;
      out += std::string(before) + "п" + std::to_string(i) + std::string(after);
    }
    return out;
  };
  struct Case {
    std::string Source;
    const char* Message;  // null: parses
  };
  // The first row also shows that a call may leave out parameters of a script's own procedure even
  // when they have no default, unlike the built-in Лев. The last two rows repeat an early name in
  // the other letter case, so the quick check must still ignore case and reach back over thousands
  // of names.
  const std::vector<Case> cases = {
      {"Процедура П(" + names(", ", "", "") + ") КонецПроцедуры П(1);", nullptr},
      {"Функция Ф(" + names(", ", "Знач ", " = 1") + ") Возврат 1; КонецФункции а = Ф();",
       nullptr},
      {"Перем " + names(", ", "", "") + ";", nullptr},
      {names("", "Перем ", ";\n"), nullptr},
      {"Процедура П()\n" + names("", "Перем ", ";\n") + "КонецПроцедуры", nullptr},
      {"Процедура П(" + names(", ", "", "") + ", П77) КонецПроцедуры", "Параметр уже объявлен: П77"},
      {names("", "Перем ", ";\n") + "Перем П5;", "Переменная уже объявлена: П5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Source.substr(0, 40));
    // The counter is a running total that earlier parses have already raised, so only the
    // difference belongs to this row.
    const uint64_t before = DeclarationComparisons();
    try {
      ParseModule(Script(c.Source));
      EXPECT_EQ(c.Message, nullptr);
    } catch (const ESyntaxError& error) {
      ASSERT_NE(c.Message, nullptr) << Utf8Of(error.Message);
      EXPECT_EQ(Utf8Of(error.Message), c.Message);
    }
    // Placed after the try block so that the rows ending in an error are held to the bound as
    // well. It allows about one comparison per name.
    EXPECT_LE(DeclarationComparisons() - before, static_cast<uint64_t>(kCount));
  }
}

}  // namespace
}  // namespace morvanix::runner
