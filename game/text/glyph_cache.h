#pragma once
// Coverage bitmaps of rasterised characters, keyed by face, cell height, boldness, form and
// character, so that a character is rasterised once. All memory is taken at construction: storing and
// finding allocate nothing; when the store is full it starts again empty.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct CachedGlyph {
  uint8_t* samples = nullptr;  // width × height bytes, each 0 or 1
  int width = 0;
  int height = 0;
  int left = 0;  // placement relative to the top-left corner of the character cell
  int top = 0;
};

struct GlyphKey {
  int face = 0;
  int cellHeight = 0;
  bool bold = false;
  bool verticalForm = false;  // the face's vertical-writing form of the character
  char32_t code = 0;
};

class CGlyphCache {
 public:
  CGlyphCache(size_t slots = 8192, size_t storeBytes = 8u << 20);

  const CachedGlyph* Find(const GlyphKey& key) const;
  // Reserves width × height bytes for a new entry (filled by the caller through samples);
  // nullptr when the glyph is larger than the whole store.
  CachedGlyph* Insert(const GlyphKey& key, int width, int height, int left, int top);
  void Clear();

  size_t size() const { return m_used; }
  uint64_t misses() const { return m_misses; }

 private:
  struct Slot {
    uint64_t key = 0;
    bool used = false;
    CachedGlyph glyph;
  };
  static uint64_t Pack(const GlyphKey& key);
  size_t Index(uint64_t key) const;

  std::vector<Slot> m_slots;
  std::unique_ptr<uint8_t[]> m_store;
  size_t m_storeSize = 0;
  size_t m_storeUsed = 0;
  size_t m_used = 0;
  uint64_t m_misses = 0;
};
