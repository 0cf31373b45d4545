// Fuzzes the table object's members as a script reaches them: the input is read as a sequence of
// late-bound calls through the substitute host, each a member of the member table (so members that
// are added later are played too), a property of the object or of a column, with arguments of
// every kind a script can pass — numbers, texts, dates, host collections, table objects and the
// objects earlier calls answered. After each call every table object must still answer LineCount
// and ColumnCount; once the objects are released no table object, table or value reference may be
// left, and no internal-error message box may have appeared.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "extension/live_objects.h"
#include "exchange/member_table.h"
#include "host_session.h"
#include "platform/date_text.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "table/table_registry.h"

namespace {

using namespace morvanix;
using namespace morvanix::literals;
using platform::TVariant;
using testhost::TCallResult;
using testhost::THostObject;

constexpr size_t kMaxInput = 1 << 12;
constexpr int kMaxSteps = 64;
constexpr size_t kMaxObjects = 8;  // answered objects kept as arguments and targets
constexpr size_t kMaxRawText = 48;

// Stops the run with what failed, for the report of the input that found it.
void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "member_call_fuzz: %s\n", what);
  __builtin_trap();
}

// Reads the input front to back; past its end every read answers zero.
class TInput {
 public:
  TInput(const uint8_t* data, size_t size) : Data(data), Size(size) {}
  bool AtEnd() const { return Position >= Size; }
  uint8_t Byte() { return Position < Size ? Data[Position++] : 0; }
  size_t Pick(size_t count) { return count == 0 ? 0 : Byte() % count; }
  // A text of the input's own bytes, without path separators so that file members stay in the
  // working folder.
  std::string RawText() {
    std::string text;
    const size_t length = Pick(kMaxRawText + 1);
    for (size_t i = 0; i < length && !AtEnd(); ++i) {
      const char c = static_cast<char>(Byte());
      text += (c == '/' || c == '\\') ? '_' : c;
    }
    return text;
  }

 private:
  const uint8_t* Data;
  size_t Size;
  size_t Position = 0;
};

// Texts that reach deep: column names, type words, column lists, sort orders, numbers, dates,
// patterns and file names.
const std::vector<std::string_view>& Words() {
  static const std::vector<std::string_view> words = {
      ""_1251, " "_1251, "a"_1251, "b"_1251, "Сумма"_1251, "A"_1251, "*"_1251, "a,b"_1251,
      "a, b as x"_1251, "b, *"_1251, "Число: a"_1251, "Строка: a, b, Дата: c"_1251,
      "Число"_1251, "Строка"_1251, "СтрокаБР"_1251, "Целое"_1251, "Дата"_1251, "Объект"_1251,
      "1"_1251, "2"_1251, "-1"_1251, "1.5"_1251, "1e308"_1251, "01.02.2003"_1251,
      "a+"_1251, "a-, b+"_1251, "b-,a"_1251, "%a*"_1251, "fuzz_table.mxl"_1251,
      "ТаблицаЗначений"_1251, "2:text"_1251, "5:1"_1251, "1:3ff0000000000000"_1251,
  };
  return words;
}

TVariant Number(TInput& input) {
  static const double numbers[] = {0.0, 1.0, 2.0, 3.0, -1.0, 0.5, 1e15, 1e300,
                                   std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN()};
  return TVariant(numbers[input.Pick(std::size(numbers))]);
}

TVariant Integer(TInput& input) {
  static const int32_t integers[] = {0, 1, 2, 3, 4, 5, -1, 100, INT32_MAX, INT32_MIN};
  return TVariant(integers[input.Pick(std::size(integers))]);
}

TVariant Special(TInput& input) {
  TVariant value;
  switch (input.Pick(4)) {
    case 0:
      value.Out()->vt = VT_NULL;
      break;
    case 1:
      value.Out()->vt = VT_BOOL;
      value.Out()->boolVal = VARIANT_TRUE;
      break;
    case 2:
      value.Out()->vt = VT_DATE;
      value.Out()->date = 37654.0 + input.Pick(3);
      break;
    default:
      value = testhost::Omitted();
      break;
  }
  return value;
}

// One script session: the table object under test, the host's collections, and the objects
// calls answered (copies of the table among them).
class TSession {
 public:
  TSession() {
    Tables.push_back(Host.CreateObject("AddIn.Morvanix"_1251));
    Require(static_cast<bool>(Tables[0]), "the host creates a table object");
    Objects.push_back(TVariant(Tables[0].Dispatch()));
    Objects.push_back(TVariant(Host.CreateObject("СписокЗначений"_1251).Dispatch()));
    Objects.push_back(TVariant(Host.CreateObject("ТаблицаЗначений"_1251).Dispatch()));
  }

  // Ends the session as a careful script does: every table object and host collection emptied,
  // which gives back the references their cells hold (one may hold itself, or an object that
  // holds it), and the debug flag, which is the process's, back at the library's own setting.
  void Reset() {
    for (const TVariant& held : Objects) {
      IDispatch* object = held.Get().pdispVal;
      const THostObject emptied = THostObject::Adopt((object->AddRef(), object));
      for (const std::string_view clear : {"Очистить"_1251, "УдалитьВсе"_1251}) {
        if (emptied.Knows(clear)) emptied.Run(clear);
      }
    }
    Tables[0].Call("Debug"_1251, {TVariant(0)});
  }

  void Step(TInput& input) {
    const THostObject target = Tables[input.Pick(Tables.size())];  // Tables may grow
    const uint8_t form = input.Byte();
    if (form % 8 == 0) {
      PlayProperty(target, input, form);
    } else {
      PlayMethod(target, input, form);
    }
    Host.ClearMessages();
    for (const THostObject& table : Tables) RequireAnswers(table);
  }

 private:
  TVariant Argument(TInput& input) {
    switch (input.Pick(7)) {
      case 0:
        return TVariant();
      case 1:
        return Integer(input);
      case 2:
        return Number(input);
      case 3:
        return TVariant(Words()[input.Pick(Words().size())]);
      case 4:
        return TVariant(std::string_view(input.RawText()));
      case 5:
        return Objects[input.Pick(Objects.size())];
      default:
        return Special(input);
    }
  }

  void PlayMethod(const THostObject& target, TInput& input, uint8_t form) {
    const std::vector<TMethodEntry>& methods = MemberTable().Methods;
    const TMethodEntry& method = methods[input.Pick(methods.size())];
    const std::string_view name =
        (form & 16) != 0 && !method.RussianName.empty() ? method.RussianName : method.EnglishName;
    // Mostly the member's own count; now and then fewer or more arguments.
    int32_t count = method.ParamCount;
    if ((form & 32) != 0) count = static_cast<int32_t>(input.Pick(6));
    std::vector<TVariant> args;
    for (int32_t i = 0; i < count; ++i) args.push_back(Argument(input));
    Keep(CallWith(target, name, args, (form & 64) != 0));
  }

  void PlayProperty(const THostObject& target, TInput& input, uint8_t form) {
    const std::vector<TPropertyEntry>& properties = MemberTable().Properties;
    std::string name;
    if ((form & 16) != 0) {
      const TPropertyEntry& property = properties[input.Pick(properties.size())];
      name = (form & 32) != 0 ? property.RussianName : property.EnglishName;
    } else {
      name = std::string(Words()[input.Pick(Words().size())]);  // a column's, when it exists
    }
    if ((form & 64) != 0) {
      target.Set(name, Argument(input));
    } else {
      Keep(target.Get(name));
    }
  }

  // A call used as a value, or as a statement of its own; at most five arguments.
  static TCallResult CallWith(const THostObject& target, std::string_view name,
                              const std::vector<TVariant>& a, bool statement) {
    const auto call = [&](std::initializer_list<TVariant> args) {
      return statement ? target.Run(name, args) : target.Call(name, args);
    };
    switch (a.size()) {
      case 0:
        return call({});
      case 1:
        return call({a[0]});
      case 2:
        return call({a[0], a[1]});
      case 3:
        return call({a[0], a[1], a[2]});
      case 4:
        return call({a[0], a[1], a[2], a[3]});
      default:
        return call({a[0], a[1], a[2], a[3], a[4]});
    }
  }

  // An answered object joins the arguments; a table object among them becomes a target too.
  void Keep(const TCallResult& result) {
    if (result.Value.Type() != VT_DISPATCH || result.Value.Get().pdispVal == nullptr) return;
    if (Objects.size() >= kMaxObjects) return;
    Objects.push_back(result.Value);
    IDispatch* object = result.Value.Get().pdispVal;
    THostObject answered = THostObject::Adopt((object->AddRef(), object));
    if (answered.Knows("GetSelf"_1251)) Tables.push_back(answered);
  }

  void RequireAnswers(const THostObject& table) {
    const TCallResult lines = table.Call("LinesCnt"_1251);
    const TCallResult columns = table.Call("ColumnCount"_1251);
    Require(lines.Ok() && lines.Value.Type() == VT_I4 && lines.Value.Get().lVal >= 0,
            "a table object answers LinesCnt");
    Require(columns.Ok() && columns.Value.Type() == VT_I4 && columns.Value.Get().lVal >= 0,
            "a table object answers ColumnCount");
    Host.ClearMessages();
  }

  testhost::THostSession Host;
  std::vector<THostObject> Tables;
  std::vector<TVariant> Objects;
};

bool InternalErrorShown(const testhost::THostSession& host) {
  for (const testhost::TMessageBoxRecord& box : host.MessageBoxes()) {
    if (box.Text.find("Внутренняя ошибка"_1251) != std::string::npos) return true;
  }
  return false;
}

// Members that write files write them into a folder of the fuzzer's own while an input runs; the
// fuzzer's own working folder is back when libFuzzer reads and writes its corpus.
class TScratchFolder {
 public:
  TScratchFolder() : Previous(std::filesystem::current_path()) {
    static const std::filesystem::path folder = [] {
      const auto path = std::filesystem::temp_directory_path() / "morvanix_member_call_fuzz";
      std::filesystem::create_directories(path);
      return path;
    }();
    std::filesystem::current_path(folder);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;
  ~TScratchFolder() { std::filesystem::current_path(Previous); }

 private:
  std::filesystem::path Previous;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  const TScratchFolder scratch;
  testhost::THostSession host;
  TInput input(data, size);
  {
    TSession session;
    for (int step = 0; step < kMaxSteps && !input.AtEnd(); ++step) session.Step(input);
    session.Reset();
  }
  Require(LiveTableObjects().Count() == 0, "every table object is freed");
  Require(TableRegistry().Count() == 0, "every table is freed");
  Require(!InternalErrorShown(host), "no internal error is shown (references left)");
  return 0;
}
