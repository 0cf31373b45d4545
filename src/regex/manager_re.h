#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "regex/re_error.h"
#include "regex/re_program.h"

namespace morvanix {

// The regular-expression engine: compiles Windows-1251 patterns into programs (re_compiler.cpp)
// and runs them, anchored at the current input position, on a backtracking machine with an
// explicit stack (re_matcher.cpp). The manager owns every program it compiled and the character
// sets they share. One caller at a time; no locks.
//
//   TManagerRE re;
//   TProgRE* word = re.Compile("[a-z]+");
//   re.SetInput(text.data(), size);
//   while (re.Match(*word)) { ... word->GroupText(0) ... }
class TManagerRE {
 public:
  TManagerRE();
  TManagerRE(const TManagerRE&) = delete;
  TManagerRE& operator=(const TManagerRE&) = delete;
  ~TManagerRE();  // frees every program of the manager

  // Exact (true) or folded (false, the default) literals and sets in patterns compiled afterwards.
  bool CaseSensitive() const { return IsCaseSensitive; }
  void SetCaseSensitive(bool value) { IsCaseSensitive = value; }

  // Compiles pattern into a program owned by this manager (never free it). Throws EManagerRE
  // "ParserError, pos N: (k) ..." on a bad pattern; the manager stays usable and keeps the sets
  // stored before the error.
  TProgRE* Compile(std::string_view pattern);

  // Sets the input: the len bytes at text, which the caller keeps alive and unchanged while it
  // matches and reads groups. The position goes to the start. A negative len counts as 0.
  void SetInput(const char* text, int32_t len);

  // Tries prog at the current position (no search for a later start). On success the position
  // moves past the match and prog's groups are filled. On failure answers false, keeps prog's
  // groups, and leaves the position where the last alternative tried gave up. A program of another
  // manager fails. Only damaged code raises: EManagerRE "ExecError, ..." for an unknown opcode.
  bool Match(TProgRE& prog);

  int32_t Position() const { return static_cast<int32_t>(Pos - InputStart); }
  int32_t InputLength() const { return static_cast<int32_t>(InputEnd - InputStart); }

  // A budget of machine steps for each match, for fuzzing: 0 (the default) means no limit; a match
  // that would run more steps than the budget fails.
  void SetStepLimit(uint64_t steps) { StepLimit = steps; }
  // Whether the last match failed because it ran out of its budget.
  bool StepLimitReached() const { return LimitReached; }

  // The character sets shared by the programs of this manager, referred to by index. StoreSet
  // answers the index of a set equal bit for bit to set, storing it first when there is none.
  int32_t StoreSet(const TSetOfChar& set);
  int32_t SetCount() const { return static_cast<int32_t>(Sets.size()); }
  const TSetOfChar& Set(int32_t index) const { return Sets[static_cast<size_t>(index)]; }

 private:
  // One entry of the backtracking stack. B is the input position when the entry was made; the
  // positions of the stack never decrease from bottom to top.
  enum EStackKind : uint8_t {
    kDisabledChoice = 0,  // a choice point cut off by an atomic group
    kChoice = 1,          // A: code address to resume at
    kGroupStart = 2,      // A: group number
    kGroupEnd = 3,        // A: group number
    kNotBegin = 4,        // start of a negative look-ahead
    kAtomicBegin = 5,     // A: atomic-group number
  };
  struct TStackEntry {
    uint8_t Kind;
    int32_t A;
    const uint8_t* B;
  };

  void Push(uint8_t kind, int32_t a) {
    if (StackCount == static_cast<int32_t>(Stack.size())) GrowStack();
    Stack[static_cast<size_t>(StackCount++)] = TStackEntry{kind, a, Pos};
  }
  void GrowStack();  // doubles the stack
  bool Backtrack(int32_t& pc);
  bool LoopTurnWasEmpty(int32_t exitAddress) const;
  void FillGroups(TProgRE& prog) const;
  [[noreturn]] void ExecError(int64_t pcAfterOpcode, int opcode) const;

  const uint8_t* Lower;  // the case table: lower-case form of every byte

  const uint8_t* InputStart = nullptr;
  const uint8_t* InputEnd = nullptr;
  const uint8_t* Pos = nullptr;

  std::vector<TStackEntry> Stack;  // grows by doubling, never shrinks
  int32_t StackCount = 0;
  uint64_t StepLimit = 0;
  bool LimitReached = false;

  std::vector<std::unique_ptr<TProgRE>> Programs;
  std::vector<TSetOfChar> Sets;
  bool IsCaseSensitive = false;
};

}  // namespace morvanix
