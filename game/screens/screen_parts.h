#pragma once
// What every system screen (title, save/load, config, backlog, the extras gallery) is given by
// the application: pictures, tables, the pointer, the dialog, the interface sounds, the screen's
// own fades, and its hold on the game underneath. Built once in CGameApp::MakeScreenParts; each
// screen keeps a copy. Unset members mean "there is none" (a test may leave most of them out).
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/graphics/direct_draw_surface.h"

class CGameTask;
class CYesNoManager;

struct ScreenParts {
  // Pictures by name (the image archive), 1 on success; a missing one is logged by the loader.
  std::function<int(CDirectDrawSurface& surface, const std::string& name)> loadSurface = {};
  // A definition file of the system archive ("system4.lib"), unscrambled; empty when missing.
  std::function<std::string(const std::string& name)> readDefinition = {};
  // A table or script of the data archives by name (CSV tables); empty when missing.
  std::function<std::string(const std::string& name)> readData = {};
  std::function<CDirectDrawSurface&()> target = {};               // the back buffer
  std::function<std::pair<int, int>()> mouse = {};                // the pointer now, in picture coordinates
  CYesNoManager* yesNo = nullptr;                                 // the confirmation dialogs
  std::function<void(std::string_view line)> trace = {};          // the screen's own trace word
  std::function<void(std::string_view nameSjis)> playSound = {};  // "ok.ogg", "change.ogg": the interface sounds
  // A cross-fade of the screen from old to next over ms, calling done at its end; false when
  // there is none (the screen then shows at once). Should another screen's fade take its place
  // first, replaced is called instead (the pictures are shown no more) and done never comes.
  std::function<bool(const CDirectDrawSurface& old, const CDirectDrawSurface& next, int ms, std::function<void()> done,
                     std::function<void()> replaced)>
      crossFade = {};
  std::function<void()> cancelFade = {};  // ends the running fade without its done
  std::function<int(CDirectDrawSurface& surface, int width, int height)> createSurface = {};  // 1 on success
  std::function<void(CDirectDrawSurface& into)> drawGame = {};  // the game screen as it is, for the way back

  // The game underneath. gameMain is the owner a screen compares with to know it is over the
  // game (null in tests without one).
  CGameTask* gameMain = nullptr;
  // The message-window layer and the system buttons leave the screen; the game main shows them
  // again when it runs again.
  std::function<void()> suspendGameLayers = {};
  // The end callback of a screen opened over the game: the game main starts again.
  std::function<void()> resumeGame = {};
  // The weather particles held (false) while a screen is open, and let go (true).
  std::function<void(bool running)> setWeatherRunning = {};
  // The title-return question asked from a screen over the game (dialog kind 2, or 3 with
  // the choice save); completeTitleReturn, at the screen's update, completes a pending one:
  // true when the game has returned to the title (the screen's update ends there).
  std::function<void()> askTitleReturn = {};
  std::function<bool()> completeTitleReturn = {};
};
