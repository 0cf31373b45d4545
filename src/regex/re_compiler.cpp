#include "regex/re_compiler.h"

#include <string>

#include "platform/case_1251.h"
#include "platform/little_endian.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "platform/text_scan.h"
#include "regex/manager_re.h"
#include "regex/re_error.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// Deeper nesting of groups is refused, so that a hostile pattern cannot exhaust the thread's stack
// (the compiler recurses once per open group; the host's thread has a small stack).
constexpr int32_t kMaxGroupDepth = 250;
// Positions and code offsets are 32-bit.
constexpr size_t kMaxPatternLength = 0x01000000;

bool IsRepetition(uint8_t c) { return c == '*' || c == '+' || c == '?'; }

int HexValue(uint8_t c) {
  if (platform::IsDigit(static_cast<char>(c))) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

TCompilerRE::TCompilerRE(std::string_view pattern, bool caseSensitive, TManagerRE& sets)
    : Pattern(pattern),
      PatternLength(static_cast<int32_t>(pattern.size() > kMaxPatternLength ? 0 : pattern.size())),
      CaseSensitive(caseSensitive),
      Manager(sets),
      Lower(platform::LowerTable()),
      Upper(platform::UpperTable()) {}

void TCompilerRE::Fail(int32_t position, std::string_view text) const {
  throw EManagerRE(platform::FormatText("ParserError, pos %d: %s", position, text));
}

TCompiledRE TCompilerRE::Run() {
  if (Pattern.size() > kMaxPatternLength)
    Fail(0, "(12) Ошибка использования комиляторая рег.выражений"_1251);
  Code.reserve(32);
  const int32_t stop = ParseAlternation(1);
  if (stop != PatternLength + 1) Fail(stop, "(11) Неожиданный конец регулярного выражения"_1251);
  AppendOp(OP_CLOSE, 0);
  TCompiledRE result;
  result.Code = std::move(Code);
  result.GroupCount = GroupCounter + 1;
  return result;
}

// --- code buffer ---

void TCompilerRE::Insert(int32_t position, const uint8_t* bytes, int32_t count) {
  if (position < 0 || position > Length()) Fail(0, "(1) Ошибка алгоритма комиляции"_1251);
  Code.insert(Code.begin() + position, bytes, bytes + count);  // grows geometrically
}

void TCompilerRE::InsertOp(int32_t position, uint8_t opcode, int32_t operand) {
  uint8_t bytes[kOperandInstructionSize] = {opcode};
  platform::StoreInt32LE(bytes + 1, operand);
  Insert(position, bytes, kOperandInstructionSize);
}

void TCompilerRE::InsertOp(int32_t position, uint8_t opcode) { Insert(position, &opcode, 1); }

void TCompilerRE::InsertJump(int32_t position, int32_t target, uint8_t opcode) {
  int32_t offset = target - position;
  if (offset >= 0) offset += kOperandInstructionSize;  // the inserted jump moves the target up
  InsertOp(position, opcode, offset);
}

void TCompilerRE::InsertLiteral(int32_t position, const std::string& text) {
  if (text.empty()) Fail(0, "(10) Ошибка алгоритма компиляции"_1251);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  if (text.size() == 1) {
    const uint8_t instruction[2] = {CaseSensitive ? OP_CHAR : OP_CHAR_FOLDED, bytes[0]};
    Insert(position, instruction, 2);
    return;
  }
  const int32_t n = static_cast<int32_t>(text.size());
  Insert(position, bytes, n);
  InsertOp(position, CaseSensitive ? OP_STRING : OP_STRING_FOLDED, n);
}

uint8_t TCompilerRE::Fold(uint8_t c) const { return CaseSensitive ? c : Lower[c]; }

// --- parsing ---

// The alternatives A|B|C are laid out as CHOICE(L1) A JUMP(end) L1: CHOICE(L2) B JUMP(end) L2: C.
// The wrapping is done from the last alternative back to the first, once all are parsed.
int32_t TCompilerRE::ParseAlternation(int32_t p) {
  if (p == PatternLength + 1) return p;
  if (p > PatternLength + 1) Fail(p, "(12) Ошибка использования комиляторая рег.выражений"_1251);
  struct TSplit {
    int32_t Start;   // code of the alternative before the '|'
    int32_t Middle;  // end of that code, where its JUMP goes
  };
  std::vector<TSplit> splits;
  int32_t stop = p;
  for (;;) {
    const int32_t start = Length();
    const int32_t q = ParseSequence(p);
    if (!(Within(q) && At(q) == '|')) {
      stop = q;
      break;
    }
    splits.push_back(TSplit{start, Length()});
    p = q + 1;
    if (p == PatternLength + 1) {  // an empty last alternative
      stop = p;
      break;
    }
  }
  for (size_t i = splits.size(); i-- > 0;) {
    InsertJump(splits[i].Middle, Length(), OP_JUMP);
    InsertJump(splits[i].Start, splits[i].Middle + kOperandInstructionSize, OP_CHOICE);
  }
  return stop;
}

// Consecutive literal characters are collected in run and become one instruction; the run is
// emitted when a non-literal atom follows (in front of that atom's code), when the sequence ends,
// or when a repetition sign follows (the sign then applies to the last character only).
int32_t TCompilerRE::ParseSequence(int32_t p) {
  std::string run;
  while (Within(p)) {
    int32_t atomStart = Length();
    const uint8_t c = At(p);
    bool literal = false;
    switch (c) {
      case '$':
        AppendOp(OP_LINE_END);
        ++p;
        break;
      case '^':
        AppendOp(OP_LINE_START);
        ++p;
        break;
      case ')':
      case '|':
        if (!run.empty()) InsertLiteral(Length(), run);
        return p;
      case '*':
      case '+':
      case '?':
        Fail(p, "(8) Неправильное использование метасимвола повторения"_1251);
      case '(':
        p = ParseGroup(p, atomStart);
        break;
      case '[': {
        int32_t setIndex = 0;
        const int32_t close = ParseSet(p + 1, setIndex);
        if (close > PatternLength) Fail(close, "(23) Ожидалось \"]\""_1251);
        if (At(close) != ']') Fail(close, "(24) Ожидалось \"]\""_1251);
        AppendOp(OP_SET, setIndex);
        p = close + 1;
        break;
      }
      case '\\': {
        const uint8_t next = At(p + 1);  // NUL when the backslash ends the pattern
        if (next == 's') {
          TSetOfChar space;
          for (uint8_t member : {0x20, 0x09, 0x0A, 0x0D}) AddMember(space, member);
          AppendOp(OP_SET, Manager.StoreSet(space));
          p += 2;
        } else if (next == 'x') {
          run += static_cast<char>(Fold(ReadHex(p + 2)));
          p += 4;
          literal = true;
        } else {
          run += static_cast<char>(Fold(next));
          p += 2;
          literal = true;
        }
        break;
      }
      default:
        run += static_cast<char>(Fold(c));
        ++p;
        literal = true;
    }

    if (literal) {
      if (!Within(p)) {
        InsertLiteral(Length(), run);
        run.clear();
      } else if (IsRepetition(At(p))) {
        if (run.size() > 1) {
          InsertLiteral(Length(), run.substr(0, run.size() - 1));
          atomStart = Length();
        }
        InsertLiteral(Length(), run.substr(run.size() - 1));
        run.clear();
      } else {
        continue;  // the run stays pending
      }
    } else if (!run.empty()) {
      const int32_t before = Length();
      InsertLiteral(atomStart, run);
      atomStart += Length() - before;
      run.clear();
    }

    if (!Within(p) || !IsRepetition(At(p))) continue;
    switch (At(p)) {
      case '*':  // CHOICE(after) atom LOOP(atom)
        InsertJump(Length(), atomStart, OP_LOOP);
        InsertJump(atomStart, Length(), OP_CHOICE);
        break;
      case '+':  // atom LOOP(atom)
        InsertJump(Length(), atomStart, OP_LOOP);
        break;
      default:  // '?': CHOICE(after) atom
        InsertJump(atomStart, Length(), OP_CHOICE);
    }
    ++p;
  }
  return p;
}

int32_t TCompilerRE::ParseGroup(int32_t p, int32_t atomStart) {
  enum { kCapturing, kPlain, kAtomic, kNotAhead } kind = kCapturing;
  int32_t number = 0;
  int32_t content = p + 1;
  if (p == PatternLength) Fail(p + 1, "(4) Ожидалось ')'"_1251);
  if (At(p + 1) == '?') {
    if (p + 1 == PatternLength) Fail(p + 2, "(5) Ожидался тип несохраняемой скобки"_1251);
    switch (At(p + 2)) {
      case '?':
        kind = kPlain;
        break;
      case '=':
        kind = kAtomic;
        number = ++AtomicCounter;
        break;
      case '!':
        kind = kNotAhead;
        break;
      default:
        Fail(p + 2, "(2) Ожидался тип несохраняемой скобки"_1251);
    }
    if (p + 2 == PatternLength) Fail(p + 3, "(6) Ожидалось ')'"_1251);
    content = p + 3;
  } else {
    number = ++GroupCounter;
  }
  if (Depth >= kMaxGroupDepth) Fail(p, "(25) Слишком глубокая вложенность скобок"_1251);

  ++Depth;
  int32_t q = ParseAlternation(content);
  --Depth;
  if (q > PatternLength) Fail(q, "(7) Ожидалось ')'"_1251);
  if (At(q) != ')') Fail(q, "(3) Ожидалось ')'"_1251);
  ++q;

  switch (kind) {
    case kCapturing:
      InsertOp(atomStart, OP_OPEN, number);
      AppendOp(OP_CLOSE, number);
      break;
    case kAtomic:
      InsertOp(atomStart, OP_ATOMIC_BEGIN, number);
      AppendOp(OP_ATOMIC_END, number);
      break;
    case kNotAhead:  // NOT_BEGIN CHOICE(after) content NOT_END
      InsertOp(atomStart, OP_NOT_BEGIN);
      AppendOp(OP_NOT_END);
      InsertJump(atomStart + 1, Length(), OP_CHOICE);
      break;
    case kPlain:
      break;
  }
  return q;
}

// p is just after '['. Answers the position of the closing ']', or, when the last member was a
// hexadecimal escape that ends the pattern, the position just after '['.
int32_t TCompilerRE::ParseSet(int32_t p, int32_t& setIndex) {
  const int32_t afterBracket = p;
  if (p > PatternLength) Fail(p, "(16) Неожиданное окончание множества"_1251);
  bool complement = false;
  if (At(p) == '^') {
    complement = true;
    ++p;
    if (p > PatternLength) Fail(p, "(17) Неожиданное окончание множества"_1251);
  }

  TSetOfChar members;
  bool hexAtEnd = false;
  for (;;) {
    uint8_t first = 0;
    if (At(p) == '\\') {
      if (p >= PatternLength) Fail(p, "(18) Неожиданное окончание множества"_1251);
      ++p;
      if (At(p) == 'x') {
        if (p >= PatternLength)
          Fail(p, "(19) Ожидалось шестнадцатиричное число двумя символами"_1251);
        ++p;
        first = ReadHex(p);
        p += 2;
        hexAtEnd = p > PatternLength;
      } else {
        first = At(p);
        if (p >= PatternLength) Fail(p, "(20) Неожиданное окончание множества"_1251);
        ++p;
      }
    } else {
      first = At(p);
      if (p >= PatternLength) Fail(p, "(21) Неожиданное окончание множества"_1251);
      ++p;
    }
    if (hexAtEnd) {
      AddMember(members, first);
      break;
    }
    if (At(p) == '-') {
      if (p >= PatternLength) Fail(p, "(22) Неожиданное окончание множества"_1251);
      ++p;
      const uint8_t last = At(p);  // taken as written, without escapes
      if (p >= PatternLength) Fail(p, "(22) Неожиданное окончание множества"_1251);
      ++p;
      for (int c = first; c <= last; ++c) AddMember(members, static_cast<uint8_t>(c));
    } else {
      AddMember(members, first);
    }
    if (At(p) == ']') break;
  }

  if (complement) {
    TSetOfChar rest;
    for (int c = 0; c < 256; ++c)
      if (!members.Contains(static_cast<uint8_t>(c))) AddMember(rest, static_cast<uint8_t>(c));
    members = rest;
  }
  setIndex = Manager.StoreSet(members);
  return hexAtEnd ? afterBracket : p;
}

// Adds c and, in folded mode, its other case: the lower-case form if c differs from it, otherwise
// the upper-case form if that differs.
void TCompilerRE::AddMember(TSetOfChar& set, uint8_t c) const {
  set.Add(c);
  if (CaseSensitive) return;
  if (Lower[c] != c)
    set.Add(Lower[c]);
  else if (Upper[c] != c)
    set.Add(Upper[c]);
}

uint8_t TCompilerRE::ReadHex(int32_t p) const {
  if (PatternLength - p + 1 < 2)
    Fail(p, "(13) Ожидалось шестнадцатиричное число в два символа"_1251);
  const int high = HexValue(At(p));
  if (high < 0) Fail(p, "(14) Ожидалось шестнадцатиричное число"_1251);
  const int low = HexValue(At(p + 1));
  if (low < 0) Fail(p, "(15) Ожидалось шестнадцатиричное число"_1251);
  return static_cast<uint8_t>(high * 16 + low);
}

}  // namespace morvanix
