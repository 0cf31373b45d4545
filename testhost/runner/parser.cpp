/*
 * Builds a module's syntax tree from its tokens by recursive descent, then binds calls to
 * procedures or builtins. ParseModule tokenizes the text, Run consumes the tokens, and Resolve
 * walks the finished tree; it has to come second because a call may stand before the procedure it
 * names. Jumps are bound earlier, at the end of each procedure and of the main program, for labels
 * are local to those. The token cursor, nesting and loop counters and current label scope are
 * shared by the parsing methods. The first fault throws ESyntaxError and ends the parse.
 */
#include "parser.h"

#include <algorithm>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include "platform/case_1251.h"
#include "platform/text_1251.h"

namespace morvanix::runner {
namespace {

using namespace morvanix::literals;

// Messages are joined with +, which needs an owned string to start from.
std::string Text(std::string_view text) { return std::string(text); }

// Shared by all parses in the process and not reset between them, so the cost of one parse is the
// difference of two readings.
uint64_t gDeclarationComparisons = 0;

// The names declared in one scope (the parameters of a procedure, the variables of the module or
// of a procedure) by their folded keys, found by hash: a new name is compared only with those of
// its hash.
class TDeclaredNames {
 public:
  // False when key was declared before.
  bool Declare(const std::string& key) { return Keys.insert(key).second; }

 private:
  // Equality that counts its own calls, which lets the number of comparisons made by the set be
  // measured.
  struct TCountedEqual {
    bool operator()(const std::string& a, const std::string& b) const {
      ++gDeclarationComparisons;
      return a == b;
    }
  };
  std::unordered_set<std::string, std::hash<std::string>, TCountedEqual> Keys;
};

// The labels and jumps of one procedure (or of the main program), and the blocks they lie in: a
// jump may go to a label of its own block or of a block around it. Blocks are numbered as they
// open; each knows the block around it.
class TLabelScope {
 public:
  // Lies outside the block numbers, which are indexes into Outer and start at 0.
  static constexpr int kNoBlock = -1;

  // A new block inside outer (kNoBlock for the outermost).
  int OpenBlock(int outer) {
    // The new block's number is its index here, so entries must never be removed or reordered.
    Outer.push_back(outer);
    return static_cast<int>(Outer.size()) - 1;
  }
  // False when the scope has a label of that key already.
  bool AddLabel(const std::string& key, const TStmt* label, int block) {
    // try_emplace leaves the first label in place when the key is taken. The pointer stays good
    // because statements live on the heap and only their owning pointers move as blocks grow.
    return Labels.try_emplace(key, TLabel{label, block}).second;
  }
  // Jumps wait here because their label may come later in the text.
  void AddJump(TStmt* jump, int block) { Jumps.push_back({jump, block}); }

  // Points every jump at its label; the first jump that cannot be resolved is answered (with what
  // is wrong), else null. The walk out of the blocks is as long as their nesting, at most
  // kMaxNesting steps.
  const TStmt* ResolveJumps(std::string& fault) {
    // Jumps are kept in the order they were parsed, so the fault reported is the earliest one in
    // the scope.
    for (const TJump& jump : Jumps) {
      auto found = Labels.find(jump.Statement->Name.Key);
      if (found == Labels.end()) {
        fault = Text("Метка не определена: ~"_1251);
        return jump.Statement;
      }
      // With block 2 inside 1 inside 0, a jump in 2 to a label in 0 walks 2, 1, 0 and is accepted.
      // A jump in 0 to a label in 2 goes from 0 straight to kNoBlock and is refused.
      int block = jump.Block;
      while (block != kNoBlock && block != found->second.Block) block = Outer[static_cast<size_t>(block)];
      if (block == kNoBlock) {
        fault = Text("Переход внутрь конструкции недопустим: ~"_1251);
        return jump.Statement;
      }
      jump.Statement->JumpTarget = found->second.Statement;
    }
    return nullptr;
  }

 private:
  struct TLabel {
    const TStmt* Statement;
    int Block;
  };
  struct TJump {
    // Not const, unlike the label's statement: ResolveJumps writes JumpTarget into it.
    TStmt* Statement;
    int Block;
  };
  std::vector<int> Outer;  // by block number: the block around it, or kNoBlock
  std::unordered_map<std::string, TLabel> Labels;
  std::vector<TJump> Jumps;
};

// Serves one parse: Run once, then Resolve on the same object, which needs the ProcedureKeys that
// Run filled. The token list must not be empty and must end with End, as Peek and the loops rely
// on it.
class TParser {
 public:
  explicit TParser(std::vector<TToken> tokens) : Tokens(std::move(tokens)) {}

  std::unique_ptr<TModule> Run() {
    auto module = std::make_unique<TModule>();
    Labels = &MainLabels;
    // Top-level statements need a block of their own, number 0 of MainLabels, so that jumps and
    // labels outside any construct can meet.
    CurrentBlock = MainLabels.OpenBlock(TLabelScope::kNoBlock);
    while (Peek().Kind != EToken::End) {
      if (Peek().Kind == EToken::Procedure || Peek().Kind == EToken::Function) {
        if (std::unique_ptr<TProcedure> procedure = ParseProcedure())
          module->Procedures.push_back(std::move(procedure));
      } else if (Peek().Kind == EToken::Var) {
        ParseVariables(module->Variables, ModuleVariables, true);
      } else {
        // A stray block end such as КонецЕсли lands here as well and fails in ParsePrimary as a
        // missing expression.
        ParseStatement(module->Main);
      }
    }
    // Waits for the end of the text, since main statements may stand on both sides of a procedure
    // and still share labels.
    ResolveJumps(MainLabels);
    FailOnUndefinedForward();
    return module;
  }

 private:
  // One level of nesting for as long as it lives.
  class TLevel {
   public:
    // Bounds the recursion of the parser, and so its use of the call stack. Blocks, expressions,
    // НЕ, signs, indexes and argument lists each take a level; an argument inside a call therefore
    // costs two, one for the list and one for its expression.
    explicit TLevel(TParser& parser) : Parser(parser) {
      if (++Parser.Nesting > kMaxNesting)
        Parser.Fail(Text("Слишком глубокая вложенность конструкций"_1251), Parser.Peek().Pos);
    }
    // A copy would lower Nesting a second time when destroyed.
    TLevel(const TLevel&) = delete;
    TLevel& operator=(const TLevel&) = delete;
    ~TLevel() { --Parser.Nesting; }

   private:
    TParser& Parser;
  };

  // Looking beyond the last token gives End again, so callers need no bounds check.
  const TToken& Peek(size_t ahead = 0) const {
    size_t at = std::min(Next + ahead, Tokens.size() - 1);
    return Tokens[at];
  }
  // The reference stays valid after later calls, because Tokens does not change during the parse;
  // ParseProcedure and ParsePrimary depend on that. At End the cursor stays put.
  const TToken& Take() {
    const TToken& token = Tokens[Next];
    if (Next + 1 < Tokens.size()) ++Next;
    return token;
  }
  bool Accept(EToken kind) {
    if (Peek().Kind != kind) return false;
    Take();
    return true;
  }
  // The error names the kind that was wanted but points at the token found in its place.
  const TToken& Expect(EToken kind) {
    if (Peek().Kind != kind) Fail(Text("Ожидается "_1251) + TokenName(kind), Peek().Pos);
    return Take();
  }

  [[noreturn]] void Fail(std::string message, TSourcePos pos) const {
    throw ESyntaxError{std::move(message), pos, {}, {}};
  }

  // The end of a block that opener began at start; an error names both places.
  void ExpectEnd(EToken end, EToken opener, TSourcePos start) {
    if (Accept(end)) return;
    throw ESyntaxError{Text("Ожидается "_1251) + TokenName(end), Peek().Pos,
                       Text("начало блока "_1251) + TokenName(opener), start};
  }

  // For words that matter only in one place. They are not keywords, so a script may still use
  // Экспорт as a name elsewhere.
  static bool IsWord(const TToken& token, std::string_view russian, std::string_view english) {
    return token.Kind == EToken::Name &&
           (platform::SameText(token.Text, russian) || platform::SameText(token.Text, english));
  }
  void AcceptExport() {
    if (IsWord(Peek(), "Экспорт"_1251, "Export")) Take();
  }

  // Text keeps the spelling for messages, while Key is folded to lower case. Lookups by key go
  // through this one folding, which makes Имя and ИМЯ the same name.
  static TName NameOf(const TToken& token) {
    return TName{token.Text, platform::LowerText(token.Text)};
  }

  TName ExpectName() { return NameOf(Expect(EToken::Name)); }

  // Any name after a dot, keywords included: members of objects are named by the object.
  TName ExpectMemberName() {
    // Relies on the keywords being the last group of EToken: a kind added after them would be
    // accepted as a member name too.
    if (Peek().Kind == EToken::Name || Peek().Kind >= EToken::Var) return NameOf(Take());
    Fail(Text("Ожидается имя"_1251), Peek().Pos);
  }

  // End is listed so that a block left open stops here and ExpectEnd can name its opener;
  // otherwise the end of the text would be reported as a missing expression.
  static bool EndsBlock(EToken kind) {
    switch (kind) {
      case EToken::End: case EToken::EndIf: case EToken::Else: case EToken::ElseIf:
      case EToken::EndDo: case EToken::EndProcedure: case EToken::EndFunction:
      case EToken::Except: case EToken::EndTry:
        return true;
      default:
        return false;
    }
  }

  // One Перем statement: its variables go to variables and their names to declared, which holds
  // every name declared in the scope so far. Module variables may be marked Экспорт (ignored).
  void ParseVariables(std::vector<TVariableDecl>& variables, TDeclaredNames& declared,
                      bool inModule) {
    TSourcePos pos = Take().Pos;
    do {
      TVariableDecl variable;
      variable.Pos = Peek().Pos;
      variable.Name = ExpectName();
      if (Accept(EToken::LeftBracket)) {
        variable.ArraySize = ParseArraySize();
        Expect(EToken::RightBracket);
      }
      if (inModule) AcceptExport();
      // For a procedure, declared already holds the parameters, so a local variable with a
      // parameter's name is refused here.
      if (!declared.Declare(variable.Name.Key))
        Fail(Text("Переменная уже объявлена: "_1251) + variable.Name.Text, pos);
      variables.push_back(std::move(variable));
    } while (Accept(EToken::Comma));
    EndSimpleStatement();
  }

  // The size of an array: a whole number from 1 to kMaxArraySize.
  int32_t ParseArraySize() {
    const TToken& size = Peek();
    if (size.Kind != EToken::Number) Fail(Text("Ожидается размер массива"_1251), size.Pos);
    Take();
    // The range is tested first, so the conversion to int32_t sees only values that fit. 2.5
    // passes the range but becomes 2, differs and is refused.
    if (size.Number < 1 || size.Number > kMaxArraySize || size.Number != static_cast<int32_t>(size.Number))
      Fail(Text("Размер массива должен быть целым числом от 1 до "_1251) + std::to_string(kMaxArraySize),
           size.Pos);
    return static_cast<int32_t>(size.Number);
  }

  // A procedure or function; null for a forward declaration (its header and Далее), which is kept
  // until the definition comes.
  std::unique_ptr<TProcedure> ParseProcedure() {
    auto procedure = std::make_unique<TProcedure>();
    const TToken& head = Take();
    const EToken opener = head.Kind;
    procedure->Pos = head.Pos;
    procedure->IsFunction = head.Kind == EToken::Function;
    procedure->Name = ExpectName();
    // Only definitions are in ProcedureKeys, so this catches a second definition and also a
    // forward declaration that comes after the definition.
    if (ProcedureKeys.count(procedure->Name.Key) != 0)
      Fail(Text("Процедура или функция с таким именем уже определена: "_1251) + procedure->Name.Text,
           head.Pos);
    Expect(EToken::LeftParen);
    // The parameters and the local variables share one scope: a local of a parameter's name
    // would be the caller's variable.
    TDeclaredNames declared;
    if (Peek().Kind != EToken::RightParen) {
      do {
        procedure->Parameters.push_back(ParseParameter(declared));
      } while (Accept(EToken::Comma));
    }
    Expect(EToken::RightParen);
    AcceptExport();
    if (Accept(EToken::Forward)) {
      Accept(EToken::Semicolon);
      DeclareForward(std::move(procedure));
      return nullptr;
    }
    // Also takes the matched declaration off the waiting list, so what is left in Forwards at the
    // end has no definition.
    CheckAgainstForward(*procedure);
    Current = procedure.get();
    // The plain pointer survives the return, since handing over the unique_ptr does not move the
    // procedure itself.
    ProcedureKeys[procedure->Name.Key] = procedure.get();
    // Labels of a procedure are invisible to other procedures and to the main program.
    TLabelScope labels;
    Labels = &labels;
    // Block numbers belong to one scope. Starting from kNoBlock makes the body the outermost block
    // of labels; a number from MainLabels would index the wrong table.
    const int outerBlock = std::exchange(CurrentBlock, TLabelScope::kNoBlock);
    std::vector<TVariableDecl> locals;
    while (Peek().Kind == EToken::Var) ParseVariables(locals, declared, false);
    // The locals of all leading Перем statements are gathered into one Var statement at the head
    // of the body. It counts in statement indexes: a label written first in such a body gets Index
    // 1.
    if (!locals.empty()) {
      auto declaration = std::make_unique<TStmt>();
      declaration->Kind = EStmt::Var;
      declaration->Pos = procedure->Pos;
      declaration->Variables = std::move(locals);
      procedure->Body.push_back(std::move(declaration));
    }
    ParseBlock(procedure->Body);
    ExpectEnd(procedure->IsFunction ? EToken::EndFunction : EToken::EndProcedure, opener, head.Pos);
    Accept(EToken::Semicolon);
    // Must run while labels still exists and after the whole body, so that forward jumps find
    // their label.
    ResolveJumps(labels);
    // Labels must stop pointing at the local scope before it is destroyed on return.
    Labels = &MainLabels;
    CurrentBlock = outerBlock;
    Current = nullptr;
    return procedure;
  }

  // The first forward declaration (in the text) that no definition followed, if any.
  void FailOnUndefinedForward() const {
    // The map has no useful order, so the smallest position is searched for; that way the same
    // text gives the same error.
    const TProcedure* first = nullptr;
    for (const auto& entry : Forwards) {
      const TProcedure* declaration = entry.second.get();
      if (first == nullptr || declaration->Pos.Line < first->Pos.Line ||
          (declaration->Pos.Line == first->Pos.Line && declaration->Pos.Column < first->Pos.Column))
        first = declaration;
    }
    if (first != nullptr)
      Fail(Text("Процедура или функция объявлена, но не определена: "_1251) + first->Name.Text,
           first->Pos);
  }

  void DeclareForward(std::unique_ptr<TProcedure> declaration) {
    // Position and name are copied out first, because the pointer is handed over in the next step
    // and may be empty afterwards.
    const TSourcePos pos = declaration->Pos;
    std::string name = declaration->Name.Text;
    if (!Forwards.try_emplace(declaration->Name.Key, std::move(declaration)).second)
      Fail(Text("Процедура или функция уже объявлена: "_1251) + name, pos);
  }

  // A definition must have its forward declaration's kind and parameters: as many, each by value
  // or not alike, with the same default (the names may differ).
  void CheckAgainstForward(const TProcedure& definition) {
    auto found = Forwards.find(definition.Name.Key);
    if (found == Forwards.end()) return;
    const TProcedure& declared = *found->second;
    // The counts are compared before the loop, which may then index both lists with one i.
    bool same = declared.IsFunction == definition.IsFunction &&
                declared.Parameters.size() == definition.Parameters.size();
    for (size_t i = 0; same && i < declared.Parameters.size(); ++i) {
      const TParameter& a = declared.Parameters[i];
      const TParameter& b = definition.Parameters[i];
      same = a.ByValue == b.ByValue && SameConstant(a.Default.get(), b.Default.get());
    }
    if (!same)
      throw ESyntaxError{Text("Определение не совпадает с объявлением: "_1251) + definition.Name.Text,
                         definition.Pos, Text("объявление "_1251) + declared.Name.Text, declared.Pos};
    // declared refers into this entry, so the error above had to be built before erasing it.
    Forwards.erase(found);
  }

  // Two missing defaults agree; a missing one and a given one do not. Kinds are compared as well,
  // so 1 and "1" differ.
  static bool SameConstant(const TExpr* a, const TExpr* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->Kind == b->Kind && a->Number == b->Number && a->Text == b->Text && a->Day == b->Day;
  }

  void ResolveJumps(TLabelScope& scope) {
    std::string fault;
    // fault ends with "~", and the label's name as written completes it.
    if (const TStmt* jump = scope.ResolveJumps(fault)) Fail(fault + jump->Name.Text, jump->Pos);
  }

  // One parameter; declared has the parameters before it.
  TParameter ParseParameter(TDeclaredNames& declared) {
    TParameter parameter;
    parameter.ByValue = Accept(EToken::Val);
    TSourcePos pos = Peek().Pos;
    parameter.Name = ExpectName();
    if (!declared.Declare(parameter.Name.Key))
      Fail(Text("Параметр уже объявлен: "_1251) + parameter.Name.Text, pos);
    if (Accept(EToken::Equal)) parameter.Default = ParseConstant();
    return parameter;
  }

  // A default value: a number (with an optional sign), a string or a date.
  std::unique_ptr<TExpr> ParseConstant() {
    auto constant = std::make_unique<TExpr>();
    constant->Pos = Peek().Pos;
    bool negative = Accept(EToken::Minus);
    if (!negative) Accept(EToken::Plus);
    const TToken& token = Take();
    if (token.Kind == EToken::Number) {
      constant->Kind = EExpr::Number;
      // The sign is folded into the value, so a default of -5 is one Number node, not a Negate
      // over 5.
      constant->Number = negative ? -token.Number : token.Number;
    } else if (token.Kind == EToken::String && !negative) {
      constant->Kind = EExpr::String;
      constant->Text = token.Text;
    } else if (token.Kind == EToken::Date && !negative) {
      constant->Kind = EExpr::Date;
      constant->Day = token.Day;
    } else {
      Fail(Text("Ожидается константа"_1251), token.Pos);
    }
    return constant;
  }

  // Stops before the token that ends the block without taking it; the caller decides whether it is
  // the right one. CurrentBlock is put back so that following statements belong to the outer block
  // again.
  void ParseBlock(TBlock& block) {
    TLevel level(*this);
    const int outer = CurrentBlock;
    CurrentBlock = Labels->OpenBlock(outer);
    while (!EndsBlock(Peek().Kind)) ParseStatement(block);
    CurrentBlock = outer;
  }

  // A simple statement ends with ';', which may be left out before the end of its block.
  void EndSimpleStatement() {
    if (Accept(EToken::Semicolon) || EndsBlock(Peek().Kind)) return;
    Fail(Text("Ожидается ';'"_1251), Peek().Pos);
  }

  void ParseStatement(TBlock& block) {
    // Allocated before parsing because labels and jumps record its address, which stays the same
    // when the pointer moves into the block.
    auto statement = std::make_unique<TStmt>();
    statement->Pos = Peek().Pos;
    switch (Peek().Kind) {
      case EToken::Semicolon:
        // Nothing is added to the block, so stray semicolons do not shift the statement indexes
        // that labels keep.
        Take();  // an empty statement
        return;
      case EToken::If: ParseIf(*statement); break;
      case EToken::While: ParseWhile(*statement); break;
      case EToken::For: ParseFor(*statement); break;
      case EToken::Try: ParseTry(*statement); break;
      case EToken::Break:
      case EToken::Continue:
        if (LoopDepth == 0) Fail(Text("Оператор вне цикла: "_1251) + Peek().Text, Peek().Pos);
        statement->Kind = Take().Kind == EToken::Break ? EStmt::Break : EStmt::Continue;
        EndSimpleStatement();
        break;
      case EToken::Return: ParseReturn(*statement); break;
      case EToken::Raise: ParseRaise(*statement); break;
      case EToken::Goto: ParseGoto(*statement); break;
      // The label is not in the block yet, so the block's size is the index it is about to get.
      case EToken::Label: ParseLabel(*statement, block.size()); break;
      case EToken::Var:
        Fail(Text("Объявление переменных допустимо только в начале модуля или процедуры"_1251),
             Peek().Pos);
      case EToken::Procedure:
      case EToken::Function:
        Fail(Text("Процедура или функция внутри другой не допускается"_1251), Peek().Pos);
      default: ParseSimple(*statement); break;
    }
    block.push_back(std::move(statement));
  }

  void ParseIf(TStmt& statement) {
    statement.Kind = EStmt::If;
    const TSourcePos start = Take().Pos;
    // Each condition with its body makes one branch: Если, ИначеЕсли, Иначе gives two Branches and
    // fills Otherwise.
    do {
      TBranch branch;
      branch.Condition = ParseExpression();
      Expect(EToken::Then);
      ParseBlock(branch.Body);
      statement.Branches.push_back(std::move(branch));
    } while (Accept(EToken::ElseIf));
    if (Accept(EToken::Else)) ParseBlock(statement.Otherwise);
    ExpectEnd(EToken::EndIf, EToken::If, start);
    // After a closing keyword the ';' is optional, unlike after a simple statement.
    Accept(EToken::Semicolon);
  }

  // The body of a loop that opener began at start.
  void ParseLoopBody(TBlock& body, EToken opener, TSourcePos start) {
    Expect(EToken::Do);
    // A counter and not a flag: after an inner loop closes, Прервать is still allowed in the outer
    // one. No procedure can start inside a loop, so the count is 0 at the start of each.
    ++LoopDepth;
    ParseBlock(body);
    --LoopDepth;
    ExpectEnd(EToken::EndDo, opener, start);
    Accept(EToken::Semicolon);
  }

  void ParseWhile(TStmt& statement) {
    statement.Kind = EStmt::While;
    const TSourcePos start = Take().Pos;
    // The loop is stored as a single branch, so ResolveBlock handles its condition and body the
    // way it does those of Если.
    TBranch loop;
    loop.Condition = ParseExpression();
    ParseLoopBody(loop.Body, EToken::While, start);
    statement.Branches.push_back(std::move(loop));
  }

  void ParseFor(TStmt& statement) {
    statement.Kind = EStmt::For;
    const TSourcePos start = Take().Pos;
    statement.Name = ExpectName();
    Expect(EToken::Equal);
    // The start value ends by itself at По, which is no operator.
    statement.Value = ParseExpression();
    Expect(EToken::To);
    statement.Limit = ParseExpression();
    ParseLoopBody(statement.Body, EToken::For, start);
  }

  void ParseTry(TStmt& statement) {
    statement.Kind = EStmt::Try;
    const TSourcePos start = Take().Pos;
    ParseBlock(statement.Body);
    // Both errors of this statement name Попытка as the opener, since Исключение opens no block of
    // its own for ExpectEnd.
    ExpectEnd(EToken::Except, EToken::Try, start);
    ParseBlock(statement.Otherwise);
    ExpectEnd(EToken::EndTry, EToken::Try, start);
    Accept(EToken::Semicolon);
  }

  // ВызватьИсключение, with a text or without one.
  void ParseRaise(TStmt& statement) {
    statement.Kind = EStmt::Raise;
    Take();
    // Without a text Value stays null.
    if (Peek().Kind != EToken::Semicolon && !EndsBlock(Peek().Kind)) statement.Value = ParseExpression();
    EndSimpleStatement();
  }

  void ParseGoto(TStmt& statement) {
    statement.Kind = EStmt::Goto;
    Take();
    const TToken& label = Expect(EToken::Label);
    statement.Name = NameOf(label);
    // Records the block the jump stands in, from which ResolveJumps walks outward.
    Labels->AddJump(&statement, CurrentBlock);
    EndSimpleStatement();
  }

  // ~Имя: before the statement at index of its block (or before the block's end).
  void ParseLabel(TStmt& statement, size_t index) {
    statement.Kind = EStmt::Label;
    statement.Name = NameOf(Take());
    statement.Index = index;
    // The colon ends the label, so no ';' is asked for and a statement may follow at once.
    Expect(EToken::Colon);
    if (!Labels->AddLabel(statement.Name.Key, &statement, CurrentBlock))
      Fail(Text("Метка уже определена: ~"_1251) + statement.Name.Text, statement.Pos);
  }

  void ParseReturn(TStmt& statement) {
    statement.Kind = EStmt::Return;
    TSourcePos pos = Take().Pos;
    // Current is set only while a body is parsed, so null means the main program.
    if (Current == nullptr) Fail(Text("Оператор Возврат вне процедуры или функции"_1251), pos);
    // A function may also return without a value; Value is then null.
    bool hasValue = Peek().Kind != EToken::Semicolon && !EndsBlock(Peek().Kind);
    if (hasValue && !Current->IsFunction)
      Fail(Text("Процедура не может возвращать значение"_1251), Peek().Pos);
    if (hasValue) statement.Value = ParseExpression();
    EndSimpleStatement();
  }

  // An assignment (name or property = value) or a call as a statement of its own.
  void ParseSimple(TStmt& statement) {
    // Only a postfix expression is read, because "=" inside an expression means comparison:
    // ParseExpression would swallow "a = 1" whole. The right side is a full expression, so "a = b
    // = c" assigns the result of comparing b with c.
    std::unique_ptr<TExpr> target = ParsePostfix();
    if (Peek().Kind == EToken::Equal) {
      if (target->Kind != EExpr::Variable && target->Kind != EExpr::Property &&
          target->Kind != EExpr::Element)
        Fail(Text("Присваивание допустимо только переменной или свойству"_1251), Peek().Pos);
      Take();
      statement.Kind = EStmt::Assign;
      statement.Target = std::move(target);
      statement.Value = ParseExpression();
    } else {
      // An expression that does nothing by itself, such as a lone variable, is not accepted as a
      // statement.
      if (target->Kind != EExpr::Call && target->Kind != EExpr::Method)
        Fail(Text("Ожидается оператор"_1251), statement.Pos);
      statement.Kind = EStmt::Call;
      statement.Value = std::move(target);
    }
    EndSimpleStatement();
  }

  std::unique_ptr<TExpr> Node(EExpr kind, TSourcePos pos) {
    auto node = std::make_unique<TExpr>();
    node->Kind = kind;
    node->Pos = pos;
    return node;
  }

  // Sets the node's height from its children and refuses a tree that grew too high.
  std::unique_ptr<TExpr> Finish(std::unique_ptr<TExpr> node) {
    auto heightOf = [](const std::unique_ptr<TExpr>& child) { return child ? child->Height : 0; };
    // Absent children count as 0. For variables, "a + b + c + d" grows from 1 through 2 and 3 to
    // 4.
    int height = std::max({heightOf(node->Left), heightOf(node->Right), heightOf(node->Third)});
    for (const auto& argument : node->Arguments)
      if (argument) height = std::max(height, argument->Height);
    node->Height = height + 1;
    // The nesting limit does not see such chains, as the operator loops build them without
    // recursion. ResolveExpr does recurse through them, so their height needs its own bound.
    if (node->Height > kMaxExpressionHeight)
      Fail(Text("Слишком сложное выражение"_1251), node->Pos);
    return node;
  }

  std::unique_ptr<TExpr> Binary(EOp op, std::unique_ptr<TExpr> left, std::unique_ptr<TExpr> right,
                                TSourcePos pos) {
    auto node = Node(EExpr::Binary, pos);
    node->Op = op;
    node->Left = std::move(left);
    node->Right = std::move(right);
    return Finish(std::move(node));
  }

  // The lowest rank of the grammar. Each level parses its operands with the next tighter one: ИЛИ,
  // И, НЕ, comparison, sums, products, signs, then members and primaries. The loops make operators
  // of equal rank group from the left.
  std::unique_ptr<TExpr> ParseExpression() {
    TLevel level(*this);
    std::unique_ptr<TExpr> left = ParseAnd();
    while (Peek().Kind == EToken::Or) {
      TSourcePos pos = Take().Pos;
      left = Binary(EOp::Or, std::move(left), ParseAnd(), pos);
    }
    return left;
  }

  std::unique_ptr<TExpr> ParseAnd() {
    std::unique_ptr<TExpr> left = ParseNot();
    while (Peek().Kind == EToken::And) {
      TSourcePos pos = Take().Pos;
      left = Binary(EOp::And, std::move(left), ParseNot(), pos);
    }
    return left;
  }

  // Looser than comparison, so "НЕ a = b" negates the comparison. The level is taken only when НЕ
  // is present, and each repeated НЕ takes another.
  std::unique_ptr<TExpr> ParseNot() {
    if (Peek().Kind != EToken::Not) return ParseComparison();
    TLevel level(*this);
    auto node = Node(EExpr::Unary, Take().Pos);
    node->Op = EOp::Not;
    node->Left = ParseNot();
    return Finish(std::move(node));
  }

  // Comparisons chain from the left: "a < b < c" compares the result of "a < b" with c.
  std::unique_ptr<TExpr> ParseComparison() {
    std::unique_ptr<TExpr> left = ParseAdditive();
    for (;;) {
      EOp op;
      switch (Peek().Kind) {
        case EToken::Equal: op = EOp::Equal; break;
        case EToken::NotEqual: op = EOp::NotEqual; break;
        case EToken::Less: op = EOp::Less; break;
        case EToken::LessEqual: op = EOp::LessEqual; break;
        case EToken::Greater: op = EOp::Greater; break;
        case EToken::GreaterEqual: op = EOp::GreaterEqual; break;
        default: return left;
      }
      TSourcePos pos = Take().Pos;
      left = Binary(op, std::move(left), ParseAdditive(), pos);
    }
  }

  // "a - b - c" becomes (a - b) - c, since the tree so far is the left operand of each new node.
  std::unique_ptr<TExpr> ParseAdditive() {
    std::unique_ptr<TExpr> left = ParseMultiplicative();
    while (Peek().Kind == EToken::Plus || Peek().Kind == EToken::Minus) {
      EOp op = Peek().Kind == EToken::Plus ? EOp::Add : EOp::Subtract;
      TSourcePos pos = Take().Pos;
      left = Binary(op, std::move(left), ParseMultiplicative(), pos);
    }
    return left;
  }

  // Its operands bind first, so in "2 + 3 * 4" the sum receives the finished product as its right
  // side.
  std::unique_ptr<TExpr> ParseMultiplicative() {
    std::unique_ptr<TExpr> left = ParseUnary();
    for (;;) {
      EOp op;
      switch (Peek().Kind) {
        case EToken::Star: op = EOp::Multiply; break;
        case EToken::Slash: op = EOp::Divide; break;
        case EToken::Percent: op = EOp::Remainder; break;
        default: return left;
      }
      TSourcePos pos = Take().Pos;
      left = Binary(op, std::move(left), ParseUnary(), pos);
    }
  }

  // A sign binds tighter than "*" but looser than a dot: "-a.b * c" is (-(a.b)) * c.
  std::unique_ptr<TExpr> ParseUnary() {
    if (Peek().Kind != EToken::Minus && Peek().Kind != EToken::Plus) return ParsePostfix();
    TLevel level(*this);
    auto node = Node(EExpr::Unary, Peek().Pos);
    node->Op = Take().Kind == EToken::Minus ? EOp::Negate : EOp::Plus;
    node->Left = ParseUnary();
    return Finish(std::move(node));
  }

  std::unique_ptr<TExpr> ParsePostfix() {
    std::unique_ptr<TExpr> value = ParsePrimary();
    while (Peek().Kind == EToken::Dot) {
      Take();
      TSourcePos pos = Peek().Pos;
      TName name = ExpectMemberName();
      // The token after the name decides between method and property, so the name has to be taken
      // first. In "a.b.c(1)" the property b of a becomes Left of the method c.
      auto member = Node(Peek().Kind == EToken::LeftParen ? EExpr::Method : EExpr::Property, pos);
      member->Left = std::move(value);
      member->Name = std::move(name);
      if (member->Kind == EExpr::Method) ParseArguments(*member);
      value = Finish(std::move(member));
    }
    return value;
  }

  // Имя[индекс], the bracket next.
  std::unique_ptr<TExpr> ParseElement(TName name, TSourcePos pos) {
    TLevel level(*this);
    Take();
    auto node = Node(EExpr::Element, pos);
    node->Name = std::move(name);
    // The index goes into Left, where Finish and ResolveExpr reach it like any other child.
    node->Left = ParseExpression();
    Expect(EToken::RightBracket);
    return Finish(std::move(node));
  }

  void ParseArguments(TExpr& call) {
    TLevel level(*this);
    Expect(EToken::LeftParen);
    if (Accept(EToken::RightParen)) return;
    for (;;) {
      // An omitted argument is kept as a null entry so that later ones hold their place. "f()" has
      // no arguments, while "f(,)" and "f(a,)" have two.
      if (Peek().Kind == EToken::Comma || Peek().Kind == EToken::RightParen)
        call.Arguments.emplace_back();  // left out
      else
        call.Arguments.push_back(ParseExpression());
      if (Accept(EToken::RightParen)) return;
      Expect(EToken::Comma);
    }
  }

  std::unique_ptr<TExpr> ParsePrimary() {
    // Still read after Take has moved the cursor, which is fine because the reference is into the
    // unchanged token list.
    const TToken& token = Peek();
    switch (token.Kind) {
      case EToken::Number: {
        auto node = Node(EExpr::Number, Take().Pos);
        node->Number = token.Number;
        return node;
      }
      case EToken::String: {
        auto node = Node(EExpr::String, Take().Pos);
        node->Text = token.Text;
        return node;
      }
      case EToken::Date: {
        auto node = Node(EExpr::Date, Take().Pos);
        node->Day = token.Day;
        return node;
      }
      case EToken::LeftParen: {
        Take();
        std::unique_ptr<TExpr> inner = ParseExpression();
        Expect(EToken::RightParen);
        // Parentheses leave no node; the grouping shows only in the shape of the tree.
        return inner;
      }
      case EToken::Question: {
        // All three parts are required: the first goes to Left, the others to Right and Third.
        auto node = Node(EExpr::Choice, Take().Pos);
        Expect(EToken::LeftParen);
        node->Left = ParseExpression();
        Expect(EToken::Comma);
        node->Right = ParseExpression();
        Expect(EToken::Comma);
        node->Third = ParseExpression();
        Expect(EToken::RightParen);
        return Finish(std::move(node));
      }
      case EToken::Name: {
        TSourcePos pos = token.Pos;
        TName name = NameOf(Take());
        // One token of look-ahead tells an element, a call and a plain variable apart.
        if (Peek().Kind == EToken::LeftBracket) return ParseElement(std::move(name), pos);
        auto node = Node(Peek().Kind == EToken::LeftParen ? EExpr::Call : EExpr::Variable, pos);
        node->Name = std::move(name);
        if (node->Kind == EExpr::Call) ParseArguments(*node);
        return Finish(std::move(node));
      }
      default:
        Fail(Text("Ожидается выражение"_1251), token.Pos);
    }
  }

 public:
  // Resolves every call of the module once all procedures are known.
  void Resolve(TModule& module) {
    for (auto& procedure : module.Procedures) ResolveBlock(procedure->Body);
    ResolveBlock(module.Main);
  }

 private:
  // Goes through the parts of a statement without asking its kind, as parts that a kind does not
  // use are null or empty.
  void ResolveBlock(TBlock& block) {
    for (auto& statement : block) {
      ResolveExpr(statement->Target.get(), true);
      // Only a call standing as its own statement may name a procedure without a result; its
      // arguments must still be values.
      ResolveExpr(statement->Value.get(), statement->Kind != EStmt::Call);
      ResolveExpr(statement->Limit.get(), true);
      for (TBranch& branch : statement->Branches) {
        ResolveExpr(branch.Condition.get(), true);
        ResolveBlock(branch.Body);
      }
      ResolveBlock(statement->Body);
      ResolveBlock(statement->Otherwise);
    }
  }

  void ResolveExpr(TExpr* expr, bool asValue) {
    if (expr == nullptr) return;
    // Children go first, so in "f(g(1))" a fault in g is reported before one in f.
    ResolveExpr(expr->Left.get(), true);
    ResolveExpr(expr->Right.get(), true);
    ResolveExpr(expr->Third.get(), true);
    for (auto& argument : expr->Arguments) ResolveExpr(argument.get(), true);
    // Methods are left alone: their names belong to the object and are not looked up here.
    if (expr->Kind == EExpr::Call) ResolveCall(*expr, asValue);
  }

  void ResolveCall(TExpr& call, bool asValue) {
    int given = static_cast<int>(call.Arguments.size());
    auto found = ProcedureKeys.find(call.Name.Key);
    int maximum = 0;
    int minimum = 0;
    bool isFunction = false;
    // The module's own procedures are searched first and hide a builtin of the same name. For them
    // minimum stays 0, so arguments missing at the end are accepted here whether or not the
    // parameter has a default.
    if (found != ProcedureKeys.end()) {
      call.Procedure = found->second;
      maximum = static_cast<int>(call.Procedure->Parameters.size());
      isFunction = call.Procedure->IsFunction;
    } else if (const TBuiltinInfo* builtin = FindBuiltin(call.Name.Text)) {
      call.Builtin = builtin->Id;
      minimum = builtin->MinArguments;
      maximum = builtin->MaxArguments;
      isFunction = builtin->IsFunction;
    } else {
      Fail(Text("Процедура или функция не определена: "_1251) + call.Name.Text, call.Pos);
    }
    // Omitted arguments count as given: "f(,)" needs room for two.
    if (given > maximum) Fail(Text("Слишком много параметров: "_1251) + call.Name.Text, call.Pos);
    if (given < minimum) Fail(Text("Недостаточно параметров: "_1251) + call.Name.Text, call.Pos);
    if (asValue && !isFunction)
      Fail(Text("Процедура не возвращает значение: "_1251) + call.Name.Text, call.Pos);
  }

  // Must stay unchanged after construction, as references to tokens are held across Take.
  std::vector<TToken> Tokens;
  size_t Next = 0;
  int Nesting = 0;
  int LoopDepth = 0;
  const TProcedure* Current = nullptr;  // the procedure being parsed, or null in the main program
  // Definitions only, by folded name; the procedures themselves are owned by the module.
  std::unordered_map<std::string, const TProcedure*> ProcedureKeys;
  // Forward declarations whose definitions have not come yet, by key.
  std::unordered_map<std::string, std::unique_ptr<TProcedure>> Forwards;
  TDeclaredNames ModuleVariables;
  TLabelScope MainLabels;
  TLabelScope* Labels = nullptr;  // those of the procedure being parsed, or MainLabels
  // A number within the scope Labels points to, so the two must be switched together.
  int CurrentBlock = TLabelScope::kNoBlock;
};

}  // namespace

uint64_t DeclarationComparisons() { return gDeclarationComparisons; }

std::unique_ptr<TModule> ParseModule(std::string_view text) {
  // The same parser does both steps, because Resolve looks calls up in the table that Run filled.
  TParser parser(Tokenize(text));
  std::unique_ptr<TModule> module = parser.Run();
  parser.Resolve(*module);
  return module;
}

}  // namespace morvanix::runner
