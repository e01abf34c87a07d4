/*
 * Keeps two arrays that are inverses of each other, object to place and place to object. Changes
 * are made to the first, and the second is then rebuilt from it, so every change must end in
 * RebuildList.
 */
#include "game/script/images/draw_order.h"

void CDrawOrder::Reset(int count) {
  if (count < 0) count = 0;
  m_orderOf.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) m_orderOf[static_cast<size_t>(i)] = i;
  RebuildList();
}

bool CDrawOrder::SetOrder(int object, int place) {
  const int n = count();
  if (object < 0 || object >= n || place < 0 || place >= n) return false;
  const int old = m_orderOf[static_cast<size_t>(object)];
  if (old == place) return true;
  // Swapping keeps the places a permutation: with orders 0, 1, 2, moving object 0 to place 2 gives
  // 2, 1, 0.
  const int holder = m_list[static_cast<size_t>(place)];
  m_orderOf[static_cast<size_t>(holder)] = old;
  m_orderOf[static_cast<size_t>(object)] = place;
  RebuildList();
  return true;
}

bool CDrawOrder::Restore(const std::vector<int>& orders) {
  std::vector<int> seen(orders.size(), 0);
  for (int o : orders) {
    // In-range values without a repeat must fill every place. Saved orders 0, 2, 2 fail at the
    // second 2 and become 0, 1, 2.
    if (o < 0 || o >= static_cast<int>(orders.size()) || seen[static_cast<size_t>(o)]) {
      Reset(static_cast<int>(orders.size()));
      return false;
    }
    seen[static_cast<size_t>(o)] = 1;
  }
  m_orderOf = orders;
  RebuildList();
  return true;
}

void CDrawOrder::RebuildList() {
  m_list.assign(m_orderOf.size(), 0);
  for (size_t i = 0; i < m_orderOf.size(); ++i) m_list[static_cast<size_t>(m_orderOf[i])] = static_cast<int>(i);
}
