#pragma once

#include <cstdint>
#include <string_view>

namespace morvanix {

inline constexpr int kMD5Size = 16;

// MD5 of RFC 1321, fed in pieces: Update any number of times, then Final once. Final writes the
// 16-byte digest and wipes the context; the object may then be started again with Init.
class TMD5 {
 public:
  TMD5() { Init(); }
  TMD5(const TMD5&) = delete;
  TMD5& operator=(const TMD5&) = delete;
  ~TMD5();

  void Init();
  void Update(const void* data, size_t len);
  void Final(uint8_t* digest);

 private:
  void Transform(const uint8_t* block);

  uint32_t State[4];
  uint64_t BitCount;
  uint8_t Buffer[64];
};

// digest := the 16-byte MD5 of the len bytes at data. Raises "MD5: неверная длина данных" for a
// negative len.
void MD5Buffer(const void* data, int32_t len, uint8_t* digest);
// digest := the 16-byte MD5 of the bytes of s (single-byte characters, no terminator).
void MD5String(std::string_view s, uint8_t* digest);

}  // namespace morvanix
