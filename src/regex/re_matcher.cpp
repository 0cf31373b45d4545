// The backtracking machine of TManagerRE: runs a program anchored at the current input position.
// It never recurses; the explicit stack holds choice points and group records.

#include <string>

#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "regex/manager_re.h"

namespace morvanix {

using namespace morvanix::literals;

void TManagerRE::ExecError(int64_t pcAfterOpcode, int opcode) const {
  throw EManagerRE(platform::FormatText(
      "ExecError, pos input str=%d, pos prog=%d\n\rНеизвестная комманда - %d"_1251, Pos - InputStart,
      pcAfterOpcode, opcode));
}

// Resumes at the topmost choice point, cutting it and everything above it from the stack (the
// group records made since then vanish with them). False when there is none: the match fails.
bool TManagerRE::Backtrack(int32_t& pc) {
  for (int32_t i = StackCount - 1; i >= 0; --i) {
    const TStackEntry& e = Stack[static_cast<size_t>(i)];
    if (e.Kind != kChoice) continue;
    pc = e.A;
    Pos = e.B;
    StackCount = i;
    return true;
  }
  return false;
}

// A repetition saves, at the start of every turn of its body, a choice point that resumes at its
// exit. When the most recent of them was made at the current position, the turn just ending
// consumed nothing: another turn would repeat it exactly and never end, so the repetition stops
// instead. Positions on the stack never decrease upwards, so the search ends at the first entry
// made before the current position.
bool TManagerRE::LoopTurnWasEmpty(int32_t exitAddress) const {
  for (int32_t i = StackCount - 1; i >= 0; --i) {
    const TStackEntry& e = Stack[static_cast<size_t>(i)];
    if (e.B != Pos) return false;
    if ((e.Kind == kChoice || e.Kind == kDisabledChoice) && e.A == exitAddress) return true;
  }
  return false;
}

// Each group gets its last completed instance on the successful path: later records overwrite
// earlier ones.
void TManagerRE::FillGroups(TProgRE& prog) const {
  for (TProgRE::TGroup& g : prog.Groups) g = TProgRE::TGroup{};
  const int32_t groupCount = prog.GroupCount();
  for (int32_t i = 0; i < StackCount; ++i) {
    const TStackEntry& e = Stack[static_cast<size_t>(i)];
    if ((e.Kind != kGroupStart && e.Kind != kGroupEnd) || e.A < 0 || e.A >= groupCount) continue;
    TProgRE::TGroup& g = prog.Groups[static_cast<size_t>(e.A)];
    (e.Kind == kGroupStart ? g.Start : g.End) = e.B;
  }
}

bool TManagerRE::Match(TProgRE& prog) {
  LimitReached = false;
  if (prog.Owner != this) return false;
  const uint8_t* const code = prog.Code();
  const int64_t codeLength = prog.CodeLength();
  const int64_t setCount = SetCount();
  StackCount = 0;
  Push(kGroupStart, 0);

  int32_t pc = 0;
  uint64_t steps = 0;
  for (;;) {
    if (StepLimit != 0 && ++steps > StepLimit) {
      LimitReached = true;
      return false;
    }
    // Every read of the code is checked against its end; a read beyond it counts as opcode 0.
    if (pc < 0 || pc >= codeLength) ExecError(static_cast<int64_t>(pc) + 1, 0);
    const int32_t at = pc;
    const uint8_t op = code[at];
    const int64_t left = codeLength - at;  // bytes from the opcode on
    const bool hasOperand = left >= kOperandInstructionSize;
    const int32_t operand = hasOperand ? ReadCodeInt(code + at + 1) : 0;
    const int32_t next = at + kOperandInstructionSize;
    bool ok = true;

    switch (op) {
      case OP_JUMP:
        if (!hasOperand) ExecError(at + 1, op);
        pc = static_cast<int32_t>(at + static_cast<int64_t>(operand));
        continue;
      case OP_CHOICE:
        if (!hasOperand) ExecError(at + 1, op);
        Push(kChoice, static_cast<int32_t>(at + static_cast<int64_t>(operand)));
        pc = next;
        continue;
      case OP_OPEN:
        if (!hasOperand) ExecError(at + 1, op);
        Push(kGroupStart, operand);
        pc = next;
        continue;
      case OP_CLOSE:
        if (!hasOperand) ExecError(at + 1, op);
        Push(kGroupEnd, operand);
        if (operand == 0) {
          FillGroups(prog);
          return true;
        }
        pc = next;
        continue;
      case OP_CHAR:
      case OP_CHAR_FOLDED: {
        if (left < 2) ExecError(at + 1, op);
        ok = Pos < InputEnd && (op == OP_CHAR ? *Pos : Lower[*Pos]) == code[at + 1];
        if (ok) {
          ++Pos;
          pc = at + 2;
        }
        break;
      }
      case OP_STRING:
      case OP_STRING_FOLDED: {
        if (!hasOperand || operand < 0 || left - kOperandInstructionSize < operand)
          ExecError(at + 1, op);
        const uint8_t* text = code + next;
        ok = InputEnd - Pos >= operand;
        for (int32_t i = 0; ok && i < operand; ++i) {
          ok = (op == OP_STRING ? *Pos : Lower[*Pos]) == text[i];
          if (ok) ++Pos;
        }
        if (ok) pc = next + operand;
        break;
      }
      case OP_LOOP:
        if (!hasOperand) ExecError(at + 1, op);
        if (operand < 0 && LoopTurnWasEmpty(next)) {
          pc = next;
          continue;
        }
        Push(kChoice, next);
        pc = static_cast<int32_t>(at + static_cast<int64_t>(operand));
        continue;
      case OP_SET:
        if (!hasOperand || operand < 0 || operand >= setCount) ExecError(at + 1, op);
        ok = Pos < InputEnd && Sets[static_cast<size_t>(operand)].Contains(*Pos);
        if (ok) {
          ++Pos;
          pc = next;
        }
        break;
      case OP_LINE_END:
        // At the end of the input; or over CR at the end, LF, CR LF, NUL or CR NUL.
        if (Pos != InputEnd) {
          if (*Pos == 13) ++Pos;
          if (Pos != InputEnd) {
            ok = *Pos == 10 || *Pos == 0;
            if (ok) ++Pos;
          }
        }
        pc = at + 1;
        break;
      case OP_LINE_START:
        ok = Pos == InputStart || Pos[-1] == 10 || Pos[-1] == 0;
        pc = at + 1;
        break;
      case OP_NOT_BEGIN:
        Push(kNotBegin, 0);
        pc = at + 1;
        continue;
      case OP_NOT_END: {
        // The content matched here, so the look-ahead fails: drop its mark and everything above.
        int32_t i = StackCount - 1;
        while (i >= 0 && Stack[static_cast<size_t>(i)].Kind != kNotBegin) --i;
        StackCount = i < 0 ? 0 : i;
        ok = false;
        break;
      }
      case OP_ATOMIC_BEGIN:
        if (!hasOperand) ExecError(at + 1, op);
        Push(kAtomicBegin, operand);
        pc = next;
        continue;
      case OP_ATOMIC_END:
        if (!hasOperand) ExecError(at + 1, op);
        for (int32_t i = StackCount - 1; i >= 0; --i) {
          TStackEntry& e = Stack[static_cast<size_t>(i)];
          if (e.Kind == kAtomicBegin && e.A == operand) break;
          if (e.Kind == kChoice) e.Kind = kDisabledChoice;
        }
        pc = next;
        continue;
      default:
        ExecError(at + 1, op);
    }
    if (!ok && !Backtrack(pc)) return false;
  }
}

}  // namespace morvanix
