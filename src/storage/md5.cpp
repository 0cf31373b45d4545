/*
 * Computes MD5 digests piece by piece: Update counts the input bits, completes a partly filled
 * Buffer first, hands whole 64-byte blocks straight to Transform and keeps the remainder in
 * Buffer. Final pads the message through Update itself, writes out State and wipes the context, so
 * Init must run before the object is used again. The two free functions run this sequence for a
 * single piece of data, relying on the constructor to call Init.
 */
#include "storage/md5.h"

#include <cstring>

#include "platform/error.h"
#include "platform/little_endian.h"
#include "platform/text_1251.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// n must lie in 1..31, because a shift by 32 bits is undefined; the steps below use 4 to 23.
inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Zeros that the compiler may not drop as dead stores: the empty statement after them claims to
// read the memory.
void Wipe(void* p, size_t n) {
  std::memset(p, 0, n);
  __asm__ __volatile__("" : : "r"(p) : "memory");
}

// The four round functions of RFC 1321.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
// A bitwise choice: where z has a 1 the bit comes from x, elsewhere from y.
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// One step: a := b + ((a + f(b, c, d) + word + constant) <<< shift).
template <uint32_t (*Round)(uint32_t, uint32_t, uint32_t)>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t constant,
                 int shift) {
  // The unsigned sums wrap modulo 2^32, which the algorithm relies on.
  a = b + RotateLeft(a + Round(b, c, d) + word + constant, shift);
}

}  // namespace

TMD5::~TMD5() { Wipe(this, sizeof(*this)); }

void TMD5::Init() {
  State[0] = 0x67452301;
  State[1] = 0xefcdab89;
  State[2] = 0x98badcfe;
  State[3] = 0x10325476;
  // Buffer needs no clearing: a zero count means that none of its bytes are in use.
  BitCount = 0;
}

// The 64 steps written out, with the RFC's message-word order, additive constants
// (floor(abs(sin(i + 1)) * 2^32)) and rotations.
void TMD5::Transform(const uint8_t* block) {
  uint32_t m[16];
  // Bytes 01 02 03 04 load as 0x04030201, whatever the byte order of the machine.
  for (int i = 0; i < 16; ++i) m[i] = platform::LoadUInt32LE(block + 4 * i);
  uint32_t a = State[0], b = State[1], c = State[2], d = State[3];

  // The roles of the variables rotate instead of their values: the steps write a, d, c, b in turn,
  // and after four of them the names line up again. Each step needs the results of those before
  // it, so their order is fixed.
  Step<F>(a, b, c, d, m[0], 0xd76aa478, 7);
  Step<F>(d, a, b, c, m[1], 0xe8c7b756, 12);
  Step<F>(c, d, a, b, m[2], 0x242070db, 17);
  Step<F>(b, c, d, a, m[3], 0xc1bdceee, 22);
  Step<F>(a, b, c, d, m[4], 0xf57c0faf, 7);
  Step<F>(d, a, b, c, m[5], 0x4787c62a, 12);
  Step<F>(c, d, a, b, m[6], 0xa8304613, 17);
  Step<F>(b, c, d, a, m[7], 0xfd469501, 22);
  Step<F>(a, b, c, d, m[8], 0x698098d8, 7);
  Step<F>(d, a, b, c, m[9], 0x8b44f7af, 12);
  Step<F>(c, d, a, b, m[10], 0xffff5bb1, 17);
  Step<F>(b, c, d, a, m[11], 0x895cd7be, 22);
  Step<F>(a, b, c, d, m[12], 0x6b901122, 7);
  Step<F>(d, a, b, c, m[13], 0xfd987193, 12);
  Step<F>(c, d, a, b, m[14], 0xa679438e, 17);
  Step<F>(b, c, d, a, m[15], 0x49b40821, 22);

  // In this round step i takes word (5i + 1) mod 16: 1, 6, 11, 0 and so on.
  Step<G>(a, b, c, d, m[1], 0xf61e2562, 5);
  Step<G>(d, a, b, c, m[6], 0xc040b340, 9);
  Step<G>(c, d, a, b, m[11], 0x265e5a51, 14);
  Step<G>(b, c, d, a, m[0], 0xe9b6c7aa, 20);
  Step<G>(a, b, c, d, m[5], 0xd62f105d, 5);
  Step<G>(d, a, b, c, m[10], 0x02441453, 9);
  Step<G>(c, d, a, b, m[15], 0xd8a1e681, 14);
  Step<G>(b, c, d, a, m[4], 0xe7d3fbc8, 20);
  Step<G>(a, b, c, d, m[9], 0x21e1cde6, 5);
  Step<G>(d, a, b, c, m[14], 0xc33707d6, 9);
  Step<G>(c, d, a, b, m[3], 0xf4d50d87, 14);
  Step<G>(b, c, d, a, m[8], 0x455a14ed, 20);
  Step<G>(a, b, c, d, m[13], 0xa9e3e905, 5);
  Step<G>(d, a, b, c, m[2], 0xfcefa3f8, 9);
  Step<G>(c, d, a, b, m[7], 0x676f02d9, 14);
  Step<G>(b, c, d, a, m[12], 0x8d2a4c8a, 20);

  // Here step i takes word (3i + 5) mod 16: 5, 8, 11, 14.
  Step<H>(a, b, c, d, m[5], 0xfffa3942, 4);
  Step<H>(d, a, b, c, m[8], 0x8771f681, 11);
  Step<H>(c, d, a, b, m[11], 0x6d9d6122, 16);
  Step<H>(b, c, d, a, m[14], 0xfde5380c, 23);
  Step<H>(a, b, c, d, m[1], 0xa4beea44, 4);
  Step<H>(d, a, b, c, m[4], 0x4bdecfa9, 11);
  Step<H>(c, d, a, b, m[7], 0xf6bb4b60, 16);
  Step<H>(b, c, d, a, m[10], 0xbebfbc70, 23);
  Step<H>(a, b, c, d, m[13], 0x289b7ec6, 4);
  Step<H>(d, a, b, c, m[0], 0xeaa127fa, 11);
  Step<H>(c, d, a, b, m[3], 0xd4ef3085, 16);
  Step<H>(b, c, d, a, m[6], 0x04881d05, 23);
  Step<H>(a, b, c, d, m[9], 0xd9d4d039, 4);
  Step<H>(d, a, b, c, m[12], 0xe6db99e5, 11);
  Step<H>(c, d, a, b, m[15], 0x1fa27cf8, 16);
  Step<H>(b, c, d, a, m[2], 0xc4ac5665, 23);

  // Here step i takes word 7i mod 16: 0, 7, 14, 5.
  Step<I>(a, b, c, d, m[0], 0xf4292244, 6);
  Step<I>(d, a, b, c, m[7], 0x432aff97, 10);
  Step<I>(c, d, a, b, m[14], 0xab9423a7, 15);
  Step<I>(b, c, d, a, m[5], 0xfc93a039, 21);
  Step<I>(a, b, c, d, m[12], 0x655b59c3, 6);
  Step<I>(d, a, b, c, m[3], 0x8f0ccc92, 10);
  Step<I>(c, d, a, b, m[10], 0xffeff47d, 15);
  Step<I>(b, c, d, a, m[1], 0x85845dd1, 21);
  Step<I>(a, b, c, d, m[8], 0x6fa87e4f, 6);
  Step<I>(d, a, b, c, m[15], 0xfe2ce6e0, 10);
  Step<I>(c, d, a, b, m[6], 0xa3014314, 15);
  Step<I>(b, c, d, a, m[13], 0x4e0811a1, 21);
  Step<I>(a, b, c, d, m[4], 0xf7537e82, 6);
  Step<I>(d, a, b, c, m[11], 0xbd3af235, 10);
  Step<I>(c, d, a, b, m[2], 0x2ad7d2bb, 15);
  Step<I>(b, c, d, a, m[9], 0xeb86d391, 21);

  // The block's result is added to the state it started from, which chains the blocks together.
  State[0] += a;
  State[1] += b;
  State[2] += c;
  State[3] += d;
  // m holds a copy of the message block, so it is cleared before the stack space is given up.
  Wipe(m, sizeof(m));
}

void TMD5::Update(const void* data, size_t len) {
  const uint8_t* in = static_cast<const uint8_t*>(data);
  // Bytes already waiting in Buffer, taken before the count grows: after 70 bytes BitCount is 560,
  // and 70 & 63 gives 6.
  size_t used = static_cast<size_t>((BitCount >> 3) & 63);
  BitCount += static_cast<uint64_t>(len) << 3;
  if (used != 0) {
    size_t take = 64 - used;
    if (len < take) {
      std::memcpy(Buffer + used, in, len);
      return;
    }
    std::memcpy(Buffer + used, in, take);
    Transform(Buffer);
    in += take;
    len -= take;
  }
  for (; len >= 64; in += 64, len -= 64) Transform(in);
  // Buffer is empty or already consumed at this point, so the tail of at most 63 bytes starts at
  // its beginning.
  if (len != 0) std::memcpy(Buffer, in, len);
}

void TMD5::Final(uint8_t* digest) {
  uint8_t length[8];
  // The length is saved before padding, because the Update calls below add to BitCount.
  platform::StoreUInt64LE(length, BitCount);
  // One 0x80 byte, then zeros up to 56 bytes modulo 64, then the bit length.
  static const uint8_t kPadding[64] = {0x80};
  size_t used = static_cast<size_t>((BitCount >> 3) & 63);
  // With 3 bytes used, 53 bytes of padding reach 56; with 60 used, 60 bytes reach 120, running
  // into a second block. The longest padding, for 56 used, is 64 bytes, exactly the array's size.
  Update(kPadding, used < 56 ? 56 - used : 120 - used);
  // These 8 bytes complete the block, so the last Transform runs before State is read.
  Update(length, 8);
  for (int i = 0; i < 4; ++i) platform::StoreUInt32LE(digest + 4 * i, State[i]);
  Wipe(this, sizeof(*this));
}

void MD5Buffer(const void* data, int32_t len, uint8_t* digest) {
  // Checked before the cast, which would turn a negative length into a huge size_t.
  if (len < 0) throw EError("MD5: неверная длина данных"_1251);
  TMD5 context;
  if (len != 0) context.Update(data, static_cast<size_t>(len));
  context.Final(digest);
}

void MD5String(std::string_view s, uint8_t* digest) {
  TMD5 context;
  if (!s.empty()) context.Update(s.data(), s.size());
  context.Final(digest);
}

}  // namespace morvanix
