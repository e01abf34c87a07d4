#pragma once
// The selection commands (SltAdd, SltDel, SltRun and the picture-region SltMask* commands),
// the per-frame handling of a choice list or region choice on screen, and their drawing over
// the message windows.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/graphics/dib.h"
#include "engine/graphics/direct_draw_surface.h"
#include "game/screens/key_focus.h"
#include "game/script/choices/choice_pointer.h"
#include "game/script/choices/choice_state.h"
#include "game/script/command_families.h"

class CMessageWindows;
class CMessageText;
class CReadTextRecord;

struct CChoiceHost {
  CMessageWindows* windows = nullptr;
  CMessageText* text = nullptr;
  // Pictures by name from the image archive (0 on success, as the resource manager gives).
  std::function<int(std::string_view name, CDirectDrawSurface& surface)> loadSurface;
  std::function<int(std::string_view name, CDIB& image)> loadImage;
  CDirectDrawSurface* target = nullptr;  // the back buffer
  const ChoicePointer* pointer = nullptr;
  std::function<void(int x, int y)> warpPointer;                               // game-screen coordinates
  std::function<void()> saveLastChoice;                                        // "save_sel.sav"
  std::function<void(std::string_view word, std::string_view details)> event;  // the run trace
  std::function<bool()> dialogOpen;  // a confirmation dialog is open: nothing is under the pointer
};

class CChoiceCommands final : public IChoiceCommands {
 public:
  static constexpr int kPlateWidth = 576, kPlateHeight = 40, kPlateX = 112, kPlateY = 104, kPlatePitch = 56;
  static constexpr int kWarpX = 400, kWarpY = 124;
  static constexpr int kBarWidth = 375, kBarOpacity = 128, kRowGap = 14, kBarDrop = 13;
  static constexpr int kSpecialTextSize = 26;
  static constexpr CommandArgumentCount kArgumentCounts[] = {
      {"SltAdd", 3, 4},         {"SltDel", 0, 1},     {"SltRun", 0, 1},     {"SltMaskHitSet", 1, 1},
      {"SltMaskOverSet", 2, 2}, {"SltMaskAdd", 5, 6}, {"SltMaskDel", 0, 1}, {"SltMaskRun", 0, 0}};

  explicit CChoiceCommands(CChoiceHost host) : m_host(std::move(host)) {}

  int Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) override;
  void UpdateChoices(CScriptInterpreter& interpreter, int input) override;
  void ShowChoiceText() override;
  void AnswerItself(CScriptInterpreter& interpreter, int preferredSlot) override;
  // The game main's pointer and keys (it is made after the families).
  void SetPointer(const ChoicePointer* pointer) { m_host.pointer = pointer; }

  // A new game: the slots, the regions and their pictures cleared, "choice.bmp" loaded.
  void StartGame();
  void EndGame();
  // After a load: the mask and the over-pictures again from their names.
  void ReloadPictures();
  // Drawn over the message windows each frame while a choice is on screen.
  void Draw(const CScriptInterpreter& interpreter);
  // What the last Draw drew over the windows: the next frame restores it first, so the text's
  // edges and the highlight bar are not blended over themselves again.
  Rect drawnArea() const { return m_drawn; }

  // The slot under a game-screen point (-1: none), for the layout in use.
  int SlotAt(int x, int y) const;
  // The region whose colour key the mask shows at the point (-1: none, or outside the mask).
  int RegionAt(int x, int y) const;
  // The row of the highlight bar: the used slots before the given one.
  int RowOf(int slot) const;
  // The keys lead: the highlight (or the region) was reached with the arrows since the pointer
  // last moved, and shows the focus frame.
  bool keyboard() const { return m_keyboard || m_regionFocus.keyboard(); }
  // The region the arrows have reached, -1 while the pointer leads.
  int focusedRegion() const { return m_regionFocus.item(); }

  ChoiceList& list() { return m_list; }
  ChoiceLayout& layout() { return m_layout; }
  MaskRegions& regions() { return m_regions; }

 private:
  int Add(CScriptInterpreter& in, const CScriptCommand& c);
  int Run(CScriptInterpreter& in, const CScriptCommand& c);
  int MaskAdd(CScriptInterpreter& in, const CScriptCommand& c);
  // slot/region argument i within 0..count-1, or -1 with an error-log line.
  int Index(CScriptInterpreter& in, const CScriptCommand& c, int count, const char* what);
  void Take(CScriptInterpreter& in, int slot);
  void MoveHighlight(int steps);
  // The arrows over the regions with a target, in their order; the frame goes round the
  // focused region's colour in the mask.
  void StepRegion(int steps, int pointerRegion);
  void ClearChoiceWindow();
  void Event(std::string_view word, const std::string& details) const;

  CChoiceHost m_host;
  ChoiceList m_list;
  ChoiceLayout m_layout;
  MaskRegions m_regions;
  std::array<CDirectDrawSurface, MaskRegions::kRegions> m_overPictures;
  CDIB m_mask;
  CDirectDrawSurface m_plates;  // "choice.bmp"
  Rect m_drawn;
  bool m_resumeSkip = false;
  bool m_keyboard = false;  // the arrows moved the highlight
  CKeyFocus m_regionFocus;
  FocusRect m_regionFrame;  // the focused region's extent in the mask
};
