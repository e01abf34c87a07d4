#include "game/text/glyph_cache.h"

// The store is left unwritten: every glyph writes all its bytes, and the pages never used by a
// run's characters then take no memory.
CGlyphCache::CGlyphCache(size_t slots, size_t storeBytes)
    : m_slots(slots < 16 ? 16 : slots),
      m_store(std::make_unique_for_overwrite<uint8_t[]>(storeBytes)),
      m_storeSize(storeBytes) {}

uint64_t CGlyphCache::Pack(const GlyphKey& k) {
  // face < 2^15, cell height < 2^16, code < 2^30 (Unicode needs 21 bits): one 64-bit key.
  return (static_cast<uint64_t>(k.face & 0x7FFF) << 48) | (static_cast<uint64_t>(k.cellHeight & 0xFFFF) << 32) |
         (static_cast<uint64_t>(k.bold) << 31) | (static_cast<uint64_t>(k.verticalForm) << 30) | (k.code & 0x3FFFFFFF);
}

size_t CGlyphCache::Index(uint64_t key) const {
  uint64_t h = key * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h >> 20) % m_slots.size();
}

const CachedGlyph* CGlyphCache::Find(const GlyphKey& k) const {
  uint64_t key = Pack(k);
  for (size_t i = Index(key), n = 0; n < m_slots.size(); ++n, i = (i + 1) % m_slots.size()) {
    const Slot& s = m_slots[i];
    if (!s.used) return nullptr;
    if (s.key == key) return &s.glyph;
  }
  return nullptr;
}

CachedGlyph* CGlyphCache::Insert(const GlyphKey& k, int width, int height, int left, int top) {
  ++m_misses;
  size_t bytes = static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0);
  if (bytes > m_storeSize) return nullptr;
  // Half-full table or full store: start again rather than grow.
  if (m_used * 2 >= m_slots.size() || m_storeUsed + bytes > m_storeSize) Clear();
  uint64_t key = Pack(k);
  size_t i = Index(key);
  while (m_slots[i].used && m_slots[i].key != key) i = (i + 1) % m_slots.size();
  Slot& s = m_slots[i];
  if (!s.used) ++m_used;
  s.used = true;
  s.key = key;
  s.glyph = CachedGlyph{m_store.get() + m_storeUsed, width, height, left, top};
  m_storeUsed += bytes;
  return &s.glyph;
}

void CGlyphCache::Clear() {
  for (Slot& s : m_slots) s.used = false;
  m_used = 0;
  m_storeUsed = 0;
}
