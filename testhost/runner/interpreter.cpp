/*
 * Runs a parsed module by walking its tree. Run executes the main block, ExecStatement handles one
 * statement and Eval one expression, and both recurse through procedure calls. Local points to the
 * frame whose names are in force, with ModuleFrame as the fallback. Break, Continue and Return
 * travel upwards as EFlow values, with a returned value waiting in ReturnValue. Errors without a
 * position are rethrown by Fail as EScriptError with one, which is what a Try statement catches.
 */
#include "interpreter.h"

#include <utility>

#include "builtins.h"
#include "host_calls.h"
#include "host_session.h"
#include "platform/case_1251.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"

namespace morvanix::runner {

using namespace morvanix::literals;

namespace {

std::string StackOverflowText() {
  return std::string("Переполнение стека: слишком глубокая вложенность вызовов процедур и функций"_1251);
}

}  // namespace

// One level of evaluation (and, with a call, one level of calls) for as long as it lives.
class TInterpreter::TDepthGuard {
 public:
  TDepthGuard(TInterpreter& interpreter, TSourcePos pos, bool isCall = false)
      : Interpreter(interpreter), IsCall(isCall) {
    // Both limits are tested before either counter changes. Fail throws out of the constructor,
    // the destructor then does not run, and a counter already raised would stay too high.
    if (IsCall && Interpreter.CallDepth >= kMaxCallDepth) Interpreter.Fail(StackOverflowText(), pos);
    if (Interpreter.EvaluationDepth >= kMaxEvaluationDepth) Interpreter.Fail(StackOverflowText(), pos);
    ++Interpreter.EvaluationDepth;
    if (IsCall) ++Interpreter.CallDepth;
  }
  // A copy would lower the counters a second time.
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;
  ~TDepthGuard() {
    --Interpreter.EvaluationDepth;
    if (IsCall) --Interpreter.CallDepth;
  }

 private:
  TInterpreter& Interpreter;
  bool IsCall;
};

// Searches this frame alone; the step to the module's variables is left to the callers.
TScriptValue* TInterpreter::TFrame::Find(const std::string& key) const {
  auto found = Names.find(key);
  return found == Names.end() ? nullptr : found->second;
}

// Declaring a known name returns its existing cell with the value untouched. Names keeps raw
// pointers, so Cells has to be a container whose elements do not move when it grows.
TScriptValue* TInterpreter::TFrame::Declare(const std::string& key) {
  auto [entry, isNew] = Names.try_emplace(key, nullptr);
  if (isNew) {
    Cells.emplace_back();
    entry->second = &Cells.back();
  }
  return entry->second;
}

TInterpreter::TInterpreter(const TModule& module, std::string scriptFolder,
                           std::function<void()> afterStatement)
    : Module(module),
      ScriptFolder(std::move(scriptFolder)),
      AfterStatement(std::move(afterStatement)),
      Local(&ModuleFrame) {
  // Declared before anything runs, so procedures find these variables even if the main program has
  // not assigned them.
  for (const TName& name : Module.Variables) ModuleFrame.Declare(name.Key);
}

void TInterpreter::Run() {
  // Only the frame pointer is reset. Module variables keep their values, so a second Run on the
  // same interpreter starts from what the first one left.
  Local = &ModuleFrame;
  ExecBlock(Module.Main);
}

// The main program runs in the module frame, so variables it created by plain assignment are found
// here too. An unknown name gives null.
const TScriptValue* TInterpreter::ModuleVariable(std::string_view name) const {
  return ModuleFrame.Find(platform::LowerText(name));
}

void TInterpreter::Fail(const std::string& message, TSourcePos pos) const {
  throw EScriptError{message, pos};
}

TInterpreter::EFlow TInterpreter::ExecBlock(const TBlock& block) {
  for (const auto& statement : block) {
    EFlow flow = ExecStatement(*statement);
    // The first flow other than Next skips the rest of the block and goes to whichever loop or
    // call handles it.
    if (flow != EFlow::Next) return flow;
  }
  return EFlow::Next;
}

TInterpreter::EFlow TInterpreter::ExecStatement(const TStmt& statement) {
  TDepthGuard guard(*this, statement.Pos);
  EFlow flow = EFlow::Next;
  try {
    switch (statement.Kind) {
      // The value is computed before the target is looked at, so in a property assignment the
      // object expression is evaluated second.
      case EStmt::Assign: Assign(*statement.Target, Eval(*statement.Value)); break;
      case EStmt::Call:
        // A method used as a statement bypasses Eval so that the object is not asked for a result.
        if (statement.Value->Kind == EExpr::Method)
          CallMember(*statement.Value, false);
        else
          Eval(*statement.Value);
        break;
      case EStmt::If: flow = ExecIf(statement); break;
      case EStmt::While: flow = ExecWhile(statement); break;
      case EStmt::For: flow = ExecFor(statement); break;
      case EStmt::Try: flow = ExecTry(statement); break;
      case EStmt::Break: flow = EFlow::Break; break;
      case EStmt::Continue: flow = EFlow::Continue; break;
      case EStmt::Return:
        // The value waits in ReturnValue while the flow unwinds the blocks, and CallProcedure
        // collects it. A bare return stores the empty value.
        ReturnValue = statement.Value ? Eval(*statement.Value) : TScriptValue();
        flow = EFlow::Return;
        break;
      case EStmt::Var:
        // Executing the declaration again, for example inside a loop, empties the variable again.
        for (const TName& name : statement.Names) *Local->Declare(name.Key) = TScriptValue();
        break;
    }
  } catch (const ERunError& error) {
    // Eval already places the errors raised within an expression. This covers work done outside
    // it, such as ToNumber on the bounds of a For loop.
    Fail(error.Message, statement.Pos);
  } catch (const EError& error) {
    Fail(error.what(), statement.Pos);
  }
  // Called after each completed statement, including one that breaks or returns, but not after one
  // that throws. Statements inside a loop or branch report before the enclosing one.
  if (AfterStatement) AfterStatement();
  return flow;
}

TInterpreter::EFlow TInterpreter::ExecIf(const TStmt& statement) {
  // Conditions are evaluated in order, and those after the first true one are not evaluated at
  // all.
  for (const TBranch& branch : statement.Branches)
    if (IsTrue(Eval(*branch.Condition))) return ExecBlock(branch.Body);
  return ExecBlock(statement.Otherwise);
}

TInterpreter::EFlow TInterpreter::ExecWhile(const TStmt& statement) {
  const TBranch& loop = statement.Branches[0];
  while (IsTrue(Eval(*loop.Condition))) {
    EFlow flow = ExecBlock(loop.Body);
    // Break ends here and is not passed on, Continue merely leads to the next test of the
    // condition, and Return must reach the enclosing call.
    if (flow == EFlow::Break) break;
    if (flow == EFlow::Return) return flow;
  }
  return EFlow::Next;
}

// The limit is taken once; the counter is read again after each pass, so the body may move it.
TInterpreter::EFlow TInterpreter::ExecFor(const TStmt& statement) {
  TScriptValue* counter = AssignableVariable(statement.Name);
  *counter = TScriptValue::Number(ToNumber(Eval(*statement.Value)));
  double limit = ToNumber(Eval(*statement.Limit));
  for (;;) {
    // The variable is looked up afresh because the body can declare a local of the same name,
    // which from then on hides the module's variable.
    counter = AssignableVariable(statement.Name);
    // From 1 to 3 the body runs with 1, 2 and 3, and the counter is left at 4; from 5 to 3 it does
    // not run and the counter stays 5. The negated test also ends the loop when the comparison
    // involves a NaN.
    if (!(ToNumber(*counter) <= limit)) break;
    EFlow flow = ExecBlock(statement.Body);
    if (flow == EFlow::Break) break;
    if (flow == EFlow::Return) return flow;
    counter = AssignableVariable(statement.Name);
    *counter = TScriptValue::Number(ToNumber(*counter) + 1);
  }
  return EFlow::Next;
}

TInterpreter::EFlow TInterpreter::ExecTry(const TStmt& statement) {
  // The current frame is remembered because the error may come from any depth of calls, while the
  // handler must see the variables of the procedure holding the Try.
  TFrame* frame = Local;
  try {
    return ExecBlock(statement.Body);
  } catch (const EScriptError& error) {
    Local = frame;
    // The message is kept after the handler finishes, until another caught error replaces it.
    LastError = error.Message;
  }
  // Runs after the catch block has ended, so an error in the handler goes on to an enclosing Try.
  // With no error the body's own flow was returned above, which lets a return or break leave the
  // Try.
  return ExecBlock(statement.Otherwise);
}

// Look-up for writing: the current frame, then the module, and otherwise a new variable in the
// current frame. An unknown name assigned in a procedure thus becomes local to it.
TScriptValue* TInterpreter::AssignableVariable(const TName& name) {
  if (TScriptValue* local = Local->Find(name.Key)) return local;
  if (Local != &ModuleFrame)
    if (TScriptValue* global = ModuleFrame.Find(name.Key)) return global;
  return Local->Declare(name.Key);
}

// Look-up for reading, which does not create anything: an unknown name is an error. The result
// refers to the cell itself, and CallProcedure uses that to share a variable.
TScriptValue& TInterpreter::Variable(const TExpr& name) {
  if (TScriptValue* local = Local->Find(name.Name.Key)) return *local;
  if (Local != &ModuleFrame)
    if (TScriptValue* global = ModuleFrame.Find(name.Name.Key)) return *global;
  Fail(std::string("Переменная не определена: "_1251) + name.Name.Text, name.Pos);
}

// Any target that is not a property is written by its name, so the parser must supply only
// variables and properties here.
void TInterpreter::Assign(const TExpr& target, TScriptValue value) {
  if (target.Kind == EExpr::Property) {
    WriteProperty(target, value);
    return;
  }
  *AssignableVariable(target.Name) = std::move(value);
}

TScriptValue TInterpreter::Eval(const TExpr& expr) {
  TDepthGuard guard(*this, expr.Pos);
  try {
    switch (expr.Kind) {
      case EExpr::Number: return TScriptValue::Number(expr.Number);
      case EExpr::String: return TScriptValue::String(expr.Text);
      case EExpr::Date: return TScriptValue::Date(expr.Day);
      case EExpr::Variable: return Variable(expr);
      case EExpr::Unary: {
        // Truth values are the numbers 1 and 0; the language has no separate logical value here.
        if (expr.Op == EOp::Not) return TScriptValue::Number(IsTrue(Eval(*expr.Left)) ? 0 : 1);
        double number = ToNumber(Eval(*expr.Left));
        return TScriptValue::Number(expr.Op == EOp::Negate ? -number : number);
      }
      case EExpr::Binary:
        // And and Or must branch off before the operands are evaluated, or the right one would
        // always run.
        if (expr.Op == EOp::And || expr.Op == EOp::Or) return EvalLogical(expr);
        {
          // Separate statements fix the order, left before right, which matters when the operands
          // call procedures that change variables.
          TScriptValue left = Eval(*expr.Left);
          TScriptValue right = Eval(*expr.Right);
          return Apply(expr.Op, left, right);
        }
      case EExpr::Choice: return IsTrue(Eval(*expr.Left)) ? Eval(*expr.Right) : Eval(*expr.Third);
      case EExpr::Property: return ReadProperty(expr);
      case EExpr::Method: return CallMember(expr, true);
      case EExpr::Call: return expr.Procedure != nullptr ? CallProcedure(expr) : CallBuiltin(expr);
    }
  } catch (const ERunError& error) {
    Fail(error.Message, expr.Pos);
  } catch (const EError& error) {
    Fail(error.what(), expr.Pos);
  }
  return {};
}

// И and ИЛИ look at the right operand only when the left one leaves the answer open.
TScriptValue TInterpreter::EvalLogical(const TExpr& expr) {
  bool left = IsTrue(Eval(*expr.Left));
  if (expr.Op == EOp::And && !left) return TScriptValue::Number(0);
  if (expr.Op == EOp::Or && left) return TScriptValue::Number(1);
  return TScriptValue::Number(IsTrue(Eval(*expr.Right)) ? 1 : 0);
}

// Arguments are evaluated in the caller's frame. A parameter without Знач given a plain variable
// shares that variable; any other argument, a left-out one (its default or the empty value) and
// every Знач parameter get a variable of their own.
TScriptValue TInterpreter::CallProcedure(const TExpr& call) {
  // Eval already holds a guard for this expression, so a call takes two evaluation levels and one
  // call level, all held until the procedure returns.
  TDepthGuard guard(*this, call.Pos, true);
  const TProcedure& procedure = *call.Procedure;
  // The frame is not made current until all parameters are bound. Until then, names in the
  // arguments and defaults are looked up in the caller's frame.
  TFrame frame;
  for (size_t i = 0; i < procedure.Parameters.size(); ++i) {
    const TParameter& parameter = procedure.Parameters[i];
    // Trailing arguments that were not written and null entries in the middle are treated alike.
    const TExpr* argument = i < call.Arguments.size() ? call.Arguments[i].get() : nullptr;
    if (argument != nullptr && !parameter.ByValue && argument->Kind == EExpr::Variable) {
      // Stores the address of the caller's own cell, so assignments in the body change the
      // caller's variable. The caller's frame outlives this call, which keeps the pointer valid.
      // An undefined variable fails here.
      frame.Names[parameter.Name.Key] = &Variable(*argument);
      continue;
    }
    TScriptValue value;
    if (argument != nullptr)
      value = Eval(*argument);
    else if (parameter.Default)
      value = Eval(*parameter.Default);
    *frame.Declare(parameter.Name.Key) = std::move(value);
  }
  TFrame* caller = Local;
  Local = &frame;
  // Puts the caller's frame back on a script error as well as on a normal return, before the local
  // frame is destroyed.
  struct TRestore {
    TInterpreter& Self;
    TFrame* Caller;
    ~TRestore() { Self.Local = Caller; }
  } restore{*this, caller};
  // Cleared so that a body which ends without a return yields the empty value.
  ReturnValue = TScriptValue();
  ExecBlock(procedure.Body);
  // Takes the result out and leaves ReturnValue empty, so it cannot pass for the result of a later
  // call.
  return std::exchange(ReturnValue, TScriptValue());
}

TScriptValue TInterpreter::CallBuiltin(const TExpr& call) {
  std::vector<TScriptValue> arguments;
  arguments.reserve(call.Arguments.size());
  for (const auto& argument : call.Arguments)
    arguments.push_back(argument ? Eval(*argument) : TScriptValue());
  return RunBuiltin(call.Builtin, arguments, TBuiltinContext{ScriptFolder, LastError});
}

// The reference is obtained from target, so callers hold the evaluated target in a local variable
// while they use the object.
const testhost::THostObject& TInterpreter::TargetObject(const TExpr& member,
                                                        const TScriptValue& target) const {
  if (target.Kind() != EValueKind::Object)
    Fail(std::string("Значение не является объектом: "_1251) + member.Name.Text, member.Pos);
  return target.AsObjectField();
}

// A left-out argument goes to the object as automation's marker of an omitted parameter.
TScriptValue TInterpreter::CallMember(const TExpr& member, bool wantResult) {
  // The object is evaluated before the arguments, and a target that is no object fails before any
  // argument is evaluated.
  TScriptValue target = Eval(*member.Left);
  const testhost::THostObject& object = TargetObject(member, target);
  std::vector<platform::TVariant> arguments;
  arguments.reserve(member.Arguments.size());
  for (const auto& argument : member.Arguments)
    arguments.push_back(argument ? ToVariant(Eval(*argument)) : testhost::Omitted());
  // The error is placed here and not left to Eval because a method call used as a statement comes
  // straight from ExecStatement, which would report the statement's position and not the member's.
  try {
    return InvokeMember(object.Dispatch(), member.Name.Text,
                        wantResult ? EMemberAccess::Call : EMemberAccess::Run, arguments);
  } catch (const ERunError& error) {
    Fail(error.Message, member.Pos);
  }
}

TScriptValue TInterpreter::ReadProperty(const TExpr& property) {
  TScriptValue target = Eval(*property.Left);
  const testhost::THostObject& object = TargetObject(property, target);
  try {
    return InvokeMember(object.Dispatch(), property.Name.Text, EMemberAccess::Get, {});
  } catch (const ERunError& error) {
    Fail(error.Message, property.Pos);
  }
}

// Reached from Assign and not through Eval, so it places its own errors at the property. The new
// value travels as the only argument, which is where a Set access expects it.
void TInterpreter::WriteProperty(const TExpr& property, const TScriptValue& value) {
  TScriptValue target = Eval(*property.Left);
  const testhost::THostObject& object = TargetObject(property, target);
  std::vector<platform::TVariant> arguments;
  arguments.push_back(ToVariant(value));
  try {
    InvokeMember(object.Dispatch(), property.Name.Text, EMemberAccess::Set, arguments);
  } catch (const ERunError& error) {
    Fail(error.Message, property.Pos);
  }
}

}  // namespace morvanix::runner
