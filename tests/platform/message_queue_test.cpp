/*
 * Pins down how the queue merges and purges waiting messages. Each test pushes a hand-made
 * sequence, then pops it to see what survived and in which order. Push folds mouse moves and key
 * repeats, while Remove takes out whole kinds and can spare the first message of one kind.
 */
#include "platform/message_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<UINT> Drain(CMessageQueue& q) {
  std::vector<UINT> kinds;
  PlatformMessage m;
  while (q.Pop(m)) kinds.push_back(m.message);
  return kinds;
}

}  // namespace

TEST(MessageQueue, PurgeKeepsTheReleaseOfTheClickBeingHandled) {
  CMessageQueue q;
  // Handling a left press: the queue holds its own release, a typed-ahead key and a second click.
  q.Push({WM_KEYDOWN, VK_RETURN, 1});
  q.Push({WM_LBUTTONUP, 0, MakePointParam(5, 5)});
  q.Push({WM_RBUTTONUP, 0, 0});
  q.Push({WM_LBUTTONDOWN, MK_LBUTTON, 0});
  q.Push({WM_LBUTTONUP, 0, 0});
  // The key, the right release and the second left release go. The first left release is spared,
  // and the second press is not in the list.
  EXPECT_EQ(q.Remove({WM_KEYDOWN, WM_LBUTTONUP, WM_RBUTTONUP}, WM_LBUTTONUP), 3u);
  EXPECT_EQ(Drain(q), (std::vector<UINT>{WM_LBUTTONUP, WM_LBUTTONDOWN}));

  q.Push({WM_KEYDOWN, VK_RETURN, 1});
  q.Push({WM_LBUTTONUP, 0, 0});
  q.Push({WM_MOUSEMOVE, 0, 0});
  EXPECT_EQ(q.Remove({WM_KEYDOWN, WM_LBUTTONUP, WM_RBUTTONUP}), 2u);
  EXPECT_EQ(Drain(q), (std::vector<UINT>{WM_MOUSEMOVE}));
}

TEST(MessageQueue, FoldsMovesAndAutoRepeat) {
  CMessageQueue q;
  q.Push({WM_MOUSEMOVE, 0, MakePointParam(1, 1)});
  q.Push({WM_MOUSEMOVE, 0, MakePointParam(2, 2)});
  q.Push({WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(2, 2)});
  q.Push({WM_MOUSEMOVE, MK_LBUTTON, MakePointParam(3, 3)});
  q.Push({WM_MOUSEMOVE, MK_LBUTTON, MakePointParam(-4, 9)});
  // Moves fold only with a neighbouring move: the press between the pairs keeps (2, 2) and (-4, 9)
  // apart.
  ASSERT_EQ(q.size(), 3u);
  PlatformMessage m;
  q.Pop(m);
  EXPECT_EQ(PointParamX(m.lParam), 2);
  q.Pop(m);
  q.Pop(m);
  EXPECT_EQ(PointParamX(m.lParam), -4);
  EXPECT_EQ(PointParamY(m.lParam), 9);

  // A first press is never folded; repeats of a waiting press add to its count.
  q.Push({WM_KEYDOWN, VK_SPACE, 1});
  q.Push({WM_KEYDOWN, VK_SPACE, 1});
  q.Push({WM_KEYDOWN, VK_SPACE, 1 | kKeyRepeatBit});
  q.Push({WM_KEYDOWN, VK_SPACE, 1 | kKeyRepeatBit});
  q.Push({WM_KEYDOWN, VK_RETURN, 1 | kKeyRepeatBit});
  ASSERT_EQ(q.size(), 3u);
  q.Pop(m);
  EXPECT_EQ(m.lParam, 1);
  q.Pop(m);
  // The second press counts 1 and takes in two repeats, which makes 3 in the low word.
  EXPECT_EQ(m.lParam & 0xFFFF, 3);
  q.Pop(m);
  EXPECT_EQ(m.wParam, WPARAM(VK_RETURN));
}
