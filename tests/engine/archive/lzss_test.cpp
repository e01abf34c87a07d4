#include "engine/archive/lzss.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> v) { return std::vector<uint8_t>(v.begin(), v.end()); }

// Data with long repeats, short repeats, runs and noise, like pictures and scripts.
std::vector<uint8_t> Mixed(size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out;
  while (out.size() < size) {
    switch (rng() % 4) {
      case 0:
        for (int n = rng() % 40; n > 0; --n) out.push_back(static_cast<uint8_t>(rng()));
        break;
      case 1:
        out.insert(out.end(), rng() % 300, static_cast<uint8_t>(rng()));
        break;
      default:
        if (out.size() > 10) {
          size_t dist = 1 + rng() % std::min<size_t>(out.size(), 5000);
          for (int n = 3 + rng() % 30; n > 0; --n) out.push_back(out[out.size() - dist]);
        }
    }
  }
  out.resize(size);
  return out;
}

std::vector<uint8_t> DecodeFast(const std::vector<uint8_t>& packed, size_t size, size_t* produced = nullptr) {
  std::vector<uint8_t> out(size, 0xAA);
  size_t n = lzss::Decode(packed.data(), packed.size(), out.data(), out.size());
  if (produced) *produced = n;
  return out;
}

TEST(Lzss, EncodeDecodeRoundTripsAndFastMatchesReference) {
  for (size_t size : {0u, 1u, 17u, 200u, 4095u, 4096u, 4097u, 70000u}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      auto data = Mixed(size, seed);
      auto packed = lzss::Encode(data.data(), data.size());
      size_t produced = 0;
      EXPECT_EQ(DecodeFast(packed, size, &produced), data) << size << " " << seed;
      EXPECT_EQ(produced, size);
      std::vector<uint8_t> ref(size);
      EXPECT_EQ(lzss::DecodeReference(packed.data(), packed.size(), ref.data(), size), size);
      EXPECT_EQ(ref, data);
      if (size == 70000) {
        EXPECT_LT(packed.size(), size / 2);
      }
    }
  }
}

TEST(Lzss, FastDecoderAgreesWithReferenceOnArbitraryStreams) {
  // Random streams reach the window's initial zeros, overlapping copies and wrap-around.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> packed(rng() % 3000);
    for (auto& b : packed) b = static_cast<uint8_t>(rng());
    size_t size = rng() % 9000;
    std::vector<uint8_t> a(size), b(size);
    size_t na = lzss::Decode(packed.data(), packed.size(), a.data(), size);
    size_t nb = lzss::DecodeReference(packed.data(), packed.size(), b.data(), size);
    ASSERT_EQ(na, nb) << round;
    ASSERT_TRUE(std::equal(a.begin(), a.begin() + na, b.begin())) << round;
  }
}

TEST(Lzss, FastDecoderAgreesWithReferenceOnEveryDistanceAndLength) {
  // Streams built item by item: a few literals, then mostly references of every distance the
  // fast path tells apart (runs of one byte, the previous 24-bit pixel, short periods, words,
  // 16-byte steps, a picture row, the whole window) and every length, as smooth pictures
  // pack: long runs of references with few literals.
  std::mt19937 rng(11);
  const size_t distances[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 18, 31, 32, 33, 2400, 4095, 4096};
  for (int round = 0; round < 40; ++round) {
    std::vector<uint8_t> packed;
    size_t out = 0;
    while (packed.size() < 6000) {
      const size_t flagAt = packed.size();
      packed.push_back(0);
      for (int item = 0; item < 8; ++item) {
        if (out < 8 || rng() % 8 == 0) {
          packed[flagAt] |= static_cast<uint8_t>(1 << item);
          packed.push_back(static_cast<uint8_t>(rng()));
          ++out;
        } else {
          const size_t dist = distances[rng() % std::size(distances)], len = 3 + rng() % 16;
          const size_t pos = (lzss::kStart + out - dist) & (lzss::kWindow - 1);
          packed.push_back(static_cast<uint8_t>(pos));
          packed.push_back(static_cast<uint8_t>((pos >> 8) << 4 | (len - 3)));
          out += len;
        }
      }
    }
    for (size_t size : {out, out - 1, out / 2}) {
      std::vector<uint8_t> a(size), b(size);
      ASSERT_EQ(lzss::Decode(packed.data(), packed.size(), a.data(), size),
                lzss::DecodeReference(packed.data(), packed.size(), b.data(), size))
          << round;
      ASSERT_EQ(a, b) << round << " size " << size;
    }
  }
}

TEST(Lzss, FastPathStaysInsideExactlySizedBuffers) {
  // Groups of eight 18-byte references, of eight literals, and mixed, decoded into heap buffers
  // of every size around one group's worth (the sanitizer build catches any byte past the end).
  std::vector<std::vector<uint8_t>> streams(3);
  for (int g = 0; g < 4; ++g) {
    streams[0].push_back(0x00);
    for (int i = 0; i < 8; ++i) streams[0].insert(streams[0].end(), {0xEE, 0xFF});
    streams[1].push_back(0xFF);
    for (int i = 0; i < 8; ++i) streams[1].push_back(static_cast<uint8_t>(g * 8 + i));
    streams[2].push_back(0x5A);
    for (int i = 0; i < 8; ++i) {
      if ((0x5A >> i) & 1)
        streams[2].push_back(static_cast<uint8_t>(i));
      else
        streams[2].insert(streams[2].end(), {static_cast<uint8_t>(0xEE + i), 0xF2});
    }
  }
  for (const auto& packed : streams) {
    for (size_t size = 1; size <= 4 * 144 + 8; ++size) {
      std::unique_ptr<uint8_t[]> fast(new uint8_t[size]), ref(new uint8_t[size]);
      // The input is exactly sized too.
      std::unique_ptr<uint8_t[]> in(new uint8_t[packed.size()]);
      std::copy(packed.begin(), packed.end(), in.get());
      size_t nf = lzss::Decode(in.get(), packed.size(), fast.get(), size);
      size_t nr = lzss::DecodeReference(in.get(), packed.size(), ref.get(), size);
      ASSERT_EQ(nf, nr) << size;
      ASSERT_TRUE(std::equal(fast.get(), fast.get() + nf, ref.get())) << size;
    }
  }
}

TEST(Lzss, ReferenceLengthsAndWindowStart) {
  // Flag 0b10: literal 'A' at 0xFEE, then a reference to 0xFEE with nibble 0 (3 bytes).
  EXPECT_EQ(DecodeFast(Bytes({0x01 | 0x00, 'A', 0xEE, 0xF0}), 4), Bytes({'A', 'A', 'A', 'A'}));
  // Nibble 0xF copies 18 bytes.
  auto out = DecodeFast(Bytes({0x01, 'B', 0xEE, 0xFF}), 19);
  EXPECT_EQ(out, std::vector<uint8_t>(19, 'B'));
  // A reference into the untouched window reads its zeros.
  EXPECT_EQ(DecodeFast(Bytes({0x00, 0x00, 0x00}), 3), Bytes({0, 0, 0}));
}

TEST(Lzss, StopsExactlyAtTheUnpackedSize) {
  // The 18-byte reference is cut after 5 bytes; nothing past the buffer is written.
  std::vector<uint8_t> out(8, 0xAA);
  auto packed = Bytes({0x01, 'C', 0xEE, 0xFF});
  EXPECT_EQ(lzss::Decode(packed.data(), packed.size(), out.data(), 6), 6u);
  EXPECT_EQ(out, Bytes({'C', 'C', 'C', 'C', 'C', 'C', 0xAA, 0xAA}));
}

TEST(Lzss, ShortInputReportsFewerBytes) {
  size_t produced = 0;
  DecodeFast(Bytes({0x03, 'a', 'b'}), 10, &produced);  // input ends after two literals
  EXPECT_EQ(produced, 2u);
  DecodeFast(Bytes({0x01, 'a', 0xEE}), 10, &produced);  // a reference missing its second byte
  EXPECT_EQ(produced, 1u);
  DecodeFast({}, 10, &produced);
  EXPECT_EQ(produced, 0u);
  // Truncating a real stream anywhere never yields the whole output.
  auto data = Mixed(5000, 9);
  auto packed = lzss::Encode(data.data(), data.size());
  for (size_t cut : {size_t(1), packed.size() / 2, packed.size() - 1}) {
    std::vector<uint8_t> part(packed.begin(), packed.begin() + cut);
    DecodeFast(part, data.size(), &produced);
    EXPECT_LT(produced, data.size());
  }
}

}  // namespace
