#pragma once
// The three message windows and the choice window record, with everything drawn around their
// text: frames, the name plate, the click-wait icon and the face picture. The window commands
// of the script act here; CDrawMessage draws it all once a frame.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/script/message/message_draw_list.h"
#include "game/script/message/message_layer.h"
#include "game/script/message/message_pictures.h"
#include "game/script/message/message_tables.h"
#include "game/script/message/message_text.h"
#include "game/script/message/name_plate.h"
#include "game/script/message/window_record.h"

// What the window commands need from the interpreter.
struct WindowCommandContext {
  std::function<int(std::string_view)> evalNumber;                     // a variable name or a number
  std::function<bool(std::string_view, int&)> numericVariable;         // false: no such numeric variable
  std::function<bool(std::string_view, std::string&)> stringVariable;  // false: no such string variable
  std::function<void(int visible)> setSystemIcons;
  bool immediate = false;  // skip mode or the immediate-effects setting
};

// What the drawing needs to know of the game's state this frame.
struct MessageFrameState {
  int waitingForClick = 0;
  int skipMode = 0;
  int windowsHidden = 0;  // hidden by the player
  int textSpeed = 7;      // option entry 13
};

class CMessageWindows {
 public:
  static constexpr int kWindowCount = 3;
  static constexpr int kScreenWidth = 800, kScreenHeight = 600;
  static constexpr int kPlateWidth = CNamePlate::kWidth, kPlateHeight = CNamePlate::kHeight;
  static constexpr int kIdleWidth = 16, kIdleHeight = 17;
  static constexpr int kIdleX = 636, kIdleY = 561;
  static constexpr int kFaceShift = 32;
  static constexpr int kNovelHomeX = 150, kNovelHomeY = 27;
  static constexpr size_t kFaceNameBytes = 259;

  CMessageWindows(CMessageText& text, IMessagePictures& pictures);

  // What the accessibility settings change in the drawing: the text of windows 0 to 2 drawn
  // kLargePercent as large (laid out again in lines of kLargeUnits), and an opaque black
  // backdrop under each shown window's frame. The windows' own records (saved, sent to the
  // backlog) keep the normal size.
  struct DisplayAids {
    bool largeText = false;
    bool backdrop = false;
  };
  static constexpr int kLargePercent = 125;
  static constexpr float kLargeUnits = 20;
  void SetDisplayAids(const DisplayAids& aids);
  const DisplayAids& displayAids() const { return m_aids; }
  // Window i as it is drawn: itself, or its larger-text view (laid out afresh by this call).
  MessageWindow& Shown(int i);

  // Every window emptied and reset, the layers made in the program's format, the frames and
  // tables of a new game taken (tables: the text of "name.csv" and "face.csv", empty if absent).
  void StartGame(int formatCode, std::string_view speakerCsv, std::string_view faceCsv);
  // The same tables taken again during a game (live reload): the face shown is looked up anew
  // and the next frame is drawn whole.
  void SetTables(std::string_view speakerCsv, std::string_view faceCsv);

  // One window command; the result code of the interpreter (0 go on, 5 settings changed).
  // A name that is not a window command returns -1.
  int Execute(std::string_view name, const std::vector<std::string>& args, const WindowCommandContext& context);

  // The road of text into the current window.
  bool HasCharacters() const { return Current().count > 0; }
  void AppendText(std::string_view text);
  // A text run: a speaker line sets the speaker and its plate, the rest is appended.
  void AppendRun(std::string_view run);
  void SetSpeaker(std::string_view name);
  void ApplyFontSettings();
  // Renders the current window's text into its layer; text read before is shown whole at once.
  void StartDisplay(int alreadyRead);
  // Renders window index (3: the choice window) into its layer with that window's settings.
  void RenderWindow(int index, int alreadyRead);
  void ShowAll() { m_text.CompleteDisplay(Current()); }
  bool DisplayComplete() const { return m_text.IsFullyShown(Current()) != 0; }
  // The page end, WinClear and a taken choice: the text goes to the backlog first.
  void ClearWindow(int index);
  void ClearCurrent() { ClearWindow(m_current); }

  // Draws windows 2, 1 and 0 onto the target; true when a reveal ended in this frame (the
  // auto-mode delay counts from there). touched grows by what was drawn.
  bool Draw(const PixelView& target, const MessageFrameState& frame, Rect* touched);
  // The same frame in three steps, for a caller that keeps the last frame's picture on the
  // screen. BeginFrame advances what this frame shows (the fades, the icon's blink) and returns
  // the part of the screen that differs from the last frame drawn (everything drawn, after
  // StartGame or ForgetDrawn). Paint draws all of this frame that falls inside area, onto a
  // target that holds the scene there. EndFrame starts the next cells of the reveals and lets
  // the frame fades fall; true when a reveal ended.
  Rect BeginFrame(const MessageFrameState& frame);
  void Paint(const PixelView& target, const Rect& area, Rect* touched);
  bool EndFrame(const MessageFrameState& frame);
  // Nothing of the windows is on the screen any more: the next frame counts all of it as changed.
  void ForgetDrawn() { m_drawn.clear(); }
  // This frame's drawing steps (after BeginFrame).
  const MessageDrawList& drawList() const { return m_list; }

  MessageWindow& Window(int i) { return *m_windows[static_cast<size_t>(i)]; }
  const MessageWindow& Window(int i) const { return *m_windows[static_cast<size_t>(i)]; }
  MessageWindow& Current() { return Window(m_current); }
  const MessageWindow& Current() const { return Window(m_current); }
  MessageWindow& ChoiceWindow() { return *m_windows[kWindowCount]; }
  CMessageLayer& Layer(int i) { return m_layers[static_cast<size_t>(i)]; }
  CNamePlate& NamePlate() { return m_namePlate; }
  // Counts the renderings of window i's text into its layer (a new page shown, a load).
  uint64_t layerVersion(int i) const { return m_layerVersion[static_cast<size_t>(i)]; }
  int current() const { return m_current; }
  int novelMode() const { return m_novel; }
  const std::string& faceName() const { return m_faceName; }
  bool FaceShown() const { return m_face != nullptr && !m_facePicture.empty(); }
  int idleFrame() const { return m_idlePhase; }
  const std::vector<message_tables::Speaker>& speakers() const { return m_speakers; }
  // When set, each frame's reveal is reported: "reveal W: STARTED/COUNT".
  std::function<void(std::string_view)> trace;
  // Set by the backlog: receives a window's text before the window is cleared.
  std::function<void(const MessageWindow&)> onBacklog;
  // Where the text of each window goes on the screen (the frame position, moved right for a face).
  int TextOriginX(int window) const;

  // Restoring a saved game: the state the windows are drawn from.
  void SetCurrent(int index);
  void SetNovelMode(int on) { m_novel = on ? 1 : 0; }
  void SetFace(std::string_view name);
  void RenderNamePlate(std::string_view name);
  // After the windows' records were read from a save: current window, novel mode and face,
  // each window's own frame again, every text rendered again (as unread), the name plate
  // drawn again from window 0's speaker.
  void RestoreAfterLoad(int current, int novel, std::string_view faceName);

 private:
  struct FrameChoice {
    PictureView picture;
    int x = 0, y = 0;
  };
  FrameChoice FrameOf(int window) const;
  void ApplySettingsOf(int window);
  // Adds window index's drawing steps of this frame to m_list.
  void ListWindow(int index, const MessageFrameState& frame);
  static void FadeFrom(const WindowCommandContext& context, const std::string& arg, WindowSettings& s);

  CMessageText& m_text;
  IMessagePictures& m_pictures;
  DisplayAids m_aids;
  std::array<std::unique_ptr<MessageWindow>, kWindowCount> m_large;  // the larger-text views
  CMessageLayer m_backdrop;                                          // opaque black, made when first needed
  int m_formatCode = 0;
  std::array<std::unique_ptr<MessageWindow>, kWindowCount + 1> m_windows;
  std::array<CMessageLayer, kWindowCount + 1> m_layers;
  CNamePlate m_namePlate;
  std::array<std::string, kWindowCount> m_frameFiles;  // each window's own frame (shown with a face)
  int m_current = 0;
  int m_novel = 0;
  std::vector<message_tables::Speaker> m_speakers;
  std::vector<message_tables::Face> m_faces;
  std::string m_faceName;
  const message_tables::Face* m_face = nullptr;
  PictureView m_facePicture;
  // Rendered into its layer since its text last changed: only then is a window's text revealed
  // (the layer holds nothing of text added later).
  std::array<bool, kWindowCount + 1> m_displayed{};
  std::array<uint64_t, kWindowCount + 1> m_layerVersion{};  // counts the renderings of each layer
  struct TextArea {
    bool valid = false;
    uint64_t key = 0;
    Rect area;
  };
  std::array<TextArea, kWindowCount> m_textAreas;  // the area each window's text last covered
  MessageDrawList m_list;                          // this frame
  MessageDrawList m_drawn;                         // the frame last drawn
  int m_revealFrame = 0;                           // shared by all windows
  int m_idleCounter = 0;
  int m_idlePhase = 0;
};
