#pragma once
// The system buttons shown with the message window (auto, skip, backlog, save, load …), read
// from "system1.lib": image lines, then entries of a head line and five state lines. Each entry
// names an input action, which a click performs. CSystemButtonManager draws them over the game
// with hover fades, finds the entry under the pointer and turns clicks into actions.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/game_task.h"

struct SystemButtonState {
  int x = 0, y = 0, sourceX = 0, sourceY = 0, width = 0, height = 0, image = 0;
};

struct SystemButton {
  enum State : int { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3, kCaption = 4 };
  int enabled = 0;
  int draggable = 0;
  std::array<SystemButtonState, 5> states{};
  std::string name;  // the input action's name (Shift-JIS), at most 259 bytes
  int parent = -1;   // -1: an absolute entry, a group of its own
  int visible = 1;
  int fade = 0;
};

struct SystemButtonDefinition {
  enum Missing : int { kNothingMissing = 0, kImagesEnd = 1, kEntriesEnd = 2 };
  std::vector<std::string> images;  // per image line; empty for none
  std::vector<SystemButton> entries;
  // Where each came from, for reports: the file's line (from 1) of each image line and of each
  // entry's head line (its five state lines follow it).
  std::vector<int> imageLines;
  std::vector<int> entryLines;
  int missing = kNothingMissing;  // the end marker the file lacks
};

// Reads the (unscrambled) text of "system1.lib"; false when an end marker is missing (out then
// keeps what came before it, for reports; the game loads nothing).
bool ParseSystemButtons(std::string_view text, SystemButtonDefinition& out);

class CSystemButtonManager final : public CGameTask {
 public:
  static constexpr uint32_t kPriority = 0xA0000000;
  static constexpr int kMaxGroups = 10;
  static constexpr int kHiddenEntry = 10;   // neither drawn nor hit, nor are its children
  static constexpr int kUndrawnEntry = 20;  // hit, not drawn

  struct Parts {
    std::function<int(CDirectDrawSurface& surface, const std::string& name)> loadSurface = {};
    std::function<std::pair<int, int>()> mouse = {};                  // the pointer now
    std::function<bool()> dialogOpen = {};                            // a yes/no dialog is running
    std::function<void(const std::string& actionSjis)> perform = {};  // the action of a clicked entry
    // What the game says about itself each frame.
    std::function<bool()> shown = {};  // the game screen is up with its windows and icons
    std::function<bool()> novelMode = {}, choiceActive = {}, unreadText = {}, backlogEmpty = {};
  };

  CSystemButtonManager(ITaskHost& host, Parts parts);

  // 1, or 0 when the text ends before an end marker (the manager is then left empty).
  int Load(std::string_view text);
  // Draws on target from now on, entering the task list above the message windows.
  void Attach(CDirectDrawSurface* target);
  void Detach();

  // The group-th absolute entry's visible flag; 0 when there is no such group.
  int SetGroupVisible(int group, int visible);
  int IsGroupVisible(int group) const;
  // The topmost entry under the point, or -1; -1 under the pointer while a dialog runs.
  int EntryAt(int x, int y) const;
  int ButtonUnderCursor() const;

  void SetAutoIndicator(int on) { m_autoOn = on; }
  void SetSkipIndicator(int on) { m_skipOn = on; }
  const std::vector<SystemButton>& entries() const { return m_entries; }
  int groupCount() const { return static_cast<int>(m_groups.size()); }
  // The caption the game shows (scene name and date).
  void SetCaption(std::string caption) { m_caption = std::move(caption); }
  const std::string& caption() const { return m_caption; }
  // What the last frame drew on the target (empty while the buttons are not shown): the game
  // screen restores it before they are drawn again, so they are not blended over themselves.
  Rect drawnArea() const { return m_drawn; }

  LRESULT OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  enum Mouse : int { kIdle = 0, kHeld = 1, kReleased = 2, kJustPressed = 3 };
  bool Visible(int i) const;
  bool Excluded(int i) const;  // entry 10 and its children
  std::pair<int, int> Position(int i, int state) const;
  int StateOf(int i, int under) const;
  void DrawState(CDirectDrawSurface& target, int i, int state, std::pair<int, int> at);
  void Update();
  void Draw();

  Parts m_parts;
  std::vector<SystemButton> m_entries;
  std::vector<std::unique_ptr<CDirectDrawSurface>> m_images;
  std::vector<int> m_groups;  // the absolute entries, at most kMaxGroups
  CDirectDrawSurface* m_target = nullptr;
  int m_pressed = -1;
  int m_mouse = kIdle;
  int m_lastX = 0, m_lastY = 0;
  std::string m_pending;
  int m_autoOn = 0, m_skipOn = 0;
  std::string m_caption;
  Rect m_drawn;
};
