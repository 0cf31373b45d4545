// morvanix-run SCRIPT [ARGS...]: runs a script of the host's script language against the component
// through the substitute host, printing the message window as it fills.
//
// Exit codes: 0 when the script ran to its end; 1 when a run-time error stopped it (the message
// and the source line are printed after the message window); 2 for a usage error, a file that
// cannot be read, or a syntax error (file, line and column on standard error). Further arguments
// are accepted and not used by scripts yet.

#include <fstream>
#include <new>
#include <sstream>
#include <string>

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

int Run(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    WriteErrorLine("morvanix-run: " + std::string("не удалось прочитать файл "_1251) + path);
    return 2;
  }
  std::ostringstream content;
  content << file.rdbuf();
  const std::string text = DecodeScript(content.str());
  const std::string name = FileName(path);

  std::unique_ptr<TModule> module;
  try {
    module = ParseModule(text);
  } catch (const ESyntaxError& error) {
    WriteErrorLine(Where(name, error.Pos) + std::string("синтаксическая ошибка: "_1251) + error.Message);
    WriteErrorLine("    " + SourceLine(text, error.Pos.Line));
    return 2;
  }

  morvanix::testhost::THostSession host;
  TWindowPrinter printer;
  try {
    TInterpreter interpreter(*module, Folder(path), [&printer] { printer.Flush(); });
    interpreter.Run();
  } catch (const EScriptError& error) {
    printer.Flush();
    WriteOutputLine(Where(name, error.Pos) + std::string("ошибка выполнения: "_1251) + error.Message);
    WriteOutputLine("    " + SourceLine(text, error.Pos.Line));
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
  if (argc < 2) {
    WriteErrorLine("usage: morvanix-run SCRIPT [ARGS...]");
    return 2;
  }
  return Run(argv[1]);
}
