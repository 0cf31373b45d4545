#pragma once

// The x87 floating-point state around every interface entry of the component. The host owns the
// thread's control word and may leave it at 53-bit precision or with exceptions unmasked; the
// component's long double arithmetic needs 64-bit precision and must never trap.

#include <cstdint>

#include "platform/com.h"

namespace morvanix::platform {

#if defined(__i386__) || defined(__x86_64__)
inline uint16_t ReadFpuControlWord() {
  uint16_t word = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(word));
  return word;
}
inline void WriteFpuControlWord(uint16_t word) { __asm__ __volatile__("fldcw %0" : : "m"(word)); }
inline uint16_t ReadFpuStatusWord() {
  uint16_t word = 0;
  __asm__ __volatile__("fnstsw %0" : "=m"(word));
  return word;
}
inline void ClearFpuExceptions() { __asm__ __volatile__("fnclex"); }
#else
inline uint16_t ReadFpuControlWord() { return 0; }
inline void WriteFpuControlWord(uint16_t) {}
inline uint16_t ReadFpuStatusWord() { return 0; }
inline void ClearFpuExceptions() {}
#endif

// Control word bits: the six exception masks and the precision field (11 = 64-bit mantissa).
inline constexpr uint16_t kFpuExceptionMasks = 0x003F;
inline constexpr uint16_t kFpuPrecisionField = 0x0300;
// Status word bits that clearing the exceptions resets: the six flags, stack fault, error
// summary and busy.
inline constexpr uint16_t kFpuClearedStatus = 0x80FF;

// Saves the control word and sets 64-bit precision with all exceptions masked (rounding is kept);
// on the way out clears pending exception flags, so that restoring an unmasked word cannot trap,
// and restores the saved word. When the caller's word is already the one wanted, nothing is
// written either way: a word with every exception masked cannot trap on a flag left pending.
// Clearing, which costs far more than reading the status word, is skipped when nothing is pending.
class TFpuGuard {
 public:
  TFpuGuard()
      : Saved(ReadFpuControlWord()),
        Changed((Saved | kFpuExceptionMasks | kFpuPrecisionField) != Saved) {
    if (Changed)
      WriteFpuControlWord(static_cast<uint16_t>(Saved | kFpuExceptionMasks | kFpuPrecisionField));
  }
  TFpuGuard(const TFpuGuard&) = delete;
  TFpuGuard& operator=(const TFpuGuard&) = delete;
  ~TFpuGuard() {
    if (!Changed) return;
    if ((ReadFpuStatusWord() & kFpuClearedStatus) != 0) ClearFpuExceptions();
    WriteFpuControlWord(Saved);
  }

 private:
  uint16_t Saved;  // the caller's control word
  bool Changed;    // whether the word was set and must be restored
};

}  // namespace morvanix::platform
