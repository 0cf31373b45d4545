// Fuzzes the script runner's parser: the input is a script file's bytes, decoded as the runner
// decodes them. A syntax error must name a place inside the text (and so must its note, when it
// has one); a module that parses must parse to the same tree again, every call in it must be
// resolved and every jump must point at a label.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ast.h"
#include "ast_dump.h"
#include "parser.h"
#include "script_text.h"

namespace {

constexpr size_t kMaxText = 16384;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

int LineCount(const std::string& text) {
  int lines = 1;
  for (char c : text)
    if (c == '\n') ++lines;
  return lines;
}

void RequireInside(morvanix::runner::TSourcePos pos, const std::string& text) {
  Require(pos.Line >= 1 && pos.Line <= LineCount(text));
  Require(pos.Column >= 1 && static_cast<size_t>(pos.Column) <= text.size() + 1);
}

void RequireResolved(const morvanix::runner::TExpr* expr) {
  using namespace morvanix::runner;
  if (expr == nullptr) return;
  if (expr->Kind == EExpr::Call) Require(expr->Procedure != nullptr || expr->Builtin != EBuiltin::None);
  RequireResolved(expr->Left.get());
  RequireResolved(expr->Right.get());
  RequireResolved(expr->Third.get());
  for (const auto& argument : expr->Arguments) RequireResolved(argument.get());
}

void RequireResolved(const morvanix::runner::TBlock& block) {
  using namespace morvanix::runner;
  for (const auto& statement : block) {
    if (statement->Kind == EStmt::Goto)
      Require(statement->JumpTarget != nullptr && statement->JumpTarget->Kind == EStmt::Label);
    RequireResolved(statement->Target.get());
    RequireResolved(statement->Value.get());
    RequireResolved(statement->Limit.get());
    for (const auto& branch : statement->Branches) {
      RequireResolved(branch.Condition.get());
      RequireResolved(branch.Body);
    }
    RequireResolved(statement->Body);
    RequireResolved(statement->Otherwise);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace morvanix::runner;
  if (size > kMaxText) size = kMaxText;
  const std::string text = DecodeScript(std::string(reinterpret_cast<const char*>(data), size));
  std::string first;
  try {
    std::unique_ptr<TModule> module = ParseModule(text);
    RequireResolved(module->Main);
    for (const auto& procedure : module->Procedures) RequireResolved(procedure->Body);
    first = DumpModule(*module);
  } catch (const ESyntaxError& error) {
    Require(!error.Message.empty());
    RequireInside(error.Pos, text);
    if (!error.Note.empty()) RequireInside(error.NotePos, text);
    return 0;
  }
  Require(DumpModule(*ParseModule(text)) == first);
  return 0;
}
