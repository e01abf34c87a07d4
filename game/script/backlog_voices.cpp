/*
 * Stores voice names in a ring of page slots: Record writes into the slot at the write position,
 * and NextPage advances it over the oldest page.
 */
#include "game/script/backlog_voices.h"

#include <cstring>

#include "game/script/sound/sound_records.h"

void CBacklogVoices::Clear() {
  m_slots = {};
  m_count = m_write = 0;
}

void CBacklogVoices::Record(int channel, std::string_view name) {
  const int i = channel - kFirstChannel;
  if (i < 0 || i >= kVoices) return;
  auto& field = m_slots[static_cast<size_t>(m_write)][static_cast<size_t>(i)];
  const std::string fitted = sound_records::FitName(name);  // 31 bytes at most, whole characters
  // Zeroing first removes the tail of a longer earlier name.
  field.fill('\0');
  std::memcpy(field.data(), fitted.data(), fitted.size());
}

void CBacklogVoices::NextPage() {
  // The count stops at 99 while the position wraps from 99 to 0.
  m_count = m_count < kMaxCount ? m_count + 1 : kMaxCount;
  m_write = (m_write + 1) % kSlots;
  m_slots[static_cast<size_t>(m_write)] = {};
}

std::string CBacklogVoices::Name(int slot, int channel) const {
  const int i = channel - kFirstChannel;
  if (slot < 0 || slot >= kSlots || i < 0 || i >= kVoices) return {};
  const auto& field = m_slots[static_cast<size_t>(slot)][static_cast<size_t>(i)];
  return std::string(field.data(), strnlen(field.data(), field.size()));
}
