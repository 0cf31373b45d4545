/*
 * Executes a parsed script by walking its tree: ExecBlock runs statements in order, ExecStatement
 * dispatches each by kind, and Eval computes the expressions in them. Breaks, returns and jumps
 * travel outwards as the EFlow a statement returns, with ReturnValue and PendingJump holding what
 * goes with them. A run-time error starts as ERunError or EError, becomes an EScriptError with a
 * position at the nearest handler, and unwinds to a Попытка or out of Run. Names are looked up in
 * Local first and ModuleFrame second; CallProcedure swaps Local for the length of a call.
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

[[noreturn]] void RefuseArrayVariable(const TName& name) {
  throw ERunError{std::string("Переменная является массивом: "_1251) + name.Text};
}

}  // namespace

// One level of evaluation (and, with a call, one level of calls) for as long as it lives.
class TInterpreter::TDepthGuard {
 public:
  // Both limits are checked before either counter moves: when Fail throws here the destructor does
  // not run, so nothing would take an increment back.
  TDepthGuard(TInterpreter& interpreter, TSourcePos pos, bool isCall = false)
      : Interpreter(interpreter), IsCall(isCall) {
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

TScriptValue* TInterpreter::TFrame::Find(const std::string& key) const {
  auto found = Names.find(key);
  return found == Names.end() ? nullptr : found->second;
}

// A name already present keeps its cell and value; for a parameter bound by reference that cell is
// the caller's. New cells go to the end of a deque, which leaves the existing ones in place, so
// the pointers in Names, here and in called frames, stay valid.
TScriptValue* TInterpreter::TFrame::Declare(const std::string& key) {
  auto [entry, isNew] = Names.try_emplace(key, nullptr);
  if (isNew) {
    Cells.emplace_back();
    entry->second = &Cells.back();
  }
  return entry->second;
}

// The module is kept by reference and must outlive the interpreter.
TInterpreter::TInterpreter(const TModule& module, std::string scriptFolder,
                           std::function<void()> afterStatement)
    : Module(module),
      ScriptFolder(std::move(scriptFolder)),
      AfterStatement(std::move(afterStatement)),
      Local(&ModuleFrame) {}

// EEndOfSession passes through ExecTry, which catches EScriptError alone, and the guards and
// TRestore objects on the way put the depths and the frame back.
void TInterpreter::Run() {
  Local = &ModuleFrame;
  try {
    DeclareVariables(Module.Variables);
    ExecBlock(Module.Main);
  } catch (const EEndOfSession&) {
    // ЗавершитьРаботуСистемы: the run ends here, as at the end of the main program.
  }
}

// Each variable of a Перем in the running frame, empty, or a new array.
void TInterpreter::DeclareVariables(const std::vector<TVariableDecl>& variables) {
  // Executed again, as in a loop, a Перем resets its variable to empty or to a fresh array.
  for (const TVariableDecl& variable : variables) {
    TScriptValue value;
    try {
      if (variable.ArraySize > 0)
        value = TScriptValue::Array(std::make_shared<TScriptArray>(variable.ArraySize, ArrayBudget));
    } catch (const ERunError& error) {
      // Reported here so that the error points at the variable; ExecStatement would give the
      // position of the whole statement.
      Fail(error.Message, variable.Pos);
    }
    *Local->Declare(variable.Name.Key) = std::move(value);
  }
}

// Frames are keyed by TName::Key, so the name is lowered to find its variable in any letter case.
const TScriptValue* TInterpreter::ModuleVariable(std::string_view name) const {
  return ModuleFrame.Find(platform::LowerText(name));
}

// Handlers for ERunError do not match EScriptError, so once a position is set the outer levels
// leave it alone.
void TInterpreter::Fail(const std::string& message, TSourcePos pos) const {
  throw EScriptError{message, pos, {}};
}

// A jump to a label of this block goes on after the label; any other leaves the block.
TInterpreter::EFlow TInterpreter::ExecBlock(const TBlock& block) {
  // A label is recognised by its index and then by identity, since another block may have a
  // different statement at that index. With the label at 2 and the jump at 5, i becomes 2 and the
  // loop goes on at 3. A label found in no block here sends Goto on to the enclosing block.
  for (size_t i = 0; i < block.size(); ++i) {
    EFlow flow = ExecStatement(*block[i]);
    if (flow == EFlow::Goto && PendingJump->Index < block.size() &&
        block[PendingJump->Index].get() == PendingJump) {
      i = PendingJump->Index;
      continue;
    }
    if (flow != EFlow::Next) return flow;
  }
  return EFlow::Next;
}

TInterpreter::EFlow TInterpreter::ExecStatement(const TStmt& statement) {
  TDepthGuard guard(*this, statement.Pos);
  EFlow flow = EFlow::Next;
  try {
    switch (statement.Kind) {
      case EStmt::Assign: Assign(*statement.Target, Eval(*statement.Value)); break;
      // A method call standing alone asks for no result; any other call is evaluated and its value
      // dropped.
      case EStmt::Call:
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
      // The expression is evaluated before ReturnValue is written, because calls inside it use the
      // same field.
      case EStmt::Return:
        ReturnValue = statement.Value ? Eval(*statement.Value) : TScriptValue();
        flow = EFlow::Return;
        break;
      case EStmt::Var: DeclareVariables(statement.Variables); break;
      // Without an expression the text of the last caught error is raised again. The handler below
      // adds this statement's position.
      case EStmt::Raise:
        throw ERunError{statement.Value ? ToText(Eval(*statement.Value)) : LastError};
      case EStmt::Label: break;
      case EStmt::Goto:
        PendingJump = statement.JumpTarget;
        flow = EFlow::Goto;
        break;
    }
  } catch (const ERunError& error) {
    // Reached by errors raised outside Eval's own handlers, such as an assignment to an array
    // variable.
    Fail(error.Message, statement.Pos);
  } catch (const EError& error) {
    Fail(error.what(), statement.Pos);
  }
  // Skipped when the statement throws. A compound statement gets its own call after those of the
  // statements inside it.
  if (AfterStatement) AfterStatement();
  return flow;
}

TInterpreter::EFlow TInterpreter::ExecIf(const TStmt& statement) {
  for (const TBranch& branch : statement.Branches)
    if (IsTrue(Eval(*branch.Condition))) return ExecBlock(branch.Body);
  return ExecBlock(statement.Otherwise);
}

// Break ends here, while Continue and Next both go back to the condition. A Goto that arrives has
// a label outside the body, since ExecBlock has already handled those directly inside it.
TInterpreter::EFlow TInterpreter::ExecWhile(const TStmt& statement) {
  const TBranch& loop = statement.Branches[0];
  while (IsTrue(Eval(*loop.Condition))) {
    EFlow flow = ExecBlock(loop.Body);
    if (flow == EFlow::Break) break;
    if (flow == EFlow::Return || flow == EFlow::Goto) return flow;
  }
  return EFlow::Next;
}

// The limit is taken once; the counter is read again after each pass, so the body may move it.
TInterpreter::EFlow TInterpreter::ExecFor(const TStmt& statement) {
  // The counter is declared before the start value is evaluated, so a start expression that names
  // it finds a variable.
  TScriptValue* counter = AssignableVariable(statement.Name);
  *counter = TScriptValue::Number(ToNumber(Eval(*statement.Value)));
  double limit = ToNumber(Eval(*statement.Limit));
  for (;;) {
    // Looked up afresh because a Перем in the body can put a local variable in front of a module
    // one, or turn the counter into an array, which is refused.
    counter = AssignableVariable(statement.Name);
    // For 1 to 3 the body runs with 1, 2 and 3 and the counter is left at 4; after a Break it
    // keeps its value. A limit below the start runs no pass, and NaN on either side ends the loop.
    if (!(ToNumber(*counter) <= limit)) break;
    EFlow flow = ExecBlock(statement.Body);
    if (flow == EFlow::Break) break;
    if (flow == EFlow::Return || flow == EFlow::Goto) return flow;
    counter = AssignableVariable(statement.Name);
    *counter = TScriptValue::Number(ToNumber(*counter) + 1);
  }
  return EFlow::Next;
}

// Only the body is covered: an error in the handler block goes on to an outer Попытка. LastError
// is set first, so the handler can read it. Return, Break and Goto from the body pass through as
// ordinary flow.
TInterpreter::EFlow TInterpreter::ExecTry(const TStmt& statement) {
  TFrame* frame = Local;
  try {
    return ExecBlock(statement.Body);
  } catch (const EScriptError& error) {
    Local = frame;
    LastError = error.Message;
  }
  return ExecBlock(statement.Otherwise);
}

// Inside a procedure, assigning to a name the module has declared writes the module's variable; a
// name found in neither frame becomes a local one.
TScriptValue* TInterpreter::AssignableVariable(const TName& name) {
  TScriptValue* variable = Local->Find(name.Key);
  if (variable == nullptr && Local != &ModuleFrame) variable = ModuleFrame.Find(name.Key);
  if (variable == nullptr) return Local->Declare(name.Key);
  if (variable->Kind() == EValueKind::Array) RefuseArrayVariable(name);
  return variable;
}

// Searches in the same order as AssignableVariable but never creates a variable. The reference is
// to the cell itself, which lets BindParameter share it.
TScriptValue& TInterpreter::Variable(const TExpr& name) {
  if (TScriptValue* local = Local->Find(name.Name.Key)) return *local;
  if (Local != &ModuleFrame)
    if (TScriptValue* global = ModuleFrame.Find(name.Name.Key)) return *global;
  Fail(std::string("Переменная не определена: "_1251) + name.Name.Text, name.Pos);
}

const TScriptValue& TInterpreter::ValueOf(const TExpr& name) {
  const TScriptValue& variable = Variable(name);
  if (variable.Kind() == EValueKind::Array) RefuseArrayVariable(name.Name);
  return variable;
}

// The index is evaluated before the array is looked at.
TScriptValue& TInterpreter::Element(const TExpr& element) {
  const double index = ToNumber(Eval(*element.Left));
  TScriptValue& variable = Variable(element);
  if (variable.Kind() != EValueKind::Array)
    throw ERunError{std::string("Переменная не является массивом: "_1251) + element.Name.Text};
  return variable.AsArrayField().At(index);
}

// The value arrives already evaluated, so the right side of an assignment runs before the index or
// the object expression of its target.
void TInterpreter::Assign(const TExpr& target, TScriptValue value) {
  switch (target.Kind) {
    case EExpr::Property: WriteProperty(target, value); return;
    case EExpr::Element: Element(target) = std::move(value); return;
    default: *AssignableVariable(target.Name) = std::move(value); return;
  }
}

// Each nested expression takes one evaluation level, and so does each statement around it.
TScriptValue TInterpreter::Eval(const TExpr& expr) {
  TDepthGuard guard(*this, expr.Pos);
  try {
    switch (expr.Kind) {
      case EExpr::Number: return TScriptValue::Number(expr.Number);
      case EExpr::String: return TScriptValue::String(expr.Text);
      case EExpr::Date: return TScriptValue::Date(expr.Day);
      case EExpr::Variable: return ValueOf(expr);
      case EExpr::Element: return Element(expr);
      case EExpr::Unary: {
        if (expr.Op == EOp::Not) return TScriptValue::Number(IsTrue(Eval(*expr.Left)) ? 0 : 1);
        double number = ToNumber(Eval(*expr.Left));
        return TScriptValue::Number(expr.Op == EOp::Negate ? -number : number);
      }
      case EExpr::Binary:
        if (expr.Op == EOp::And || expr.Op == EOp::Or) return EvalLogical(expr);
        {
          // Two separate statements fix the order, left before right; C++ leaves the order of
          // function arguments open.
          TScriptValue left = Eval(*expr.Left);
          TScriptValue right = Eval(*expr.Right);
          return Apply(expr.Op, left, right);
        }
      // Only the chosen operand is evaluated, so the other one has no side effects.
      case EExpr::Choice: return IsTrue(Eval(*expr.Left)) ? Eval(*expr.Right) : Eval(*expr.Third);
      case EExpr::Property: return ReadProperty(expr);
      case EExpr::Method: return CallMember(expr, true);
      case EExpr::Call: return expr.Procedure != nullptr ? CallProcedure(expr) : CallBuiltin(expr);
    }
  } catch (const ERunError& error) {
    // The innermost expression that fails sets the position.
    Fail(error.Message, expr.Pos);
  } catch (const EError& error) {
    Fail(error.what(), expr.Pos);
  }
  return {};
}

// И and ИЛИ look at the right operand only when the left one leaves the answer open.
TScriptValue TInterpreter::EvalLogical(const TExpr& expr) {
  // The result is 1 or 0, not the operand that decided it.
  bool left = IsTrue(Eval(*expr.Left));
  if (expr.Op == EOp::And && !left) return TScriptValue::Number(0);
  if (expr.Op == EOp::Or && left) return TScriptValue::Number(1);
  return TScriptValue::Number(IsTrue(Eval(*expr.Right)) ? 1 : 0);
}

// Arguments are evaluated in the caller's frame. A run-time error that leaves the procedure takes
// the procedure's place and the call's with it (EScriptError::Calls).
TScriptValue TInterpreter::CallProcedure(const TExpr& call) {
  // Held while the arguments are evaluated, so in a call such as Ф(Г()) the inner call counts as
  // nested in the outer one.
  TDepthGuard guard(*this, call.Pos, true);
  const TProcedure& procedure = *call.Procedure;
  TFrame frame;
  // Arguments beyond the declared parameters are not evaluated; missing ones are passed as null.
  for (size_t i = 0; i < procedure.Parameters.size(); ++i)
    BindParameter(frame, procedure.Parameters[i],
                  i < call.Arguments.size() ? call.Arguments[i].get() : nullptr);
  // Runs on every way out, exceptions included. Declared after frame, it is destroyed first, so
  // Local never points at a frame that is gone.
  struct TRestore {
    TInterpreter& Self;
    TFrame* Caller;
    const TProcedure* CallerProcedure;
    ~TRestore() {
      Self.Local = Caller;
      Self.Running = CallerProcedure;
    }
  } restore{*this, Local, Running};
  Local = &frame;
  Running = &procedure;
  // A body that ends without Возврат thus yields the empty value.
  ReturnValue = TScriptValue();
  try {
    ExecBlock(procedure.Body);
  } catch (EScriptError& error) {
    // If the main program calls A, A calls B and B fails, B's level adds B with the error's place
    // and A with the place of its call; A's level then adds only the main program with the place
    // of its call.
    if (error.Calls.empty()) error.Calls.push_back({procedure.Name.Text, error.Pos});
    error.Calls.push_back({restore.CallerProcedure ? restore.CallerProcedure->Name.Text : std::string(),
                           call.Pos});
    throw;
  }
  // Moves the value out and leaves the field empty, so it does not hold on to an array or object.
  return std::exchange(ReturnValue, TScriptValue());
}

// A parameter without Знач given a plain variable or an array's element shares it; a Знач
// parameter given an array variable gets a copy of the array; any other argument, a left-out one
// (its default or the empty value) and every other Знач parameter get a variable of their own.
void TInterpreter::BindParameter(TFrame& frame, const TParameter& parameter, const TExpr* argument) {
  // Sharing needs an existing variable: an undefined name is an error here, not a new variable.
  if (argument != nullptr && !parameter.ByValue) {
    if (argument->Kind == EExpr::Variable) {
      frame.Names[parameter.Name.Key] = &Variable(*argument);
      return;
    }
    if (argument->Kind == EExpr::Element) {
      frame.Names[parameter.Name.Key] = &Element(*argument);
      return;
    }
  }
  // Local is still the caller's frame here, so names in an argument or a default are looked up
  // there and not among the new parameters.
  TScriptValue value;
  // Tested ahead of Eval, which refuses the bare name of an array.
  if (argument != nullptr && argument->Kind == EExpr::Variable &&
      Variable(*argument).Kind() == EValueKind::Array)
    value = TScriptValue::Array(std::make_shared<TScriptArray>(Variable(*argument).AsArrayField()));
  else if (argument != nullptr)
    value = Eval(*argument);
  else if (parameter.Default)
    value = Eval(*parameter.Default);
  *frame.Declare(parameter.Name.Key) = std::move(value);
}

TScriptValue TInterpreter::CallBuiltin(const TExpr& call) {
  std::vector<TScriptValue> arguments;
  arguments.reserve(call.Arguments.size());
  for (const auto& argument : call.Arguments)
    arguments.push_back(argument ? Eval(*argument) : TScriptValue());
  // The context only refers to the interpreter's own strings and arguments and is meant for the
  // length of this call.
  return RunBuiltin(call.Builtin, arguments, TBuiltinContext{ScriptFolder, LastError, Arguments});
}

const testhost::THostObject& TInterpreter::TargetObject(const TExpr& member,
                                                        const TScriptValue& target) const {
  // Fails with the member's name and position, which a plain ERunError would lose to the enclosing
  // expression or statement.
  if (target.Kind() != EValueKind::Object)
    Fail(std::string("Значение не является объектом: "_1251) + member.Name.Text, member.Pos);
  return target.AsObjectField();
}

// A left-out argument goes to the object as automation's marker of an omitted parameter.
TScriptValue TInterpreter::CallMember(const TExpr& member, bool wantResult) {
  // The object is evaluated and checked before any argument, so a target that is no object fails
  // without running them. The local target must stay in scope until the call is done, as object is
  // a reference obtained from it.
  TScriptValue target = Eval(*member.Left);
  const testhost::THostObject& object = TargetObject(member, target);
  std::vector<platform::TVariant> arguments;
  arguments.reserve(member.Arguments.size());
  for (const auto& argument : member.Arguments)
    arguments.push_back(argument ? ToVariant(Eval(*argument)) : testhost::Omitted());
  try {
    // Caught here so that a failure points at the member in both uses, as a statement and inside
    // an expression.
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

void TInterpreter::WriteProperty(const TExpr& property, const TScriptValue& value) {
  TScriptValue target = Eval(*property.Left);
  const testhost::THostObject& object = TargetObject(property, target);
  std::vector<platform::TVariant> arguments;
  // A property write passes its new value as the only argument, the place where InvokeMember
  // expects it for Set.
  arguments.push_back(ToVariant(value));
  try {
    InvokeMember(object.Dispatch(), property.Name.Text, EMemberAccess::Set, arguments);
  } catch (const ERunError& error) {
    Fail(error.Message, property.Pos);
  }
}

}  // namespace morvanix::runner
