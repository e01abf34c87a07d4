#pragma once
// The effect commands: Update (the screen transitions), RkoScope (the letterbox bars), the
// weather commands (Easy*) and the zoom windows (Zoom*), with the state a game keeps for them
// and their drawing: the bars right after the lowest object of the scene, the zoom windows
// just under the message windows.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/graphics/grey_map.h"
#include "game/script/command_families.h"
#include "game/script/effects/effect_state.h"

class CDirectDrawManager;
class CImageScene;
struct CTransitions;
struct CWeather;

struct CEffectHost {
  CImageScene* scene = nullptr;
  CDirectDrawSurface* screen = nullptr;  // the back buffer
  CDirectDrawManager* surfaces = nullptr;
  CTransitions* transitions = nullptr;
  CWeather* weather = nullptr;  // may be null: the weather commands only keep their values
  std::function<int(std::string_view name, CGreyMap& map)> loadGreyMap;                // 0 on success
  std::function<int(std::string_view name, CDirectDrawSurface& surface)> loadSurface;  // 0 on success
  // The game main leaves the task list while a transition runs, and comes back at its end.
  std::function<void()> suspendGame;
  std::function<void()> resumeGame;
  std::function<uint32_t()> random;  // the noise transition's seed
};

class CEffectCommands final : public IEffectCommands {
 public:
  static constexpr int kDefaultZooms = 5;
  static constexpr int kMaxZooms = 100;
  static constexpr int kMaxLeafSlots = 5;
  static constexpr uint32_t kGameStartFadeMs = 1000;

  // Update's transitions, and whether the third argument names their picture.
  struct TransitionName {
    const char* name;
    bool picture;
  };
  static constexpr TransitionName kTransitionNames[] = {{"Cross", false},     {"MaskCross", true}, {"MaskCrossR", true},
                                                        {"Waip", false},      {"Circle", false},   {"Blind", false},
                                                        {"Water", false},     {"NoiseC", false},   {"ImageCross", true},
                                                        {"ImageBlind", true}, {"Pattern", true}};
  struct StandardLeaf {
    const char* file;
    int width, height, count, delay;
  };
  // EasyLeaf's three leaves (slots 0 to 2) and EasySnow's flakes (UTF-8 names).
  static constexpr StandardLeaf kStandardLeaves[3] = {
      {"chaha00.bmp", 80, 64, 6, 4}, {"chaha01.bmp", 80, 80, 8, 5}, {"chaha02.bmp", 112, 48, 8, 6}};
  static constexpr const char* kFlakeFiles[3] = {"雪.bmp", "雪2.bmp", "雪3.bmp"};
  static constexpr CommandArgumentCount kArgumentCounts[] = {
      {"Update", 2, 6},      {"RkoScope", 1, 2}, {"EasyLeafSet", 6, 6}, {"ZoomCreate", 1, 1}, {"ZoomInit", 1, 1},
      {"ZoomVisible", 2, 2}, {"ZoomDst", 5, 5},  {"ZoomSrc", 5, 5},     {"ZoomMove", 5, 8},   {"ZoomFade", 3, 4}};

  explicit CEffectCommands(CEffectHost host);
  ~CEffectCommands() override;

  int Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) override;

  // A new game: five zooms, the weather defaults and every effect stopped. The game's first
  // frame is then faded in from the screen as it was by StartGameFade.
  void StartGame();
  void StartGameFade();
  // The game ended: the effects stopped and their pictures freed.
  void EndGame();
  // After a load: the saved zooms (at most 100), and the weather that was on started again,
  // spread over the screen.
  void RestoreZooms(std::vector<ZoomWindow> zooms);
  void RestartWeather();

  // The letterbox bars at the top and bottom of the frame (where the screen lies on the target;
  // the scene's hook after its lowest object).
  void DrawLetterbox(CDirectDrawSurface& target, const Rect& frame);
  // Once a frame, under the message windows: the zoom windows drawn and stepped, the
  // letterbox ramp stepped.
  void DrawZooms();

  WeatherParameters& weather() { return m_weather; }
  std::array<LeafSlot, kMaxLeafSlots>& leafSlots() { return m_leafSlots; }
  std::vector<ZoomWindow>& zooms() { return m_zooms; }
  Letterbox& letterbox() { return m_letterbox; }

 private:
  int Update(CScriptInterpreter& in, const CScriptCommand& c);
  int Weather(CScriptInterpreter& in, const CScriptCommand& c);
  int Zoom(CScriptInterpreter& in, const CScriptCommand& c);
  void CreateZooms(int count);
  // The old picture from the screen, the new one composed from the scene.
  bool TakePictures();
  void ShowNewAtOnce();
  // The pictures (old, new, work, pattern, mask) serve one change of the screen: freed once no
  // transition runs any more (three frame-sized pictures through the whole game otherwise),
  // and made again by the next change.
  void ReleasePictures();
  void ReleasePicturesWhenIdle();
  // The end of a change: the pictures freed, then the game main resumed.
  std::function<void()> ResumeAfterChange();
  void Suspend();
  void StartRain(bool scattered);
  void StartSnow(bool scattered);
  void StartLeaves(bool scattered);

  CEffectHost m_host;
  WeatherParameters m_weather;
  std::array<LeafSlot, kMaxLeafSlots> m_leafSlots;
  std::vector<ZoomWindow> m_zooms;
  std::vector<std::unique_ptr<CDirectDrawSurface>> m_zoomSurfaces;
  Letterbox m_letterbox;
  CDirectDrawSurface m_old, m_new, m_work, m_pattern;
  CGreyMap m_mask;
  std::array<CDirectDrawSurface, 3> m_flakes;
  std::array<CDirectDrawSurface, kMaxLeafSlots> m_leaves;
};
