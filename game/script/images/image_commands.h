#pragma once
// The image commands of the script (ImageCreate … ImagePartsDel): they create, load, place,
// process and animate the objects of the scene. What they need of the interpreter comes
// through IImageCommandHost, so they run the same from the interpreter and from tests.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "game/script/images/image_scene.h"
#include "game/script/images/picture_tables.h"

class IImageCommandHost {
 public:
  virtual ~IImageCommandHost() = default;
  virtual int EvalNumber(std::string_view argument) = 0;
  // Skip mode or the immediate-effects setting: animations take their end state at once.
  virtual bool Immediate() = 0;
  virtual void SetTimeWait(uint32_t milliseconds) = 0;
  virtual void ErrorLog(std::string_view line) = 0;
  // The scene changed outside an animation and should be composed again.
  virtual void Recompose() {}
};

class CImageCommands {
 public:
  // Result of a move command naming an object that does not exist.
  static constexpr int kNoSuchObject = 7;

  // markSeen(i): the picture of row i of the event-picture table was loaded.
  CImageCommands(CImageScene& scene, const CAbbreviationTable& abbreviations, const CEventPictureTable& events,
                 std::function<void(int row)> markSeen);

  // True when name is one of the image commands (compared without regard to case).
  static bool Handles(std::string_view name);
  // Runs one command; args are its arguments (missing ones empty). Returns the result code.
  int Run(IImageCommandHost& host, std::string_view name, std::span<const std::string> args);

  // A wait of frames at 30 frames per second, as the time wait counts it.
  static uint32_t FramesToMilliseconds(int frames);

 private:
  struct Call;
  int Create(Call& c);
  int Init(Call& c);
  int Load(Call& c, std::string_view file, int placementArg);
  int ShortName(Call& c);
  int Position(Call& c);
  int LoadEye(Call& c);
  int Rgba(Call& c);
  int Flag(Call& c, int ImageAttributes::*field);
  int Move(Call& c);
  int MoveRate(Call& c);
  int Fade(Call& c);
  int Shake(Call& c, int sine);
  int Order(Call& c);
  int Parts(Call& c, int add);

  void Place(Call& c, int object, int firstArg);
  void SetOrder(Call& c, int object, std::string_view argument);
  int WaitResult(Call& c, std::string_view waitArg, int frames);

  CImageScene& m_scene;
  const CAbbreviationTable& m_abbreviations;
  const CEventPictureTable& m_events;
  std::function<void(int)> m_markSeen;
};
