#include "storage/md5.h"

#include <cstring>

#include "platform/error.h"
#include "platform/little_endian.h"
#include "platform/text_1251.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// floor(abs(sin(i + 1)) * 2^32) for the 64 steps.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Rotation amounts, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Zeros that the compiler may not drop as dead stores.
void Wipe(void* p, size_t n) {
  volatile uint8_t* bytes = static_cast<volatile uint8_t*>(p);
  while (n-- != 0) *bytes++ = 0;
}

}  // namespace

TMD5::~TMD5() { Wipe(this, sizeof(*this)); }

void TMD5::Init() {
  State[0] = 0x67452301;
  State[1] = 0xefcdab89;
  State[2] = 0x98badcfe;
  State[3] = 0x10325476;
  BitCount = 0;
}

void TMD5::Transform(const uint8_t* block) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = platform::LoadUInt32LE(block + 4 * i);
  uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    switch (i >> 4) {
      case 0:
        f = (b & c) | (~b & d);
        g = i;
        break;
      case 1:
        f = (b & d) | (c & ~d);
        g = (5 * i + 1) & 15;
        break;
      case 2:
        f = b ^ c ^ d;
        g = (3 * i + 5) & 15;
        break;
      default:
        f = c ^ (b | ~d);
        g = (7 * i) & 15;
        break;
    }
    uint32_t rotated = RotateLeft(a + f + kSine[i] + m[g], kShift[i >> 4][i & 3]);
    a = d;
    d = c;
    c = b;
    b += rotated;
  }
  State[0] += a;
  State[1] += b;
  State[2] += c;
  State[3] += d;
  Wipe(m, sizeof(m));
}

void TMD5::Update(const void* data, size_t len) {
  const uint8_t* in = static_cast<const uint8_t*>(data);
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
  if (len != 0) std::memcpy(Buffer, in, len);
}

void TMD5::Final(uint8_t* digest) {
  uint8_t length[8];
  platform::StoreUInt64LE(length, BitCount);
  // One 0x80 byte, then zeros up to 56 bytes modulo 64, then the bit length.
  static const uint8_t kPadding[64] = {0x80};
  size_t used = static_cast<size_t>((BitCount >> 3) & 63);
  Update(kPadding, used < 56 ? 56 - used : 120 - used);
  Update(length, 8);
  for (int i = 0; i < 4; ++i) platform::StoreUInt32LE(digest + 4 * i, State[i]);
  Wipe(this, sizeof(*this));
}

void MD5Buffer(const void* data, int32_t len, uint8_t* digest) {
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
