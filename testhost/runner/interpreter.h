#pragma once

// Runs a parsed module against the substitute host: the main program's statements in order, the
// module's procedures and functions, the built-ins, and late-bound calls, property reads and
// writes on host objects, the way the host's script engine makes them.
//
// A statement whose call on an object fails raises a run-time error whose text is the last "!!!"
// line that the call wrote to the message window (the component's own message), else a message of
// the runner's; ВызватьИсключение raises one with the script's text. Попытка catches run-time
// errors; anything else ends the run with EScriptError. ЗавершитьРаботуСистемы ends the run at
// once, as if the main program had ended there.
//
// Bounds: procedures and functions nest at most kMaxCallDepth deep, and evaluation as a whole at
// most kMaxEvaluationDepth levels; beyond either the script gets a run-time error, never the end
// of the process's stack. Arrays hold at most kMaxArrayElements elements together
// (script_array.h).

#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ast.h"
#include "script_array.h"
#include "script_value.h"

namespace morvanix::runner {

inline constexpr int kMaxCallDepth = 200;
inline constexpr int kMaxEvaluationDepth = 3000;

// A place a run-time error passed through: a procedure (or the main program) and where in it.
struct TCallSite {
  std::string Procedure;  // 1251 as declared; empty for the main program
  TSourcePos Pos;
};

struct EScriptError {
  std::string Message;  // 1251
  TSourcePos Pos;
  // For an error inside procedures, the chain of calls it left, innermost first: the place of the
  // error in its procedure, then the call of that procedure in its caller, and so on out to the
  // main program. Empty for an error of the main program itself.
  std::vector<TCallSite> Calls;
};

class TInterpreter {
 public:
  // scriptFolder: where ЗагрузитьВнешнююКомпоненту looks for a relative file name (1251, may be
  // empty). afterStatement, when set, runs after every statement (the runner prints the message
  // window's new lines there).
  TInterpreter(const TModule& module, std::string scriptFolder,
               std::function<void()> afterStatement = {});
  TInterpreter(const TInterpreter&) = delete;
  TInterpreter& operator=(const TInterpreter&) = delete;

  // The script's command-line arguments (1251), which Аргумент and КоличествоАргументов read.
  void SetArguments(std::vector<std::string> arguments) { Arguments = std::move(arguments); }

  // Declares the module's variables and runs the main program to its end (or to
  // ЗавершитьРаботуСистемы). Throws EScriptError for a run-time error nothing caught.
  void Run();

  // A module variable after the run, for tests; null when there is none.
  const TScriptValue* ModuleVariable(std::string_view name) const;

 private:
  enum class EFlow { Next, Break, Continue, Return, Goto };

  // The variables of the main program (the module) or of one call of a procedure.
  struct TFrame {
    std::unordered_map<std::string, TScriptValue*> Names;
    std::deque<TScriptValue> Cells;

    TScriptValue* Find(const std::string& key) const;
    // The variable key, made empty when it is new.
    TScriptValue* Declare(const std::string& key);
  };

  class TDepthGuard;

  void DeclareVariables(const std::vector<TVariableDecl>& variables);
  EFlow ExecBlock(const TBlock& block);
  EFlow ExecStatement(const TStmt& statement);
  EFlow ExecIf(const TStmt& statement);
  EFlow ExecWhile(const TStmt& statement);
  EFlow ExecFor(const TStmt& statement);
  EFlow ExecTry(const TStmt& statement);
  void Assign(const TExpr& target, TScriptValue value);

  TScriptValue Eval(const TExpr& expr);
  TScriptValue EvalLogical(const TExpr& expr);
  TScriptValue CallProcedure(const TExpr& call);
  void BindParameter(TFrame& frame, const TParameter& parameter, const TExpr* argument);
  TScriptValue CallBuiltin(const TExpr& call);
  TScriptValue CallMember(const TExpr& member, bool wantResult);
  TScriptValue ReadProperty(const TExpr& property);
  void WriteProperty(const TExpr& property, const TScriptValue& value);
  const testhost::THostObject& TargetObject(const TExpr& member, const TScriptValue& target) const;

  // The variable a name reads (an error when there is none); an array comes back as it is.
  TScriptValue& Variable(const TExpr& name);
  // The value of a name: the variable, which must not be an array.
  const TScriptValue& ValueOf(const TExpr& name);
  // Element Имя[индекс] of an array variable.
  TScriptValue& Element(const TExpr& element);
  // The variable an assignment writes, made when it is new; an array variable is refused.
  TScriptValue* AssignableVariable(const TName& name);

  [[noreturn]] void Fail(const std::string& message, TSourcePos pos) const;

  const TModule& Module;
  std::string ScriptFolder;
  std::function<void()> AfterStatement;
  std::vector<std::string> Arguments;
  TArrayBudget ArrayBudget;  // before the frames, whose arrays give their elements back to it
  TFrame ModuleFrame;
  TFrame* Local;  // the frame of the running procedure, or ModuleFrame
  const TProcedure* Running = nullptr;  // the running procedure, or null in the main program
  int CallDepth = 0;
  int EvaluationDepth = 0;
  TScriptValue ReturnValue;
  const TStmt* PendingJump = nullptr;  // the label of the Перейти that EFlow::Goto carries
  std::string LastError;  // ОписаниеОшибки: the text of the last run-time error caught
};

}  // namespace morvanix::runner
