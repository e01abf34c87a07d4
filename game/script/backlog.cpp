/*
 * Keeps message pages and their voice names in a ring of slots. Record fills the voice fields of
 * the slot at the write position; AddPage later copies the window into that same slot and moves
 * on, which ties the voices to their page. Readers get from page number to slot through
 * SlotOfPage.
 */
#include "game/script/backlog.h"

#include <algorithm>
#include <cstring>

#include "game/script/message/message_layout.h"
#include "game/script/sound/sound_records.h"

CBacklog::CBacklog() {
  m_empty.Reset();
  Clear();
}

void CBacklog::Clear() {
  for (std::unique_ptr<MessageWindow>& page : m_pages) page.reset();
  m_voices = {};
  m_count = m_write = 0;
}

void CBacklog::AddPage(const MessageWindow& window) {
  std::unique_ptr<MessageWindow>& stored = m_pages[static_cast<size_t>(m_write)];
  if (!stored) stored = std::make_unique<MessageWindow>();
  MessageWindow& page = *stored;
  page = window;
  page.count = std::clamp(page.count, 0, MessageWindow::kMaxCells);
  page.settings.alignment = WindowSettings::kLeft;
  page.settings.vertical = 0;
  page.vertical = 0;
  page.posX = page.posY = 0;
  for (int i = 0; i < page.count; ++i) page.cells[i].size = kPageTextSize;
  message_layout::Layout(page);
  // Stops at 99 of the 100 slots, as the one at the write position is collecting voices and is not
  // a readable page.
  m_count = m_count < kMaxCount ? m_count + 1 : kMaxCount;
  m_write = (m_write + 1) % kSlots;
  m_voices[static_cast<size_t>(m_write)] = {};
}

// Below 99 pages, page i is in slot i. From then on the oldest sits just past the write position:
// with that at 0, page 0 is slot 1 and page 98 slot 99.
int CBacklog::SlotOfPage(int page) const {
  if (m_count < kMaxCount) return ((page % kSlots) + kSlots) % kSlots;
  return (((m_write + 1 + page) % kSlots) + kSlots) % kSlots;
}

void CBacklog::Record(int channel, std::string_view name) {
  const int i = channel - kFirstChannel;
  if (i < 0 || i >= kVoices) return;
  auto& field = m_voices[static_cast<size_t>(m_write)][static_cast<size_t>(i)];
  const std::string fitted = sound_records::FitName(name);  // 31 bytes at most, whole characters
  // Wipes the tail of a longer earlier name and leaves a closing zero.
  field.fill('\0');
  std::memcpy(field.data(), fitted.data(), fitted.size());
}

std::string CBacklog::Name(int slot, int channel) const {
  const int i = channel - kFirstChannel;
  if (slot < 0 || slot >= kSlots || i < 0 || i >= kVoices) return {};
  const auto& field = m_voices[static_cast<size_t>(slot)][static_cast<size_t>(i)];
  return std::string(field.data(), strnlen(field.data(), field.size()));
}

std::array<std::string, CBacklog::kVoices> CBacklog::VoiceNames(int slot) const {
  std::array<std::string, kVoices> names;
  for (int i = 0; i < kVoices; ++i) names[static_cast<size_t>(i)] = Name(slot, kFirstChannel + i);
  return names;
}

bool CBacklog::AnyVoice(const Names& names) {
  for (const auto& field : names)
    if (field[0] != '\0') return true;
  return false;
}
