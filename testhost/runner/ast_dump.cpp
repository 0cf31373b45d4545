/*
 * Turns a parsed script tree into text by walking it recursively. DumpModule writes the module's
 * variables, then its procedures, then the main block. Statements append indented lines to one
 * output string handed down through the calls, while expressions come back as strings that the
 * statement puts into its own line. The walk changes nothing and expects a tree in which the
 * children a kind requires are set; optional ones, such as a return value or an argument, may be
 * null.
 */
#include "ast_dump.h"

#include "platform/number_text.h"

namespace morvanix::runner {
namespace {

// Unary operators get words where binary ones get signs, so the two stay apart in prefix form: -а
// gives "(neg а)" and а - 1 gives "(- а 1)". The "?" after the switch is reached for a value that
// is no enumerator.
const char* OpName(EOp op) {
  switch (op) {
    case EOp::Add: return "+";
    case EOp::Subtract: return "-";
    case EOp::Multiply: return "*";
    case EOp::Divide: return "/";
    case EOp::Remainder: return "%";
    case EOp::Equal: return "=";
    case EOp::NotEqual: return "<>";
    case EOp::Less: return "<";
    case EOp::LessEqual: return "<=";
    case EOp::Greater: return ">";
    case EOp::GreaterEqual: return ">=";
    case EOp::And: return "and";
    case EOp::Or: return "or";
    case EOp::Not: return "not";
    case EOp::Negate: return "neg";
    case EOp::Plus: return "plus";
  }
  return "?";
}

// Writes a blank before each argument, so the caller adds no separator. An argument left out
// becomes "_" and the later ones keep their places: Ф(1, , 3) yields " 1 _ 3".
void DumpArguments(const TExpr& call, std::string& out) {
  for (const auto& argument : call.Arguments) {
    out += ' ';
    out += argument ? DumpExpression(*argument) : "_";
  }
}

// Declared ahead because DumpStatement and DumpBlock call each other.
void DumpBlock(const TBlock& block, int indent, std::string& out);

// " А Б[10]": the names of a declaration, each with its array size.
std::string Variables(const std::vector<TVariableDecl>& variables) {
  std::string text;
  for (const TVariableDecl& variable : variables) {
    // The blank comes before the name, so callers append the result straight to "var" and a list
    // of no variables adds nothing.
    text += " " + variable.Name.Text;
    if (variable.ArraySize > 0) text += "[" + std::to_string(variable.ArraySize) + "]";
  }
  return text;
}

// Two blanks a level, so indent 2 gives four. The indent must not be negative, since the cast to
// size_t would make it huge.
void Line(int indent, const std::string& text, std::string& out) {
  out.append(static_cast<size_t>(indent) * 2, ' ');
  out += text;
  out += '\n';
}

// Reads the fields that ast.h lists for the statement's kind. Bodies go one level deeper, and a
// kind with bodies closes with "end" at its own level.
void DumpStatement(const TStmt& statement, int indent, std::string& out) {
  switch (statement.Kind) {
    case EStmt::Assign:
      Line(indent, DumpExpression(*statement.Target) + " = " + DumpExpression(*statement.Value), out);
      return;
    case EStmt::Call:
      Line(indent, DumpExpression(*statement.Value), out);
      return;
    case EStmt::If:
      // All branches of one statement stay at the same level and share a single "end"; the index
      // alone tells "if" from "elseif".
      for (size_t i = 0; i < statement.Branches.size(); ++i) {
        Line(indent, (i == 0 ? "if " : "elseif ") + DumpExpression(*statement.Branches[i].Condition), out);
        DumpBlock(statement.Branches[i].Body, indent + 1, out);
      }
      // An else part without statements is not shown, so it dumps the same as no else part at all.
      if (!statement.Otherwise.empty()) {
        Line(indent, "else", out);
        DumpBlock(statement.Otherwise, indent + 1, out);
      }
      Line(indent, "end", out);
      return;
    case EStmt::While:
      // A loop keeps its condition and body in the first branch, which must exist.
      Line(indent, "while " + DumpExpression(*statement.Branches[0].Condition), out);
      DumpBlock(statement.Branches[0].Body, indent + 1, out);
      Line(indent, "end", out);
      return;
    case EStmt::For:
      Line(indent, "for " + statement.Name.Text + " = " + DumpExpression(*statement.Value) + " to " +
                       DumpExpression(*statement.Limit), out);
      DumpBlock(statement.Body, indent + 1, out);
      Line(indent, "end", out);
      return;
    case EStmt::Break: Line(indent, "break", out); return;
    case EStmt::Continue: Line(indent, "continue", out); return;
    case EStmt::Return:
      Line(indent, statement.Value ? "return " + DumpExpression(*statement.Value) : "return", out);
      return;
    case EStmt::Try:
      Line(indent, "try", out);
      DumpBlock(statement.Body, indent + 1, out);
      // Unlike "else", "except" is written even when the handler is empty.
      Line(indent, "except", out);
      DumpBlock(statement.Otherwise, indent + 1, out);
      Line(indent, "end", out);
      return;
    case EStmt::Var: Line(indent, "var" + Variables(statement.Variables), out); return;
    case EStmt::Raise:
      Line(indent, statement.Value ? "raise " + DumpExpression(*statement.Value) : "raise", out);
      return;
    case EStmt::Label: Line(indent, "label ~" + statement.Name.Text, out); return;
    case EStmt::Goto:
      // The name comes from the label the jump was resolved to, not from the statement itself, so
      // the dump shows the result of the resolution; "?" stands for a goto without a target.
      Line(indent, "goto ~" + (statement.JumpTarget ? statement.JumpTarget->Name.Text : "?"), out);
      return;
  }
}

void DumpBlock(const TBlock& block, int indent, std::string& out) {
  for (const auto& statement : block) DumpStatement(*statement, indent, out);
}

}  // namespace

// Compound expressions are put in parentheses, so the nesting shows without knowing precedence: а
// + 1 * 2 gives "(+ а (* 1 2))". The recursion goes as deep as the tree, whose height the parser
// bounds.
std::string DumpExpression(const TExpr& expr) {
  std::string out;
  switch (expr.Kind) {
    case EExpr::Number: return platform::FormatGeneralNumber(expr.Number);
    case EExpr::String: return "\"" + expr.Text + "\"";
    // The day is written as its stored number, not as a calendar date.
    case EExpr::Date: return "date:" + std::to_string(expr.Day);
    case EExpr::Variable: return expr.Name.Text;
    // The array is given by name and Left holds the index: А[2] gives "(elem А 2)".
    case EExpr::Element: return "(elem " + expr.Name.Text + " " + DumpExpression(*expr.Left) + ")";
    case EExpr::Unary: return std::string("(") + OpName(expr.Op) + " " + DumpExpression(*expr.Left) + ")";
    case EExpr::Binary:
      return std::string("(") + OpName(expr.Op) + " " + DumpExpression(*expr.Left) + " " +
             DumpExpression(*expr.Right) + ")";
    case EExpr::Choice:
      return "(? " + DumpExpression(*expr.Left) + " " + DumpExpression(*expr.Right) + " " +
             DumpExpression(*expr.Third) + ")";
    case EExpr::Property: return "(. " + DumpExpression(*expr.Left) + " " + expr.Name.Text + ")";
    case EExpr::Method:
      // The object comes first, then the member's name and the arguments: Т.Найти(1, , 3) gives
      // "(.call Т Найти 1 _ 3)".
      out = "(.call " + DumpExpression(*expr.Left) + " " + expr.Name.Text;
      DumpArguments(expr, out);
      return out + ")";
    case EExpr::Call:
      // Only the procedure pointer is tested, so a call that was not resolved at all also shows as
      // "builtin".
      out = std::string(expr.Procedure != nullptr ? "(call " : "(builtin ") + expr.Name.Text;
      DumpArguments(expr, out);
      return out + ")";
  }
  return "?";
}

// The "var" line appears only when the module has variables, but "main" is written even for an
// empty program. A procedure's head looks like "procedure Ф(val А, Б = 1)", with "val" for a
// parameter passed by value and the default after the equals sign.
std::string DumpModule(const TModule& module) {
  std::string out;
  if (!module.Variables.empty()) Line(0, "var" + Variables(module.Variables), out);
  for (const auto& procedure : module.Procedures) {
    std::string head = (procedure->IsFunction ? "function " : "procedure ") + procedure->Name.Text + "(";
    for (size_t i = 0; i < procedure->Parameters.size(); ++i) {
      const TParameter& parameter = procedure->Parameters[i];
      if (i > 0) head += ", ";
      if (parameter.ByValue) head += "val ";
      head += parameter.Name.Text;
      if (parameter.Default) head += " = " + DumpExpression(*parameter.Default);
    }
    Line(0, head + ")", out);
    DumpBlock(procedure->Body, 1, out);
    Line(0, "end", out);
  }
  Line(0, "main", out);
  DumpBlock(module.Main, 1, out);
  return out;
}

}  // namespace morvanix::runner
