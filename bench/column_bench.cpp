// Timings of a table object with many columns, as a script drives it through the substitute
// host: one NewColumn call that creates them all (each a property of the object too), Set of one
// line's cells through a list of every column, Unload of every column into another table object
// through the same list (which creates them there), Clear, and the object's release with its
// columns in place. Each figure should grow in step with the number of columns. Prints figures
// only; nothing here is a test.

#include <chrono>
#include <cstdio>
#include <string>

#include "host_session.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"

namespace {

using namespace morvanix;
using namespace morvanix::literals;
using morvanix::testhost::THostObject;
using morvanix::testhost::THostSession;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// "К<n>" names in a scattered order, so that every sorted list takes them in its middle.
std::string ColumnList(int count) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    if (i > 0) list += ", ";
    list += std::string("К"_1251) + std::to_string((static_cast<long long>(i) * 7919) % count);
  }
  return list;
}

void Measure(const THostSession& host, int count) {
  const platform::TVariant list(ColumnList(count));
  const platform::TVariant type("Число"_1251);

  THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
  auto start = std::chrono::steady_clock::now();
  const bool created = table.Call("НоваяКолонка"_1251, {list, type}).Ok();
  const double create = SecondsSince(start);
  bool listed = table.Call("НоваяСтрока"_1251).Ok();
  start = std::chrono::steady_clock::now();
  listed = table.Run("Установить"_1251, {list, platform::TVariant(1)}).Ok() && listed;
  const double set = SecondsSince(start);
  THostObject copy = host.CreateObject("AddIn.Morvanix"_1251);
  start = std::chrono::steady_clock::now();
  listed = table.Call("Выгрузить"_1251, {platform::TVariant(copy.Dispatch()), list}).Ok() && listed;
  const double unload = SecondsSince(start);
  copy = THostObject();
  start = std::chrono::steady_clock::now();
  const bool cleared = table.Run("Очистить"_1251).Ok();
  const double clear = SecondsSince(start);

  table.Call("НоваяКолонка"_1251, {list, type});
  start = std::chrono::steady_clock::now();
  table = THostObject();
  const double release = SecondsSince(start);

  std::printf("%7d columns: create %7.3f s  set %7.3f s  unload %7.3f s  clear %7.3f s"
              "  release %7.3f s%s\n",
              count, create, set, unload, clear, release,
              created && listed && cleared ? "" : "  (a call failed)");
}

}  // namespace

int main() {
  THostSession host;
  for (int count : {1000, 10000, 40000}) Measure(host, count);
  return 0;
}
