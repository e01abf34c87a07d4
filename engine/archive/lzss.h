#pragma once
// LZSS as the archives store it: 4096-byte window that starts zero-filled with the write
// position at 0xFEE; a flag byte per eight items (low bit first, 1 = literal); a reference is
// two bytes: 12-bit window position, 4-bit length - 3 (3..18 bytes).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lzss {

constexpr size_t kWindow = 4096;
constexpr size_t kStart = 0xFEE;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 18;

// Decodes into dst; stops at dstSize bytes or when the input runs out (a reference missing its
// second byte ends decoding). Returns the number of bytes written: anything below dstSize means
// the stored data ended early.
size_t Decode(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize);

// The straightforward ring-buffer decoder, one byte at a time: the reference the fast one is
// checked against.
size_t DecodeReference(const uint8_t* src, size_t srcSize, uint8_t* dst, size_t dstSize);

// Hash-chain encoder. maxChain bounds the candidates tried per position (more: smaller, slower).
std::vector<uint8_t> Encode(const uint8_t* src, size_t size, int maxChain = 256);

}  // namespace lzss
