// Timings of the script runner's parser on long declarations: a procedure of many parameters, one
// Перем statement of many variables, and as many Перем statements of one variable each. Each
// figure should grow in step with the count. Prints figures only; nothing here is a test.

#include <chrono>
#include <cstdio>
#include <string>

#include "parser.h"
#include "platform/text_1251.h"

namespace {

using namespace morvanix;
using namespace morvanix::literals;

double SecondsToParse(const std::string& text) {
  const auto start = std::chrono::steady_clock::now();
  bool parsed = true;
  try {
    runner::ParseModule(text);
  } catch (const runner::ESyntaxError&) {
    parsed = false;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return parsed ? seconds : -1.0;
}

// "п1<separator>п2..." with before and after around each name.
std::string Names(int count, const std::string& separator, const std::string& before,
                  const std::string& after) {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) out += separator;
    out += before + std::string("п"_1251) + std::to_string(i) + after;
  }
  return out;
}

}  // namespace

int main() {
  const std::string procedure("Процедура П("_1251);
  const std::string end(") КонецПроцедуры"_1251);
  const std::string var("Перем "_1251);
  for (int count : {2000, 20000, 80000}) {
    const double parameters = SecondsToParse(procedure + Names(count, ", ", "", "") + end);
    const double oneStatement = SecondsToParse(var + Names(count, ", ", "", "") + ";");
    const double statements = SecondsToParse(Names(count, "", var, ";\n"));
    std::printf("%6d names: parameters %7.3f s  one Перем %7.3f s  a Перем each %7.3f s\n",
                count, parameters, oneStatement, statements);
  }
  return 0;
}
