// morvanix-run SCRIPT [ARGS...]: runs a script of the host's script language against the component
// through the substitute host, printing the message window as it fills. SCRIPT "-" reads the
// script from standard input; ARGS are the script's own (Аргумент, КоличествоАргументов);
// "morvanix-run --help" prints the usage.
//
// Exit codes: 0 when the script ran to its end or called ЗавершитьРаботуСистемы; 1 when a run-time
// error stopped it (the message, the source line and, inside procedures, the chain of calls are
// printed after the message window); 2 for a usage error, a script that cannot be read (with the
// system's reason), or a syntax error (file, line and column on standard error).

#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "host_session.h"
#include "interpreter.h"
#include "message_window.h"
#include "parser.h"
#include "platform/text_1251.h"
#include "script_text.h"

namespace {

using namespace morvanix::literals;
using namespace morvanix::runner;

// The longest chain of calls printed whole; a longer one shows its ends around a count of the rest.
constexpr size_t kCallsShownWhole = 20;

// Prints what the message window gained since the last call: its lines, then the message boxes.
class TWindowPrinter {
 public:
  void Flush() {
    const morvanix::testhost::TMessageWindow& window = morvanix::testhost::MessageWindow();
    for (; PrintedLines < window.Lines().size(); ++PrintedLines)
      WriteOutputLine(window.Lines()[PrintedLines].Shown());
    for (; PrintedBoxes < window.MessageBoxes().size(); ++PrintedBoxes)
      WriteOutputLine(window.MessageBoxes()[PrintedBoxes].Shown());
  }

 private:
  size_t PrintedLines = 0;
  size_t PrintedBoxes = 0;
};

void PrintHelp() {
  const std::string_view lines[] = {
      "usage: morvanix-run SCRIPT [ARGS...]",
      "       morvanix-run - [ARGS...]     the script from standard input",
      "       morvanix-run --help",
      "",
      "Runs SCRIPT, a module of the host's script language (Windows-1251 or UTF-8), against the",
      "Morvanix table object through the substitute host, printing the message window as it fills.",
      "ARGS are the script's: КоличествоАргументов() counts them, Аргумент(n) answers the n-th."_1251,
      "",
      "Exit codes:",
      "  0  the script ran to its end, or called ЗавершитьРаботуСистемы()"_1251,
      "  1  a run-time error stopped it (printed after the message window)",
      "  2  no script given, a script that cannot be read, or a syntax error (on standard error)",
      "",
      "The language the runner supports: docs/script-language.md in the Morvanix sources.",
  };
  for (std::string_view line : lines) WriteOutputLine(line);
}

std::string FileName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Folder(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Line number line of text without its end and leading blanks.
std::string SourceLine(const std::string& text, int line) {
  std::istringstream lines(text);
  std::string current;
  for (int i = 0; i < line && std::getline(lines, current); ++i) {
  }
  if (!current.empty() && current.back() == '\r') current.pop_back();
  size_t first = current.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : current.substr(first);
}

std::string Where(const std::string& name, TSourcePos pos) {
  return name + ":" + std::to_string(pos.Line) + ":" + std::to_string(pos.Column) + ": ";
}

void PrintSyntaxError(const std::string& name, const std::string& text, const ESyntaxError& error) {
  WriteErrorLine(Where(name, error.Pos) + std::string("синтаксическая ошибка: "_1251) + error.Message);
  WriteErrorLine("    " + SourceLine(text, error.Pos.Line));
  if (error.Note.empty()) return;
  WriteErrorLine(Where(name, error.NotePos) + error.Note);
  WriteErrorLine("    " + SourceLine(text, error.NotePos.Line));
}

// The chain of calls, innermost last: "file:line: procedure" each.
void PrintCallChain(const std::string& name, const std::vector<TCallSite>& innermostFirst) {
  if (innermostFirst.empty()) return;
  std::vector<TCallSite> calls(innermostFirst.rbegin(), innermostFirst.rend());
  WriteOutputLine(std::string("Цепочка вызовов:"_1251));
  const size_t half = kCallsShownWhole / 2;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls.size() > kCallsShownWhole && i == half) {
      WriteOutputLine(std::string("    ... пропущено вызовов: "_1251) +
                      std::to_string(calls.size() - kCallsShownWhole));
      i = calls.size() - half;
    }
    const TCallSite& call = calls[i];
    WriteOutputLine("    " + name + ":" + std::to_string(call.Pos.Line) + ": " +
                    (call.Procedure.empty() ? std::string("основная программа"_1251) : call.Procedure));
  }
}

int Run(const std::vector<std::string>& arguments) {
  const std::string& path = arguments[1];
  const bool fromInput = path == "-";
  const std::string shownPath = ArgumentText(path);
  std::string bytes;
  std::string reason;
  if (!(fromInput ? ReadStandardInput(bytes, reason) : ReadScriptFile(path, bytes, reason))) {
    WriteErrorLine("morvanix-run: " + std::string("не удалось прочитать файл "_1251) +
                   (fromInput ? std::string("<stdin>") : shownPath) + ": " + reason);
    return 2;
  }
  const std::string text = DecodeScript(bytes);
  const std::string name = fromInput ? std::string("<stdin>") : FileName(shownPath);

  std::unique_ptr<TModule> module;
  try {
    module = ParseModule(text);
  } catch (const ESyntaxError& error) {
    PrintSyntaxError(name, text, error);
    return 2;
  }

  std::vector<std::string> scriptArguments;
  for (size_t i = 2; i < arguments.size(); ++i) scriptArguments.push_back(ArgumentText(arguments[i]));

  morvanix::testhost::THostSession host;
  TWindowPrinter printer;
  try {
    TInterpreter interpreter(*module, fromInput ? std::string(".") : Folder(shownPath),
                             [&printer] { printer.Flush(); });
    interpreter.SetArguments(std::move(scriptArguments));
    interpreter.Run();
  } catch (const EScriptError& error) {
    printer.Flush();
    WriteOutputLine(Where(name, error.Pos) + std::string("ошибка выполнения: "_1251) + error.Message);
    WriteOutputLine("    " + SourceLine(text, error.Pos.Line));
    PrintCallChain(name, error.Calls);
    return 1;
  } catch (const std::bad_alloc&) {
    printer.Flush();
    WriteOutputLine(name + ": " + std::string("ошибка выполнения: недостаточно памяти"_1251));
    return 1;
  }
  printer.Flush();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = CommandLineArguments(argc, argv);
  if (arguments.size() >= 2 && arguments[1] == "--help") {
    PrintHelp();
    return 0;
  }
  if (arguments.size() < 2) {
    WriteErrorLine("usage: morvanix-run SCRIPT [ARGS...] (morvanix-run --help tells more)");
    return 2;
  }
  return Run(arguments);
}
