#pragma once
// The one cross-fade every system screen fades through. A fade started while another screen's
// still runs takes the cross-fade over: the first screen's done never comes, and its pictures
// are shown no more, so they are freed at once (its `replaced`) rather than kept until that
// screen closes. A screen restarting its own fade keeps them: the new run may draw from them.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class CSharedFade {
 public:
  // owner starts a fade; running: a fade still runs. replaced is what to free should another
  // owner's fade take this one's place.
  void Take(std::string_view owner, bool running, std::function<void()> replaced) {
    if (running && owner != m_owner && m_replaced) std::exchange(m_replaced, {})();
    m_owner = owner;
    m_replaced = std::move(replaced);
  }
  // The fade ended or was cancelled: nothing is left to free.
  void Clear() {
    m_owner.clear();
    m_replaced = nullptr;
  }

 private:
  std::string m_owner;
  std::function<void()> m_replaced;
};
