/*
 * Carries out the script's window commands on three message windows and turns their state into
 * drawing steps once a frame. Text is gathered in a window's record, rendered whole into that
 * window's layer by RenderWindow, and then uncovered cell by cell by EndFrame. BeginFrame builds
 * the step list and compares it with the last one, Paint draws the list into an area, and EndFrame
 * moves reveals and frame fades on, so the three run in that order. All windows share one text
 * engine, which holds the settings of one window at a time; ApplySettingsOf therefore comes before
 * each use that depends on them.
 */
#include "game/script/message/message_windows.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/script/message/message_blend.h"
#include "game/script/message/message_layout.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"

namespace {

// FrameOf chooses among the three frames: the novel frame for window 0 in novel mode, the common
// frame while no face is shown, and otherwise the window's own file, which for window 0 starts as
// kFaceFrame.
const char kFaceFrame[] = "main_sys01.bmp";
const char kCommonFrame[] = "main_sys02.bmp";
const char kNovelFrame[] = "main_sys03.bmp";
const char kNameChip[] = "name_chip.bmp";
const char kIdleIcon[] = "message_idle.bmp";

// The window commands, in the order of the interpreter's command table.
// clang-format off
enum WindowCommand : int {
  kWinOn, kWinOff, kWinCurrent, kWinImage, kWinPos, kWinMsgHome, kWinFrame, kWinClear, kWinMsgLength,
  kWinDefFontColor, kWinDefFontSize, kWinFontColor, kEndFontColor, kWinFontSize, kEndFontSize, kWinNumber,
  kWinString, kWinRubi, kWinEmo, kWinAlign, kWinNovel, kFace, kWindowCommandCount,
  kNotAWindowCommand = kWindowCommandCount
};

// Entry i must name the WindowCommand of value i, because the search turns its index straight into
// the enum: kWinClear is 7 and entry 7 is "WinClear". A new command goes at the same place in both
// lists; a name left out would leave a null pointer at the end.
constexpr std::array<const char*, kWindowCommandCount> kCommandNames = {
    "WinOn",        "WinOff",       "WinCurrent",    "WinImage",     "WinPos",          "WinMsgHome",
    "WinFrame",     "WinClear",     "WinMsgLength",  "WinDefFontColor", "WinDefFontSize", "WinFontColor",
    "/WinFontColor", "WinFontSize", "/WinFontSize",  "WinNumber",    "WinString",       "WinRubi",
    "WinEmo",       "WinAlign",     "WinNovel",      "Face"};
// clang-format on

WindowCommand FindWindowCommand(std::string_view name) {
  for (size_t i = 0; i < kCommandNames.size(); ++i)
    if (sjis::EqualsNoCase(name, kCommandNames[i])) return static_cast<WindowCommand>(i);
  return kNotAWindowCommand;
}

// Script arguments match keywords without regard to case ("on", "FULL").
bool IsKeyword(std::string_view arg, std::string_view keyword) { return sjis::EqualsNoCase(arg, keyword); }

// A missing argument reads as an empty string, so commands can ask for optional arguments without
// checking the count. The static string keeps the returned reference valid after the call.
const std::string& Arg(const std::vector<std::string>& args, size_t i) {
  static const std::string empty;
  return i < args.size() ? args[i] : empty;
}

// Script values are bounded so that no position sum can overflow; anything this far off the
// screen draws nothing anyway.
constexpr int kMaxTextSize = 1000;
constexpr int kMaxOffset = 100000;

// The opacity of a frame this frame, 0 when it is not drawn.
int FrameOpacity(const WindowSettings& s, int windowsHidden) {
  // While a fade runs, the player's hiding is not looked at. With frameFade 255 a frame being
  // shown has opacity 255 - 255 = 0 and a frame being hidden still has 255; once EndFrame has
  // brought the fade to 0, the next line gives 255 and 0.
  if (s.frameFade > 0) return s.hidden ? s.frameFade : 255 - s.frameFade;
  return s.hidden || windowsHidden ? 0 : 255;
}

}  // namespace

// Allocates all four records, the choice window's too, since Window() and ChoiceWindow()
// dereference them without a check. The layers get their size and format in StartGame.
CMessageWindows::CMessageWindows(CMessageText& text, IMessagePictures& pictures) : m_text(text), m_pictures(pictures) {
  for (auto& w : m_windows) {
    w = std::make_unique<MessageWindow>();
    w->Reset();
  }
}

void CMessageWindows::SetDisplayAids(const DisplayAids& aids) {
  m_aids = aids;
  m_drawn.clear();  // everything is drawn anew
  // The cached areas were measured with the text at its former size.
  m_textAreas = {};
  // The layers hold the text at the size it was rendered: render the shown ones again.
  for (int i = 0; i < kWindowCount; ++i)
    if (m_displayed[static_cast<size_t>(i)]) RenderWindow(i, 0);
}

// The larger view copies the text engine's state and replaces only size and line length, so window
// i's settings must be applied before the call. A text size of 24 becomes 24 * 125 / 100 = 30. The
// view is overwritten by the next call for the same window, so lasting changes belong in the
// record. The choice window, index 3, is returned as it is.
MessageWindow& CMessageWindows::Shown(int i) {
  if (!m_aids.largeText || i < 0 || i >= kWindowCount) return Window(i);
  auto& view = m_large[static_cast<size_t>(i)];
  if (!view) view = std::make_unique<MessageWindow>();
  MessageTextState larger = m_text.state();
  larger.size = Window(i).settings.size[0] * kLargePercent / 100;
  larger.charsPerLine = kLargeUnits;
  message_layout::Relayout(Window(i), larger, kLargePercent, *view);
  return *view;
}

void CMessageWindows::StartGame(int formatCode, std::string_view speakerCsv, std::string_view faceCsv) {
  m_formatCode = formatCode;
  for (auto& w : m_windows) w->Reset();
  for (auto& layer : m_layers) layer.Create(kScreenWidth, kScreenHeight, formatCode);
  m_namePlate.Create(formatCode);
  // Windows 1 and 2 begin without a frame of their own, so beside a face they draw none until
  // WinImage names one.
  m_frameFiles = {kFaceFrame, "", ""};
  m_current = 0;
  m_novel = 0;
  m_speakers = message_tables::ParseSpeakers(speakerCsv);
  m_faces = message_tables::ParseFaces(faceCsv);
  m_faceName.clear();
  // m_face points into m_faces, whose old entries went when the new table was assigned.
  m_face = nullptr;
  m_facePicture = {};
  m_displayed.fill(false);
  m_drawn.clear();
  m_textAreas = {};
  m_revealFrame = m_idleCounter = m_idlePhase = 0;
  // Loaded now so that a missing frame is reported when the game starts.
  for (const char* file : {kFaceFrame, kCommonFrame, kNovelFrame, kNameChip, kIdleIcon}) m_pictures.Picture(file);
}

void CMessageWindows::SetTables(std::string_view speakerCsv, std::string_view faceCsv) {
  m_speakers = message_tables::ParseSpeakers(speakerCsv);
  // This assignment leaves m_face pointing at an entry that is gone; SetFace must look the name up
  // again before anything reads it.
  m_faces = message_tables::ParseFaces(faceCsv);
  SetFace(std::string(m_faceName));  // a copy: SetFace assigns the name
  ForgetDrawn();
}

// In novel mode window 0's frame sits at the screen's corner whatever posX and posY say. The
// picture stays empty when a face is shown and the window has no frame file; callers then draw no
// frame.
CMessageWindows::FrameChoice CMessageWindows::FrameOf(int window) const {
  FrameChoice f;
  const MessageWindow& w = Window(window);
  if (m_novel && window == 0) {
    f.picture = m_pictures.Picture(kNovelFrame);
    return f;
  }
  f.x = w.posX;
  f.y = w.posY;
  if (FaceShown()) {
    const std::string& own = m_frameFiles[static_cast<size_t>(window)];
    if (!own.empty()) f.picture = m_pictures.Picture(own);
  } else {
    f.picture = m_pictures.Picture(kCommonFrame);
  }
  return f;
}

// With posX 20 the text starts at 20, or at 52 while a face is shown.
int CMessageWindows::TextOriginX(int window) const { return Window(window).posX + (FaceShown() ? kFaceShift : 0); }

// The text area follows from the frame's size, so this has to run again when the frame changes.
// Without a frame picture the whole 800 by 600 screen counts as the frame.
void CMessageWindows::ApplySettingsOf(int window) {
  const FrameChoice f = FrameOf(window);
  const int width = f.picture.empty() ? kScreenWidth : f.picture.pixels.width;
  const int height = f.picture.empty() ? kScreenHeight : f.picture.pixels.height;
  m_text.ApplySettings(Window(window).settings, width, height);
}

void CMessageWindows::ApplyFontSettings() { ApplySettingsOf(m_current); }

void CMessageWindows::AppendText(std::string_view text) {
  // The layer does not hold the new text yet. Clearing the flag stops EndFrame from revealing
  // cells until RenderWindow has drawn them.
  m_displayed[static_cast<size_t>(m_current)] = false;
  m_text.AppendText(Current(), text);
}

// A run that does not split into speaker and speech is appended whole and leaves the previous
// speaker and plate standing.
void CMessageWindows::AppendRun(std::string_view run) {
  message_layout::SpeakerLine line;
  if (message_layout::SplitSpeakerLine(run, line)) {
    AppendText(line.speech);
    SetSpeaker(line.name);
  } else {
    AppendText(run);
  }
}

void CMessageWindows::SetSpeaker(std::string_view name) {
  Current().SetSpeaker(name);  // cut to the field on a character boundary
  // The plate is drawn from the stored name, not the argument, so that a name cut to the field
  // looks the same here and after a load.
  RenderNamePlate(Current().Speaker());
}

void CMessageWindows::RenderNamePlate(std::string_view name) { m_namePlate.Show(name, m_text); }

// Accepts index 3 for the choice window, unlike ClearWindow and SetCurrent. The settings go into
// the engine before Shown, which copies them for the larger view. Setting m_displayed lets
// EndFrame start the reveal, and the raised version changes the text step's key, so the window
// counts as changed even if its cells look the same.
void CMessageWindows::RenderWindow(int index, int alreadyRead) {
  if (index < 0 || index > kWindowCount) return;
  MessageWindow& w = *m_windows[static_cast<size_t>(index)];
  w.vertical = w.settings.vertical;
  // The choice window is drawn with the current window's settings.
  ApplySettingsOf(index < kWindowCount ? index : m_current);
  CMessageLayer& layer = Layer(index);
  m_text.StartDisplay(Shown(index), layer.View(), layer.Alpha(), alreadyRead);
  m_displayed[static_cast<size_t>(index)] = true;
  ++m_layerVersion[static_cast<size_t>(index)];
}

void CMessageWindows::StartDisplay(int alreadyRead) {
  RenderWindow(m_current, alreadyRead);
  if (alreadyRead) m_text.CompleteDisplay(Current());
}

void CMessageWindows::RestoreAfterLoad(int current, int novel, std::string_view faceName) {
  // A saved index outside 0 to 2 falls back to window 0, since Current() uses it unchecked.
  m_current = current >= 0 && current < kWindowCount ? current : 0;
  m_novel = novel ? 1 : 0;
  // The face comes before the rendering because it decides which frame, and so which text area,
  // each window gets.
  SetFace(faceName);
  for (int i = 0; i < kWindowCount; ++i) {
    const MessageWindow& w = Window(i);
    // strnlen stops at the end of the field, so a name that fills it without a terminating zero is
    // still read within bounds.
    const std::string_view named(w.settings.frameName, strnlen(w.settings.frameName, sizeof(w.settings.frameName)));
    if (!named.empty()) m_frameFiles[static_cast<size_t>(i)] = std::string(named);
    RenderWindow(i, 0);
  }
  RenderWindow(kWindowCount, 0);
  RenderNamePlate(Window(0).Speaker());
  // The renderings above left other settings in the shared engine; text appended next must take
  // the current window's.
  ApplySettingsOf(m_current);
}

void CMessageWindows::ClearWindow(int index) {
  if (index < 0 || index >= kWindowCount) return;
  MessageWindow& w = Window(index);
  // The callback needs the text, so it runs before Clear; an empty window sends nothing.
  if (w.count > 0 && onBacklog) onBacklog(w);
  w.Clear();
  m_displayed[static_cast<size_t>(index)] = false;
  RenderNamePlate({});
}

// An index outside 0 to 2 leaves the current window as it was. The settings are applied at once
// because AppendText does not apply them itself.
void CMessageWindows::SetCurrent(int index) {
  if (index < 0 || index >= kWindowCount) return;
  m_current = index;
  ApplySettingsOf(index);
}

void CMessageWindows::SetFace(std::string_view name) {
  m_faceName.assign(name.substr(0, std::min(name.size(), kFaceNameBytes)));
  m_face = message_tables::FindFace(m_faces, m_faceName);
  m_facePicture = m_face ? m_pictures.Picture(m_face->file) : PictureView{};
  // A row whose picture is empty counts as no face, just like an unknown name. m_faceName keeps
  // the name in both cases, so SetTables can find it in a later table.
  if (m_facePicture.empty()) m_face = nullptr;
}

// A fade needs the word ON and no immediate mode; any other argument, or none, switches the frame
// at once.
void CMessageWindows::FadeFrom(const WindowCommandContext& context, const std::string& arg, WindowSettings& s) {
  s.frameFade = IsKeyword(arg, "ON") && !context.immediate ? 255 : 0;
}

int CMessageWindows::Execute(std::string_view name, const std::vector<std::string>& args,
                             const WindowCommandContext& context) {
  auto number = [&](size_t i) { return context.evalNumber ? context.evalNumber(Arg(args, i)) : 0; };
  // Both references are bound before the command runs: after SetCurrent they would still mean the
  // former window.
  MessageWindow& w = Current();
  WindowSettings& s = w.settings;

  const WindowCommand command = FindWindowCommand(name);
  switch (command) {
    case kWinCurrent:
      SetCurrent(number(0));
      return 5;
    case kWinImage: {
      const std::string file = message_tables::Bounded(Arg(args, 0));
      // The old frame goes first, so an empty name or a picture that cannot be had leaves the
      // window without a frame of its own.
      m_frameFiles[static_cast<size_t>(m_current)].clear();
      // Clears the whole field, so no bytes of a longer earlier name stay behind in the record.
      // RestoreAfterLoad reads the frame back from this field.
      std::memset(s.frameName, 0, sizeof(s.frameName));
      if (!file.empty() && !m_pictures.Picture(file).empty()) {
        m_frameFiles[static_cast<size_t>(m_current)] = file;
        CopyBounded(s.frameName, sizeof(s.frameName), file);
        ApplySettingsOf(m_current);
      }
      return 5;
    }
    case kWinPos:
      w.posX = std::clamp(number(0), -kMaxOffset, kMaxOffset);
      w.posY = std::clamp(number(1), -kMaxOffset, kMaxOffset);
      return 5;
    case kWinMsgHome:
      s.homeX = std::clamp(number(0), -kMaxOffset, kMaxOffset);
      s.homeY = std::clamp(number(1), -kMaxOffset, kMaxOffset);
      // The engine gets the home now, for the text that follows; the record needs it too, because
      // the next ApplySettingsOf sets the engine from the record.
      m_text.SetHome(s.homeX, s.homeY);
      return 5;
    case kWinMsgLength:
      s.vertical = IsKeyword(Arg(args, 0), "ON") ? 1 : 0;
      w.vertical = s.vertical;
      return 5;
    case kWinDefFontColor:
    case kWinFontColor:
      // The cast keeps the low 8 bits of each value, so 300 becomes 44.
      s.red = static_cast<uint8_t>(number(0));
      s.green = static_cast<uint8_t>(number(1));
      s.blue = static_cast<uint8_t>(number(2));
      // The default is what /WinFontColor returns to: after WinDefFontColor 255 0 0 and
      // WinFontColor 0 0 255, it gives 255 0 0 again. The font sizes work the same way.
      if (command == kWinDefFontColor) s.defRed = s.red, s.defGreen = s.green, s.defBlue = s.blue;
      return 5;
    case kEndFontColor:
      s.red = s.defRed, s.green = s.defGreen, s.blue = s.defBlue;
      return 5;
    case kWinDefFontSize:
    case kWinFontSize: {
      // Sizes outside what a glyph can be drawn at would only draw nothing.
      const int size = std::clamp(number(0), 0, kMaxTextSize);
      s.size[0] = s.size[1] = size;
      if (command == kWinDefFontSize) s.defSize[0] = s.defSize[1] = size;
      return 5;
    }
    case kEndFontSize:
      s.size[0] = s.defSize[0];
      s.size[1] = s.defSize[1];
      return 5;
    case kWinOn:
    case kWinOff: {
      const int on = command == kWinOn ? 1 : 0;
      s.hidden = on ? 0 : 1;
      if (context.setSystemIcons) context.setSystemIcons(on);
      FadeFrom(context, Arg(args, 0), s);
      return 5;
    }
    // Changes the frame alone, without the system icons that WinOn and WinOff also switch. The
    // fade word is the second argument here, the first there.
    case kWinFrame:
      s.hidden = IsKeyword(Arg(args, 0), "ON") ? 0 : 1;
      FadeFrom(context, Arg(args, 1), s);
      return 5;
    case kWinClear:
      // Without an argument the current window is cleared; a number outside 0 to 2 clears nothing.
      ClearWindow(Arg(args, 0).empty() ? m_current : number(0));
      return 0;
    case kWinAlign: {
      const std::string& a = Arg(args, 0);
      if (a == SJ("左"))
        s.alignment = WindowSettings::kLeft;
      else if (a == SJ("中"))
        s.alignment = WindowSettings::kCentre;
      else if (a == SJ("右"))
        s.alignment = WindowSettings::kRight;
      ApplySettingsOf(m_current);
      return 0;
    }
    case kWinNovel:
      m_novel = IsKeyword(Arg(args, 0), "ON") ? 1 : 0;
      s.homeX = kNovelHomeX;
      s.homeY = kNovelHomeY;
      m_text.SetHome(s.homeX, s.homeY);
      return 0;
    case kWinNumber: {
      int value = 0;
      // A name that is no numeric variable appends nothing, and the script goes on.
      if (context.numericVariable && context.numericVariable(Arg(args, 0), value))
        AppendText(
            message_layout::FormatNumber(value, IsKeyword(Arg(args, 1), "Full"), IsKeyword(Arg(args, 2), "Comma")));
      return 0;
    }
    case kWinString: {
      int value = 0;
      std::string text;
      // Numeric variables are asked first, so a name known as both kinds prints the number.
      if (context.numericVariable && context.numericVariable(Arg(args, 0), value))
        AppendText(std::to_string(value));
      else if (context.stringVariable && context.stringVariable(Arg(args, 0), text))
        AppendText(text);
      return 0;
    }
    case kWinRubi:
      // Ruby and icons go straight to the engine, past CMessageWindows::AppendText, so the flag it
      // would clear is cleared here and in the next case.
      m_displayed[static_cast<size_t>(m_current)] = false;
      m_text.AppendRuby(w, Arg(args, 0), Arg(args, 1));
      return 0;
    case kWinEmo:
      m_displayed[static_cast<size_t>(m_current)] = false;
      m_text.AppendIcon(w, Arg(args, 0));
      return 0;
    case kFace:
      SetFace(Arg(args, 0));
      return 0;
    case kNotAWindowCommand:
      break;
  }
  return -1;
}

// Appends the window's steps in the order they are painted, so each later part covers the earlier
// ones. It also moves the fading cells and the icon's counter, so it must run once per window and
// frame; painting again uses the finished list instead.
void CMessageWindows::ListWindow(int index, const MessageFrameState& frame) {
  MessageWindow& w = Window(index);
  const WindowSettings& s = w.settings;
  const int frameOpacity = FrameOpacity(s, frame.windowsHidden);
  auto blend = [&](int part, const Rect& area, const PixelView& pixels, const GreyView& alpha, int sx, int sy,
                   int opacity, uint64_t version) {
    MessageDrawOp op;
    op.kind = MessageDrawOp::kBlend;
    // Each window has eight slot numbers: window 2's text, part 1, is 2 * 8 + 1 = 17. Parts must
    // stay below 8, or they would run into the next window's.
    op.slot = index * 8 + part;
    op.area = area;
    op.pixels = pixels, op.alpha = alpha, op.sx = sx, op.sy = sy, op.opacity = opacity;
    // The version stands for contents that change while the view stays the same, as when the name
    // plate is drawn again.
    op.key = message_draw_list::PictureKey(pixels, alpha, sx, sy, opacity, version);
    m_list.push_back(op);
  };
  auto sized = [](int x, int y, int width, int height) { return Rect{x, y, x + width, y + height}; };

  // 0. The backdrop, under the frame of a shown window.
  const FrameChoice f = FrameOf(index);
  if (m_aids.backdrop && frameOpacity > 0 && !f.picture.empty()) {
    if (m_backdrop.View().empty()) {
      m_backdrop.Create(kScreenWidth, kScreenHeight, m_formatCode);
      const GreyView a = m_backdrop.Alpha();
      std::fill(a.pixels, a.pixels + static_cast<size_t>(a.pitch) * a.height, uint8_t{255});
    }
    // The size is held to the backdrop layer's own 800 by 600, so a larger frame asks for no
    // pixels beyond it.
    blend(5,
          sized(f.x, f.y, std::min(f.picture.pixels.width, kScreenWidth),
                std::min(f.picture.pixels.height, kScreenHeight)),
          m_backdrop.View(), m_backdrop.Alpha(), 0, 0, frameOpacity, 0);
  }

  // 1. The frame.
  if (frameOpacity > 0 && !f.picture.empty())
    blend(0, sized(f.x, f.y, f.picture.pixels.width, f.picture.pixels.height), f.picture.pixels, f.picture.alpha, 0, 0,
          frameOpacity, 0);

  // 2. The text, its fading cells one step further.
  if (w.count > 0) {
    ApplySettingsOf(index);
    // The fades are advanced in the record, before Shown lays out the larger view from it; a step
    // made in the view would be lost at the next layout.
    CMessageText::AdvanceFades(w);
    const MessageWindow& shown = Shown(index);
    MessageDrawOp op;
    op.kind = MessageDrawOp::kText;
    op.slot = index * 8 + 1;
    op.window = index;
    op.x = TextOriginX(index);
    op.y = w.posY;
    // The script's hidden flag and the frame's fade leave the text at full opacity. Only the
    // player's hiding lowers it, to frameFade, which is 0 when no fade runs.
    op.opacity = frame.windowsHidden ? s.frameFade : 255;
    // The shift binds before the exclusive or, so the layer's version lands in bit 40 and above:
    // version 3 adds 3 << 40. A new rendering thus gives a new key even where the text key is
    // equal.
    op.key = m_text.RevealedTextKey(shown, op.x, op.y, op.opacity) ^ m_layerVersion[static_cast<size_t>(index)] << 40;
    // The cells are placed again only when the text or its reveal changed.
    TextArea& known = m_textAreas[static_cast<size_t>(index)];
    if (!known.valid || known.key != op.key)
      known = {true, op.key, m_text.RevealedTextArea(shown, op.x, op.y, op.opacity)};
    op.area = known.area;
    if (!message_draw_list::IsEmpty(op.area)) m_list.push_back(op);
  }

  // Name plate, click-wait icon and face belong to window 0 alone.
  if (index != 0) return;
  // 3. The name plate: the speaker's own plate picture, or the rendered name.
  if (frameOpacity > 0 && w.speaker[0] != '\0') {
    if (const auto* speaker = message_tables::FindSpeaker(m_speakers, w.Speaker())) {
      const PictureView chip = m_pictures.Picture(kNameChip);
      // The name chip picture holds many plates; plateX and plateY pick the speaker's part of it.
      blend(2, sized(w.posX, w.posY + 7, speaker->plateWidth(), speaker->plateHeight()), chip.pixels, chip.alpha,
            speaker->plateX(), speaker->plateY(), frameOpacity, 0);
    } else {
      blend(2, sized(w.posX + (FaceShown() ? 148 : 66), w.posY + 2, kPlateWidth, kPlateHeight), m_namePlate.View(),
            m_namePlate.Alpha(), 0, 0, frameOpacity, m_namePlate.version());
    }
  }
  // 4. The click-wait icon, blinking every 10 frames.
  if (frame.waitingForClick && m_text.IsFullyShown(w) && !frame.skipMode && !frame.windowsHidden) {
    // Counts only frames in which the icon is shown. On the tenth the counter returns to 0 and the
    // phase flips from 0 to 1, which moves the source from x 0 to x 16 in the icon picture.
    if (++m_idleCounter >= 10) {
      m_idleCounter = 0;
      m_idlePhase ^= 1;
    }
    const PictureView idle = m_pictures.Picture(kIdleIcon);
    blend(3, sized(kIdleX, kIdleY, kIdleWidth, kIdleHeight), idle.pixels, idle.alpha, m_idlePhase * kIdleWidth, 0, 255,
          0);
  }
  // 5. The face picture, drawn at its table size; a picture of another size is stretched to it.
  if (FaceShown() && !s.hidden && frameOpacity > 0) {
    const auto& face = *m_face;
    if (face.width == m_facePicture.pixels.width && face.height == m_facePicture.pixels.height) {
      blend(4, sized(face.x, face.y, face.width, face.height), m_facePicture.pixels, m_facePicture.alpha, 0, 0,
            frameOpacity, 0);
    } else if (face.width > 0 && face.height > 0) {
      // Version 1 sets this key apart from a plain blend of the same picture, as the kind is
      // changed only after the key is made. The stretch takes no opacity, hence the fixed 255.
      blend(4, sized(face.x, face.y, face.width, face.height), m_facePicture.pixels, m_facePicture.alpha, 0, 0, 255, 1);
      m_list.back().kind = MessageDrawOp::kStretch;
    }
  }
}

Rect CMessageWindows::BeginFrame(const MessageFrameState& frame) {
  m_list.clear();
  // Paint follows the list from front to back, so listing window 2 first puts window 0 on top.
  for (int i = kWindowCount - 1; i >= 0; --i) ListWindow(i, frame);
  const Rect changed = message_draw_list::ChangedArea(m_drawn, m_list);
  // From here the list counts as being on the screen. A caller has to paint the returned area, or
  // the next comparison starts from a picture that was never shown.
  m_drawn = m_list;
  return changed;
}

// Works on a view cut out of the target and moves each step by the view's corner: with the area at
// (100, 50), a step at (120, 80) is drawn at (20, 30). It changes no reveal or fade, so one frame
// can be painted in several areas between BeginFrame and EndFrame.
void CMessageWindows::Paint(const PixelView& target, const Rect& area, Rect* touched) {
  const Rect clip = message_draw_list::Clip(area, Rect{0, 0, target.width, target.height});
  const PixelView view = message_draw_list::SubView(target, clip);
  if (view.empty()) return;
  // The steps draw into the part of the target inside the area, moved by its corner.
  const int dx = clip.left, dy = clip.top;
  Rect drawn;
  for (const MessageDrawOp& op : m_list) {
    if (message_draw_list::IsEmpty(message_draw_list::Clip(op.area, clip))) continue;
    const Rect at = message_draw_list::Offset(op.area, -dx, -dy);
    switch (op.kind) {
      case MessageDrawOp::kBlend:
        // The step's full rectangle is passed, with a negative corner if it begins before the
        // area, so that sx and sy still belong to its top left.
        message_blend::BlendRect(view, at.left, at.top, at.right - at.left, at.bottom - at.top, op.pixels, op.alpha,
                                 op.sx, op.sy, op.opacity, &drawn, m_text.tables());
        break;
      case MessageDrawOp::kStretch:
        message_blend::StretchInto(view, GreyView{}, at.left, at.top, at.right - at.left, at.bottom - at.top, op.pixels,
                                   op.alpha);
        // StretchInto reports no drawn area, so the part inside the view is added here.
        message_blend::Grow(drawn, message_draw_list::Clip(at, Rect{0, 0, view.width, view.height}));
        break;
      case MessageDrawOp::kText: {
        // The list mixes windows, so the engine must be set for each text step.
        ApplySettingsOf(op.window);
        CMessageLayer& layer = Layer(op.window);
        // The larger-text view as ListWindow laid it out this frame.
        const MessageWindow& shown =
            m_aids.largeText && op.window < kWindowCount ? *m_large[static_cast<size_t>(op.window)] : Window(op.window);
        m_text.DrawRevealedText(shown, view, op.x - dx, op.y - dy, layer.View(), layer.Alpha(), op.opacity, &drawn);
        break;
      }
    }
  }
  // The drawn area was gathered in the view's coordinates and goes back to the target's.
  if (touched) message_blend::Grow(*touched, message_draw_list::Offset(drawn, dx, dy));
}

bool CMessageWindows::EndFrame(const MessageFrameState& frame) {
  bool revealEnded = false;
  for (int index = kWindowCount - 1; index >= 0; --index) {
    MessageWindow& w = Window(index);
    if (w.count > 0) {
      const int before = w.revealed;
      // A window whose text is not yet in its layer is skipped. The step changes the record, from
      // which the larger view is laid out next frame.
      if (m_displayed[static_cast<size_t>(index)] && message_layout::RevealStep(w, frame.textSpeed, m_revealFrame))
        revealEnded = true;
      if (trace && w.revealed != before)
        trace("reveal " + std::to_string(index) + ": " + std::to_string(w.revealed) + "/" + std::to_string(w.count));
    }
    // The fade falls after the frame it was drawn with.
    WindowSettings& s = w.settings;
    // A fade starts at 255 and loses 255, so it lasts exactly one drawn frame.
    if (s.frameFade > 0) s.frameFade = std::max(0, s.frameFade - 255);
  }
  // Raised once after the loop, so that all windows step on the same frame number.
  ++m_revealFrame;
  // The engine keeps the current window's settings between frames.
  ApplySettingsOf(m_current);
  return revealEnded;
}

// Paints every step over the whole target and ignores the changed area, so the target must hold a
// fresh scene each time.
bool CMessageWindows::Draw(const PixelView& target, const MessageFrameState& frame, Rect* touched) {
  BeginFrame(frame);
  Paint(target, Rect{0, 0, target.width, target.height}, touched);
  return EndFrame(frame);
}
