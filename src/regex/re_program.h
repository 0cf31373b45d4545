#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/little_endian.h"

namespace morvanix {

class TManagerRE;

// The instructions of the backtracking machine. Each starts with its one-byte opcode; numbers and
// offsets that follow are 32-bit signed little-endian, and a jump offset counts from the address of
// the instruction's own opcode byte.
enum EOpcodeRE : uint8_t {
  OP_JUMP = 1,            // offset
  OP_CHOICE = 2,          // offset: remember "resume there, at this position", go on
  OP_OPEN = 3,            // group number
  OP_CLOSE = 4,           // group number; 0 ends the program with success
  OP_CHAR = 5,            // one character
  OP_CHAR_FOLDED = 6,     // one lower-case character
  OP_STRING = 7,          // length n, then n characters
  OP_STRING_FOLDED = 8,   // length n, then n lower-case characters
  OP_LOOP = 9,            // offset back to the body of a repetition
  OP_SET = 10,            // index of a set of the manager
  OP_LINE_END = 11,
  OP_NOT_BEGIN = 12,
  OP_NOT_END = 13,
  OP_ATOMIC_BEGIN = 14,   // atomic-group number
  OP_ATOMIC_END = 15,     // atomic-group number
  OP_LINE_START = 16,
};

// Size in bytes of an instruction with a 32-bit operand, and of one without.
inline constexpr int32_t kOperandInstructionSize = 5;

inline int32_t ReadCodeInt(const uint8_t* at) { return platform::LoadInt32LE(at); }

// A set of byte values: bit c is set when byte c is a member.
struct TSetOfChar {
  uint8_t Bits[32] = {};

  bool Contains(uint8_t c) const { return (Bits[c >> 3] >> (c & 7)) & 1; }
  void Add(uint8_t c) { Bits[c >> 3] = static_cast<uint8_t>(Bits[c >> 3] | (1u << (c & 7))); }
  bool operator==(const TSetOfChar& other) const {
    return std::memcmp(Bits, other.Bits, sizeof Bits) == 0;
  }
};

// A compiled pattern. It belongs to the manager that compiled it (which frees it) and can only be
// run by that manager. After a successful match it holds the captured groups, which point into the
// manager's input: the caller keeps that text alive and unchanged while it reads them.
class TProgRE {
 public:
  TProgRE(const TProgRE&) = delete;
  TProgRE& operator=(const TProgRE&) = delete;

  // Number of capturing groups + 1; group 0 is the whole match.
  int32_t GroupCount() const { return static_cast<int32_t>(Groups.size()); }

  // A group counts as matched when it has a start and an end and start < end: a group that matched
  // the empty text, never took part, or whose number is outside 0 .. GroupCount - 1 reads as not
  // matched (null start, empty text, length 0).
  bool GroupMatched(int32_t n) const;
  const char* GroupStart(int32_t n) const;
  std::string GroupText(int32_t n) const;
  int32_t GroupLength(int32_t n) const;

  // The instructions, for the matcher and for tests that check the layout.
  const uint8_t* Code() const { return CodeBytes.data(); }
  int32_t CodeLength() const { return static_cast<int32_t>(CodeBytes.size()); }
  const TManagerRE* Manager() const { return Owner; }

 private:
  friend class TManagerRE;
  friend struct TProgRETestPeer;  // tests damage the code to reach the run-time error
  struct TGroup {
    const uint8_t* Start = nullptr;
    const uint8_t* End = nullptr;
  };

  TProgRE(TManagerRE* owner, std::vector<uint8_t> code, int32_t groupCount);
  const TGroup* MatchedGroup(int32_t n) const;

  std::vector<uint8_t> CodeBytes;
  TManagerRE* Owner;
  std::vector<TGroup> Groups;  // the captures of the last successful match
};

}  // namespace morvanix
