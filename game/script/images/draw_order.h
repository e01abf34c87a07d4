#pragma once
// The drawing order of the image objects: each object has a place (0 is drawn first, under
// everything), the places are always a permutation of 0 .. count−1, and the drawing list
// maps a place back to its object.
#include <cstddef>
#include <vector>

class CDrawOrder {
 public:
  // count objects, object i at place i.
  void Reset(int count);
  int count() const { return static_cast<int>(m_orderOf.size()); }
  int OrderOf(int object) const { return m_orderOf[static_cast<size_t>(object)]; }
  int ObjectAt(int place) const { return m_list[static_cast<size_t>(place)]; }
  const std::vector<int>& list() const { return m_list; }
  const std::vector<int>& orders() const { return m_orderOf; }

  // Gives object the place: the object holding it takes the object's old place. False (and
  // nothing changed) for an object or place outside 0 .. count−1.
  bool SetOrder(int object, int place);
  // Takes saved places; false (and the identity order kept) unless they form a permutation.
  bool Restore(const std::vector<int>& orders);

 private:
  void RebuildList();
  std::vector<int> m_orderOf;  // object -> place
  std::vector<int> m_list;     // place -> object
};
