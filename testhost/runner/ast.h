#pragma once

// The parsed form of a script: a module of variables, procedures and functions, and the main
// program's statements. Names keep their spelling for messages and carry a case-folded key for
// look-ups.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "builtin_names.h"
#include "source_position.h"

namespace morvanix::runner {

struct TName {
  std::string Text;  // as written (1251)
  std::string Key;   // folded to lower case
};

// A declared variable: a plain one, or an array of ArraySize elements (Перем А[10]).
struct TVariableDecl {
  TName Name;
  TSourcePos Pos;
  int32_t ArraySize = 0;  // 0 for a plain variable
};

enum class EExpr {
  Number,      // Number
  String,      // Text
  Date,        // Day
  Variable,    // Name
  Element,     // Name[Left]: an element of an array
  Unary,       // Op (Minus, Plus, Not) of Left
  Binary,      // Left Op Right
  Choice,      // ?(Left, Right, Third)
  Property,    // Left.Name
  Method,      // Left.Name(Arguments)
  Call,        // Name(Arguments): a procedure of the module or a built-in
};

enum class EOp { Add, Subtract, Multiply, Divide, Remainder, Equal, NotEqual, Less, LessEqual,
                 Greater, GreaterEqual, And, Or, Not, Negate, Plus };

struct TProcedure;

struct TExpr {
  EExpr Kind = EExpr::Number;
  TSourcePos Pos;
  EOp Op = EOp::Add;
  double Number = 0;
  std::string Text;
  int32_t Day = 0;
  TName Name;
  std::unique_ptr<TExpr> Left, Right, Third;
  // Call arguments in order; a null entry is an argument left out, as in Ф(1, , 3).
  std::vector<std::unique_ptr<TExpr>> Arguments;
  // A Call resolved after parsing: a procedure of the module, else a built-in.
  const TProcedure* Procedure = nullptr;
  EBuiltin Builtin = EBuiltin::None;
  int Height = 1;  // levels of the subtree, bounded by the parser
};

enum class EStmt {
  Assign,    // Target = Value
  Call,      // Value (a Call or Method expression) as a statement of its own
  If,        // Branches (condition and body), then Otherwise
  While,     // Branches[0]
  For,       // Name = Value По Limit Цикл Body
  Break,
  Continue,
  Return,    // Value (may be null)
  Try,       // Body, then the handler Otherwise
  Var,       // local variables Variables
  Raise,     // ВызватьИсключение Value (may be null)
  Label,     // ~Name: Index is its place in its block
  Goto,      // Перейти ~Name: JumpTarget is the label
};

struct TStmt;
using TBlock = std::vector<std::unique_ptr<TStmt>>;

struct TBranch {
  std::unique_ptr<TExpr> Condition;
  TBlock Body;
};

struct TStmt {
  EStmt Kind = EStmt::Call;
  TSourcePos Pos;
  std::unique_ptr<TExpr> Target, Value, Limit;
  TName Name;
  std::vector<TVariableDecl> Variables;
  std::vector<TBranch> Branches;
  TBlock Body, Otherwise;
  size_t Index = 0;                   // a Label: its position in the block that holds it
  const TStmt* JumpTarget = nullptr;  // a Goto: the label, in its block or one around it
};

struct TParameter {
  TName Name;
  bool ByValue = false;
  std::unique_ptr<TExpr> Default;  // a constant, or null
};

struct TProcedure {
  TName Name;
  TSourcePos Pos;
  bool IsFunction = false;
  std::vector<TParameter> Parameters;
  TBlock Body;
};

struct TModule {
  std::vector<TVariableDecl> Variables;  // module variables (Перем outside procedures)
  std::vector<std::unique_ptr<TProcedure>> Procedures;
  TBlock Main;
};

}  // namespace morvanix::runner
