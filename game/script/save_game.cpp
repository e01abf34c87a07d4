/*
 * Saves and restores a running game. Capture gathers the interpreter, windows, scene, variables
 * and registered blocks into one SaveData, which Write encodes to a file. Read decodes a file and
 * checks it against its script while leaving the game untouched; Apply then overwrites the live
 * state. Apply reports no failure, so a save has to pass Read first, and its steps mirror what
 * Capture stored.
 */
#include "game/script/save_game.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/graphics/direct_draw_surface.h"
#include "game/script/images/image_scene.h"
#include "game/script/message/message_windows.h"
#include "game/script/message/window_save_record.h"
#include "game/script/script_interpreter.h"
#include "game/script/script_parser.h"
#include "game/script/script_state.h"
#include "platform/atomic_file.h"
#include "platform/frame_pixels.h"

using save_data::SaveData;

namespace {
constexpr int kMaxHighlightRows = 300;
constexpr size_t kHighlightField = 32;  // 31 bytes and the zero
constexpr int kSceneWidth = 800, kSceneHeight = 600;
}  // namespace

std::vector<HighlightRow> ParseHighlightTable(std::string_view csv) {
  std::vector<HighlightRow> rows;
  int pos = 0;
  const int length = static_cast<int>(csv.size());
  // The limit counts accepted rows, so skipped lines do not use it up.
  while (pos < length && static_cast<int>(rows.size()) < kMaxHighlightRows) {
    std::string line;
    pos = CScriptParser::ReadLine(csv, pos, line);
    HighlightRow row;
    CScriptParser::GetField(line, 0, row.picture);
    CScriptParser::GetField(line, 1, row.replacement);
    row.picture = CScriptParser::TrimSpaces(row.picture);
    row.replacement = CScriptParser::TrimSpaces(row.replacement);
    // A name of 31 bytes passes and one of 32 drops the row. An empty replacement is accepted, an
    // empty picture name is not.
    if (row.picture.empty() || row.picture.size() >= kHighlightField || row.replacement.size() >= kHighlightField)
      continue;
    rows.push_back(std::move(row));
  }
  return rows;
}

// Flattens the current window to plain text: shown breaks become "\r\n", while suppressed breaks
// and icons add nothing.
std::string CSaveGame::WindowText() const {
  const MessageWindow& w = m_parts.windows.Current();
  std::string text;
  const int count = std::clamp(w.count, 0, MessageWindow::kMaxCells);
  for (int i = 0; i < count; ++i) {
    const CharCell& cell = w.cells[i];
    if (cell.kind == CharCell::kSuppressedBreak || cell.kind == CharCell::kIcon) continue;
    const std::string_view bytes =
        cell.kind == CharCell::kBreak ? std::string_view("\r\n") : std::string_view(cell.text, strnlen(cell.text, 4));
    // One byte is left for a terminator. The first character that does not fit ends the text, even
    // if a shorter one behind it would.
    if (text.size() + bytes.size() > save_data::kTextBytes - 1) break;  // never half a character
    text += bytes;
  }
  return text;
}

// Composes the scene on a surface of its own and samples it down to three bytes a pixel in blue,
// green, red order. When the surface or its format cannot be used, the result is still full size,
// filled with zeros.
std::string CSaveGame::Thumbnail() {
  std::string rows(save_data::kThumbnailBytes, '\0');
  CDirectDrawSurface scene;
  if (m_parts.surfaces.CreateSurface(scene, kSceneWidth, kSceneHeight) != 0) return rows;  // 0 is success
  scene.Fill(0, 0, 0);
  m_parts.scene.Compose(scene);
  // Listed pictures on the scene are covered by their replacements, drawn over the whole frame.
  std::vector<std::unique_ptr<CDirectDrawSurface>> covers;
  for (int i = 0; i < m_parts.scene.count(); ++i) {
    const ImageObject& o = m_parts.scene.object(i);
    if (!o.surface || o.surface->fileName().empty()) continue;
    // The first row naming the picture decides: the search stops there even if its replacement
    // fails to load.
    for (const HighlightRow& row : m_highlights) {
      if (!EqualsNoCase(row.picture, o.surface->fileName())) continue;
      auto cover = std::make_unique<CDirectDrawSurface>();
      if (m_parts.loadSurface && m_parts.loadSurface(*cover, row.replacement)) covers.push_back(std::move(cover));
      break;
    }
  }
  const PixelView view = scene.View();
  if (view.empty() || !IsFrameFormat(view.formatCode)) return rows;
  uint8_t bgrx[4];
  for (int ty = 0; ty < save_data::kThumbnailHeight; ++ty) {
    // Adding half the scene height samples the middle of each band. With 60 thumbnail rows, row 0
    // would read scene row 5 and row 1 scene row 15, never reaching 600.
    const int sy = (ty * kSceneHeight + kSceneHeight / 2) / save_data::kThumbnailHeight;
    for (int tx = 0; tx < save_data::kThumbnailWidth; ++tx) {
      const int sx = (tx * kSceneWidth + kSceneWidth / 2) / save_data::kThumbnailWidth;
      ConvertRowToBgrx(view, sx, sy, 1, bgrx);
      // Covers apply in scene object order, so where two have a non-white pixel the later one
      // wins.
      for (const auto& cover : covers) {
        const PixelView c = cover->View();
        // A cover smaller than the scene leaves the pixels beyond its edges as they are.
        if (c.empty() || !IsFrameFormat(c.formatCode) || sx >= c.width || sy >= c.height) continue;
        uint8_t over[4];
        ConvertRowToBgrx(c, sx, sy, 1, over);
        if (over[0] == 0xFF && over[1] == 0xFF && over[2] == 0xFF) continue;  // white is transparent
        std::copy(over, over + 3, bgrx);
      }
      char* out = rows.data() + static_cast<size_t>(ty) * save_data::kThumbnailWidth * 3 + static_cast<size_t>(tx) * 3;
      std::copy(bgrx, bgrx + 3, out);
    }
  }
  return rows;
}

SaveData CSaveGame::Capture() {
  CScriptInterpreter& in = m_parts.interpreter;
  CImageScene& scene = m_parts.scene;
  CMessageWindows& windows = m_parts.windows;
  SaveData d;
  d.thumbnail = Thumbnail();
  const std::tm now = m_parts.clock.LocalTime();
  // Values stay as std::tm counts them: months from 0 and years from 1900. An unknown daylight
  // saving state, which is negative, is stored as 0.
  d.date = {now.tm_sec,  now.tm_min,  now.tm_hour,
            now.tm_mday, now.tm_mon,  now.tm_year,
            now.tm_wday, now.tm_yday, now.tm_isdst > 0 ? 1 : 0};
  d.text = WindowText();
  d.scriptFile = in.script().fileName;
  d.sceneName = in.sceneName();
  d.lastTarotChoice = in.lastTarotChoice;
  d.position = in.position();
  d.returnStack = in.returnStack().Encode();
  d.currentWindow = windows.current();
  d.novelMode = windows.novelMode();
  // The loop runs one past kWindowCount: the extra last slot holds the choice window, and Apply
  // reads the slots in the same order.
  for (int i = 0; i <= save_data::kWindowCount; ++i) {
    const MessageWindow& w = i < save_data::kWindowCount ? windows.Window(i) : windows.ChoiceWindow();
    d.windows[static_cast<size_t>(i)] = window_save_record::Encode(w);
  }
  for (int i = 0; i < scene.count(); ++i) {
    const ImageObject& o = scene.object(i);
    save_data::ImageObjectRecord r;
    // Without a surface the file name stays empty, which tells Apply to load no picture.
    if (o.surface) {
      r.file = o.surface->fileName();
      r.surfaceName = o.surface->picture().name();
      r.scale = o.surface->rate();
    }
    r.attributes = o.attributes;
    r.processed = o.processed;
    r.visible = o.visible;
    r.drawMode = o.drawMode;
    r.x = o.x;
    r.y = o.y;
    r.order = scene.order().OrderOf(i);
    d.images.push_back(std::move(r));
  }
  d.zooms.assign(5, {});  // a game has five zoom windows; their family fills them
  d.faceName = windows.faceName();
  d.numbers = m_parts.state.variables.numbers();
  d.strings = m_parts.state.variables.strings();
  d.systemIcons = in.systemIconsVisible ? 1 : 0;
  d.fromSaveScreen = in.saveScreenRun ? 1 : 0;
  // Blocks run last, on a record already filled with the common state.
  for (ISaveBlocks* b : m_blocks) b->Capture(d);
  return d;
}

bool CSaveGame::Write(const std::filesystem::path& path, std::string* error) {
  // The game is captured and encoded in memory before the file writer is called, so the file gets
  // one complete snapshot.
  return WriteFileAtomically(path, save_data::Encode(Capture()), error);
}

// Checks in turn the file, its encoding, its script and the position in that script. A false
// result can leave data already filled, so the caller must not apply it.
bool CSaveGame::Read(const std::filesystem::path& path, SaveData& data, std::string* error) const {
  std::string bytes;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || !ReadWholeFile(path, bytes, save_data::kMaxSaveBytes)) {
    if (error) *error = "cannot read " + path.filename().string();
    return false;
  }
  std::string why;
  if (!save_data::Decode(bytes, data, &why)) {
    if (error) *error = "damaged save " + path.filename().string() + ": " + why;
    return false;
  }
  const CScriptServices& s = m_parts.interpreter.services();
  std::string script;
  // The script is read here only to prove that it exists and to learn its length.
  if (!s.readScript || !s.readScript(data.scriptFile, script)) {
    if (error) *error = "save " + path.filename().string() + " names a script that does not exist: " + data.scriptFile;
    return false;
  }
  // The end itself is allowed: in a 100-byte script position 100 passes and 101 fails. A negative
  // position turns into a huge unsigned number and fails too.
  if (static_cast<size_t>(data.position) > script.size()) {
    if (error)
      *error = "damaged save " + path.filename().string() + ": position " + std::to_string(data.position) +
               " past the end of " + data.scriptFile;
    return false;
  }
  return true;
}

void CSaveGame::Apply(const SaveData& d) {
  CScriptInterpreter& in = m_parts.interpreter;
  CImageScene& scene = m_parts.scene;
  CMessageWindows& windows = m_parts.windows;

  // The script goes first, since the position is an offset into its text.
  in.LoadScript(d.scriptFile);
  in.SetPosition(d.position);
  in.returnStack().Decode(d.returnStack);  // checked by save_data::Decode
  in.SetSceneName(d.sceneName);
  in.lastTarotChoice = d.lastTarotChoice;

  for (int i = 0; i <= save_data::kWindowCount; ++i) {
    MessageWindow& w = i < save_data::kWindowCount ? windows.Window(i) : windows.ChoiceWindow();
    // The result can be ignored: a record of the wrong size leaves that window reset, and the load
    // goes on.
    window_save_record::Decode(d.windows[static_cast<size_t>(i)], w);
  }
  // Runs once the windows hold their saved contents, as it selects the current one among them.
  windows.RestoreAfterLoad(d.currentWindow, d.novelMode, d.faceName);

  scene.Create(static_cast<int>(d.images.size()));
  std::vector<int> orders;
  for (size_t i = 0; i < d.images.size(); ++i) {
    const save_data::ImageObjectRecord& r = d.images[i];
    ImageObject& o = scene.object(static_cast<int>(i));
    if (!r.file.empty()) o.surface->LoadPicture(r.file);  // a missing picture leaves the object empty
    o.attributes = r.attributes;
    o.processed = r.processed;
    o.visible = r.visible ? 1 : 0;
    o.drawMode = r.drawMode;
    o.x = r.x;
    o.y = r.y;
    orders.push_back(r.order);
    scene.ApplyAttributes(static_cast<int>(i));
    o.surface->SetRate(r.scale);
  }
  // Orders are collected in the loop and restored together, once every object has its saved place.
  scene.order().Restore(orders);
  scene.sceneAnimating = 0;

  // Variables by name; globals stay as "option.dat" has them.
  CVariableTable& vars = m_parts.state.variables;
  // Equal counts of numbers and strings are taken to mean the same variable set, so values alone
  // are written. If either count differs, the saved variables are handed over whole.
  const bool sameTable = d.numbers.size() == vars.numbers().size() && d.strings.size() == vars.strings().size();
  for (const NumericVariable& v : d.numbers) {
    // Capture stores globals as well, so they have to be skipped here or an old save would roll
    // them back.
    if (CVariableTable::IsGlobalName(v.name)) continue;
    if (sameTable)
      vars.SetNumber(v.name, v.value);
    else
      vars.ReplaceNumber(v);
  }
  for (const StringVariable& v : d.strings) {
    if (CVariableTable::IsGlobalName(v.name)) continue;
    if (sameTable)
      vars.SetString(v.name, v.value);
    else
      vars.ReplaceString(v);
  }

  in.choicesActive = d.ChoiceActive() ? 1 : 0;
  in.maskChoiceActive = d.MaskChoiceActive() ? 1 : 0;
  // Blocks restore after the script, windows, scene and variables, so they find those already in
  // place.
  for (ISaveBlocks* b : m_blocks) b->Restore(d);
  // The flag is set separately because the system family may be absent, and the next Capture reads
  // the flag.
  in.systemIconsVisible = d.systemIcons;
  if (ISystemCommands* system = in.families().system) {
    system->SetSystemIcons(d.systemIcons);
    system->RefreshCaption(in);
  }
  // A save made on the screen SaveRun opened goes on after that command at once. The flag is
  // not kept in the game: kept, every later save (a quick save at a click wait) would carry it
  // and its load would run past its click wait.
  if (!d.ChoiceActive() && !d.MaskChoiceActive() && !d.fromSaveScreen) in.SetClickWait();
  // The recount needs the restored script name and position, so it stays behind the steps that set
  // them.
  if (CReadTextRecord* record = in.services().record) record->RecountWaits(in.script().fileName, in.position());
}
