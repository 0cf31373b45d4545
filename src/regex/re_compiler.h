#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "regex/re_program.h"

namespace morvanix {

class TManagerRE;

// The code of one compiled pattern.
struct TCompiledRE {
  std::vector<uint8_t> Code;
  int32_t GroupCount = 1;  // capturing groups + 1
};

// One pass over a pattern, left to right, without a syntax tree: code is emitted at the end of the
// buffer and the wrapping instructions of groups, repetitions and alternations are inserted in
// front of code already made (jumps are relative, so moved code stays valid). Sets go to the
// manager's shared table. Positions in error messages count characters from 1. Used by
// TManagerRE::Compile only.
class TCompilerRE {
 public:
  TCompilerRE(std::string_view pattern, bool caseSensitive, TManagerRE& sets);

  // Compiles the whole pattern, or throws EManagerRE "ParserError, pos N: (k) ...".
  TCompiledRE Run();

 private:
  int32_t ParseAlternation(int32_t p);
  int32_t ParseSequence(int32_t p);
  int32_t ParseGroup(int32_t p, int32_t atomStart);
  int32_t ParseSet(int32_t p, int32_t& setIndex);
  uint8_t ReadHex(int32_t p) const;

  void AddMember(TSetOfChar& set, uint8_t c) const;
  uint8_t Fold(uint8_t c) const;

  int32_t Length() const { return static_cast<int32_t>(Code.size()); }
  void Insert(int32_t position, const uint8_t* bytes, int32_t count);
  void InsertOp(int32_t position, uint8_t opcode);
  void InsertOp(int32_t position, uint8_t opcode, int32_t operand);
  void InsertJump(int32_t position, int32_t target, uint8_t opcode);
  void InsertLiteral(int32_t position, const std::string& text);
  void AppendOp(uint8_t opcode) { InsertOp(Length(), opcode); }
  void AppendOp(uint8_t opcode, int32_t operand) { InsertOp(Length(), opcode, operand); }

  bool Within(int32_t p) const { return p >= 1 && p <= PatternLength; }
  // The character at position p, or NUL outside the pattern.
  uint8_t At(int32_t p) const {
    return Within(p) ? static_cast<uint8_t>(Pattern[static_cast<size_t>(p - 1)]) : 0;
  }
  [[noreturn]] void Fail(int32_t position, std::string_view text) const;

  std::string_view Pattern;
  int32_t PatternLength;
  bool CaseSensitive;
  TManagerRE& Manager;
  const uint8_t* Lower;
  const uint8_t* Upper;

  std::vector<uint8_t> Code;
  int32_t GroupCounter = 0;
  int32_t AtomicCounter = 0;
  int32_t Depth = 0;  // groups open around the current position
};

}  // namespace morvanix
