#pragma once
// The system commands' family: the end of a game (`TitleReturn`) goes through the game main's
// end, back to the screen the game came from; `TarotAdd`, `TarotDel` and `TarotRun` keep the
// six tarot slots and open the tarot screen; `SaveRun` opens the save screen over the game;
// skip mode sets the frame pacer.
#include <array>
#include <functional>
#include <string>

#include "game/script/command_families.h"

// One of the game's six tarot entries: a card number (above 0: obtained), its large picture
// and where the script goes when it is chosen.
struct TarotEntry {
  int number = 0;
  std::string picture;
  std::string file;
  std::string label;
};
using TarotEntries = std::array<TarotEntry, 6>;

class CGameSystemCommands final : public ISystemCommands {
 public:
  // endGame: the game main's EndGame (the read-text record, the screen of origin, option.dat).
  explicit CGameSystemCommands(std::function<void()> endGame) : m_endGame(std::move(endGame)) {}

  int Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) override;
  void EndGame(CScriptInterpreter& interpreter) override;
  void SkipModeChanged(int on) override;
  void SetSystemIcons(int visible) override;
  void RefreshCaption(CScriptInterpreter& interpreter) override;

  // The tarot screen: shows the entries and calls chosen(entry index) once a card is taken;
  // false when it cannot open. Without one, TarotRun says so and the script goes on.
  using TarotScreen = std::function<bool(const TarotEntries&, std::function<void(int entry)> chosen)>;
  void SetTarotScreen(TarotScreen open) { m_openTarot = std::move(open); }
  // The save screen over the game, its end resuming the game; false when it cannot open (a
  // movie that does not loop is playing). Without one, SaveRun says so and the script goes on.
  void SetSaveScreen(std::function<bool()> open) { m_openSaveScreen = std::move(open); }
  // The frame pacer's rate: 0 (unthrottled) in skip mode, 30 otherwise.
  void SetFrameRateHook(std::function<void(int fps)> hook) { m_setFrameRate = std::move(hook); }
  // The system buttons' icons and caption, once they exist.
  void SetIconsHook(std::function<void(int visible)> hook) { m_setIcons = std::move(hook); }
  void SetCaptionHook(std::function<void(const std::string& sjis)> hook) { m_setCaption = std::move(hook); }
  // What the game main does around the tarot and save screens: leaves the task list while it shows and
  // comes back (with the chosen card's jump taken) when it ends.
  void SetGameMainHooks(std::function<void()> leave, std::function<void()> resume) {
    m_leaveGame = std::move(leave);
    m_resumeGame = std::move(resume);
  }

  // A new game starts with six empty slots.
  void ClearTarot() { m_tarot = {}; }
  const TarotEntries& tarot() const { return m_tarot; }

 private:
  int TarotAdd(CScriptInterpreter& interpreter, const CScriptCommand& command);
  int TarotRun(CScriptInterpreter& interpreter);
  int SaveRun(CScriptInterpreter& interpreter);

  std::function<void()> m_endGame;
  TarotScreen m_openTarot;
  std::function<bool()> m_openSaveScreen;
  std::function<void(int)> m_setFrameRate;
  std::function<void(int)> m_setIcons;
  std::function<void(const std::string&)> m_setCaption;
  std::function<void()> m_leaveGame, m_resumeGame;
  TarotEntries m_tarot;
};
