/*
 * Shows five debug panels over the game's picture and carries out the changes they ask for. The
 * constructor gives each viewer a draw handler; Show and Hide put the viewers into the game's task
 * list and take them out, and the list's draw phase then leads to Paint or PaintPreviews. The game
 * is reached through m_game, whose callbacks may be unset and are tested before they are called.
 * The actions return 1 when done and 0 when refused, and write what they did to the trace.
 */
#include "game/debug/debug_viewers.h"

#include <algorithm>

#include "engine/graphics/bmp_writer.h"
#include "engine/graphics/direct_draw_surface.h"
#include "engine/graphics/pixel_format.h"
#include "engine/log/trace_log.h"
#include "engine/sound/sound_process.h"
#include "engine/task/task_list.h"
#include "game/debug/data_conversion.h"
#include "game/debug/surface_preview.h"
#include "game/input_codes.h"
#include "game/script/script_interpreter.h"
#include "game/text/text_renderer.h"
#include "platform/atomic_file.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"

namespace {
constexpr int kFontSize = 12;
// The action that shows each viewer (the variable viewer has none: the script viewer opens it).
constexpr std::array<int, CDebugViewers::kCount> kActionOf = {0, kActionScriptViewer, kActionSoundViewer,
                                                              kActionSurfaceViewer, kActionTaskViewer};

// Each panel's place above kPanelPriority (the index order), the previews' between.
constexpr std::array<uint32_t, CDebugViewers::kCount> kLayerOf = {5, 0, 1, 2, 3};
// Above the script, sound, surface and task panels (0 to 3) and below the variable viewer (5).
// PanelAt tests clicks in the same order, so a change here needs one there.
constexpr uint32_t kPreviewLayer = 4;

// A view without a format code is taken as 24-bit, 3 bytes a pixel.
int PixelBytes(int formatCode) { return formatCode == kFormatNone ? 3 : BytesPerPixel(formatCode); }

}  // namespace

// The task viewer gets m_game.tasks because the parameter has been moved from by then; m_game must
// therefore be declared before m_task in the class.
CDebugViewers::CDebugViewers(Game game)
    : m_game(std::move(game)),
      m_numList(std::make_unique<CViewerNumList>()),
      m_script(std::make_unique<CViewerScript>()),
      m_sound(std::make_unique<CViewerSound>()),
      m_surf(std::make_unique<CViewerSurf>()),
      m_task(std::make_unique<CViewerTask>(m_game.tasks)) {
  // Plain pointers to the viewers the unique_ptrs own, in the order in which DumpText writes them.
  m_all = {m_numList.get(), m_script.get(), m_sound.get(), m_surf.get(), m_task.get()};
  for (int i = 0; i < kCount; ++i) {
    const Index index = static_cast<Index>(i);
    // The handler keeps this, so the object must stay at its address while the handlers can run.
    // index is captured by value, as it ends with each pass of the loop.
    viewer(index).SetPhaseHandler(CTask::kDrawPhase, [this, index] { Paint(index); });
  }
  m_preview.name = "CViewerSurf::[DEBUG]";
  m_preview.SetPhaseHandler(CTask::kDrawPhase, [this] { PaintPreviews(); });
}

// The task list holds pointers to these tasks, so they must leave it before they are destroyed.
// They are unlinked at once, not by removeRequested, which only takes effect later. The game's
// task list has to outlive this object.
CDebugViewers::~CDebugViewers() {
  for (CViewer* v : m_all)
    if (m_game.tasks.Contains(v)) m_game.tasks.Unlink(v);
  if (m_game.tasks.Contains(&m_preview)) m_game.tasks.Unlink(&m_preview);
}

// Four panels take a quarter each of an 800 by 600 picture, and the variable viewer lies in the
// middle across their corners. Right and bottom are exclusive: 5 to 400 is 395 pixels wide.
Rect CDebugViewers::PanelRect(Index i) {
  switch (i) {
    case kScript:
      return {5, 5, 400, 295};
    case kTask:
      return {405, 5, 795, 295};
    case kSurf:
      return {5, 305, 400, 595};
    case kSound:
      return {405, 305, 795, 595};
    default:
      return {205, 155, 595, 445};
  }
}

// The colour preview covers the script viewer's quarter and the alpha preview the task viewer's.
Rect CDebugViewers::PreviewRect(bool alpha) { return alpha ? Rect{405, 5, 795, 295} : Rect{5, 5, 400, 295}; }

void CDebugViewers::TraceLine(const std::string& textSjis) { m_game.trace.LineSjis("viewer", textSjis); }

void CDebugViewers::Toggle(int action) {
  for (int i = 0; i < kCount; ++i) {
    // 0 stands for "no action" in the table, so without the second test Toggle(0) would open the
    // variable viewer.
    if (kActionOf[static_cast<size_t>(i)] != action || action == 0) continue;
    const Index index = static_cast<Index>(i);
    if (shown(index))
      Hide(index);
    else
      Show(index);
  }
}

void CDebugViewers::Show(Index i) {
  CViewer& v = viewer(i);
  // A viewer already shown is left as it is, so it is neither linked nor traced a second time.
  if (v.shown) return;
  v.shown = true;
  if (i == kTask) m_task->Refresh();
  Link(v, kPanelPriority + kLayerOf[static_cast<size_t>(i)]);
  if (i == kSurf) UpdatePreviewTask();
  TraceLine("show " + std::to_string(kActionOf[static_cast<size_t>(i)]) + " " + v.name);
}

void CDebugViewers::Hide(Index i) {
  CViewer& v = viewer(i);
  if (!v.shown) return;
  v.shown = false;
  Unlink(v);
  // A hidden panel must not keep the keys, or they would not reach the game.
  if (m_focus == i) m_focus = -1;
  if (i == kScript) Hide(kNumList);  // the variable viewer goes with the script viewer that opened it
  // Comes after shown is cleared, because UpdatePreviewTask reads that flag to decide whether the
  // previews stay.
  if (i == kSurf) UpdatePreviewTask();
  TraceLine("hide " + std::to_string(kActionOf[static_cast<size_t>(i)]) + " " + v.name);
}

void CDebugViewers::Link(CTask& task, uint32_t priority) {
  // A task hidden and shown again within one frame is still in the list, about to leave it.
  if (m_game.tasks.Contains(&task))
    task.removeRequested = 0;
  else
    m_game.tasks.Insert(&task, priority);
}

// Only asks for the removal: the task stays in the list until the list acts on the flag, which is
// why Link may find it there and clears the flag again. A repeated call does nothing.
void CDebugViewers::Unlink(CTask& task) {
  if (!m_game.tasks.Contains(&task) || task.removeRequested) return;
  task.removeRequested = 1;
  if (m_game.sceneChanged) m_game.sceneChanged();  // the frame under the panel is drawn again
}

// To be called after each change of the surface viewer's shown or previews flag. Calling it
// without a change does no harm, as Link and Unlink both accept a task already in the wanted
// state.
void CDebugViewers::UpdatePreviewTask() {
  if (shown(kSurf) && m_surf->previews)
    Link(m_preview, kPanelPriority + kPreviewLayer);
  else
    Unlink(m_preview);
}

void CDebugViewers::Paint(Index i) {
  CViewer& v = viewer(i);
  // A viewer just hidden may still be in the task list, so its handler can be called once more.
  if (!v.shown) return;
  // Done before Lines, so that the list shows the interpreter's present position.
  if (i == kScript) FollowPosition();
  std::vector<std::string> lines = v.Lines();
  // A list longer than the panel shows the part around its selected row.
  const Rect r = PanelRect(i);
  // The lines that fit below the top margin, less one for the title, and at least one.
  const size_t room = static_cast<size_t>(std::max(1, (r.bottom - r.top - kMargin) / kLineHeight - 1));
  size_t first = 0;
  if (lines.size() > room) {
    // The selected row is the one that starts with "*"; without one the list is shown from its
    // top.
    const auto mark =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty() && l[0] == '*'; });
    const size_t at = mark == lines.end() ? 0 : static_cast<size_t>(mark - lines.begin());
    // Puts the selected row in the middle, within the list. With room 20 and 50 lines, row 25
    // gives first 15, row 45 gives 35 cut to 30, and row 5 gives 0. The comparison comes before
    // the subtraction because size_t would wrap below zero.
    first = std::min(at > room / 2 ? at - room / 2 : 0, lines.size() - room);
  }
  // Select adds this to the clicked row to find the list entry, so it counts list lines without
  // the title.
  m_scroll[static_cast<size_t>(i)] = static_cast<int>(first);
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
  // Added after the scrolling, so the title stays on the first line, where Select expects it.
  lines.insert(lines.begin(), "[" + v.title() + "]");
  DrawPanel(r, lines, m_focus == i);
}

void CDebugViewers::PaintPreviews() {
  if (!shown(kSurf) || !m_surf->previews) return;
  std::string name;
  const SurfaceViews s = m_surf->Selected(&name);
  for (const bool alpha : {false, true}) {
    const Rect r = PreviewRect(alpha);
    std::vector<std::string> lines = {CViewerSurf::PreviewCaption(name, alpha)};
    if (s.pixels.empty()) lines.push_back(SJ("サーフェイスがありません"));
    const PixelView panel = DrawPanel(r, lines, false);
    if (panel.empty()) continue;
    // In the panel's own coordinates, below the caption line.
    const Rect box{kMargin, kMargin + kLineHeight + 2, panel.width - kMargin, panel.height - kMargin};
    DrawSurfacePreview(panel, box, s.pixels, s.alpha, alpha);
  }
}

// Returns a view into the back buffer itself, so what a caller draws on it appears in the frame.
// The rectangle is clipped to the buffer; the view is empty if there is no buffer or nothing of
// the panel lies inside.
PixelView CDebugViewers::DrawPanel(Rect r, const std::vector<std::string>& lines, bool focused) {
  const PixelView back = m_game.backBuffer.View();
  if (back.empty()) return {};
  r.right = std::min(r.right, back.width);
  r.bottom = std::min(r.bottom, back.height);
  if (r.right <= r.left || r.bottom <= r.top) return {};
  m_game.backBuffer.FillRect(r.left, r.top, r.right - r.left, r.bottom - r.top, focused ? 24 : 0, focused ? 24 : 0,
                             focused ? 64 : 40);
  PixelView panel = back;
  // Only the start and the size change: the copy keeps the back buffer's row distance, so stepping
  // down a row still lands in the same column.
  panel.pixels = back.row(r.top) + static_cast<intptr_t>(r.left) * PixelBytes(back.formatCode);
  panel.width = r.right - r.left;
  panel.height = r.bottom - r.top;

  // The renderer is shared with the message windows: what the panel changes is put back.
  CTextRenderer& t = m_game.renderer;
  const int cw = t.charWidth(), h = t.height(), style = t.style(), x = t.x(), y = t.y();
  const int red = t.red(), green = t.green(), blue = t.blue(), weight = t.weight();
  t.SetSize(kFontSize, kFontSize);  // full-width cells of 12 pixels, half-width of 6
  t.SetStyle(0);
  t.SetWeight(4);
  int top = kMargin;
  for (const std::string& line : lines) {
    // A line that would cross the lower edge is left out along with those after it.
    if (top + kLineHeight > panel.height) break;
    const bool mark = !line.empty() && line[0] == '*';
    t.SetColor(mark ? 255 : 230, mark ? 224 : 230, mark ? 96 : 230);
    t.SetPosition(kMargin, top);
    t.DrawTextOpaque(panel, line);
    top += kLineHeight;
  }
  t.SetSize(cw, h);
  t.SetStyle(style);
  t.SetWeight(weight);
  t.SetColor(red, green, blue);
  t.SetPosition(x, y);
  m_game.backBuffer.MarkDirty(r.left, r.top, r.right, r.bottom);
  // The next frame draws the scene again, so the panel never leaves a stale picture.
  if (m_game.sceneChanged) m_game.sceneChanged();
  return panel;
}

void CDebugViewers::SetPreviews(bool on) {
  m_surf->previews = on;
  UpdatePreviewTask();
  std::string name;
  m_surf->Selected(&name);
  TraceLine(on ? "preview " + name : std::string("preview off"));
}

void CDebugViewers::ToggleObjectList() {
  m_surf->ToggleObjectList();
  TraceLine(m_surf->objectList ? "list objects" : "list surfaces");
}

void CDebugViewers::EditSelectedVariable() {
  CViewerNumList& list = *m_numList;
  const int rows = static_cast<int>(list.rows().size());
  // Also protects the clamp below, which is undefined when its upper bound, rows - 1, is less than
  // 0.
  if (rows == 0) return;
  const CViewerNumList::Row& row = list.rows()[static_cast<size_t>(std::clamp(list.selected, 0, rows - 1))];
  // The name is kept and not the row, so the value goes to the variable chosen here even if the
  // rows change during typing.
  list.editName = row.name;
  list.edit.Open(SJ("値"), row.value, !row.text);
}

int CDebugViewers::ConvertData(const std::string& sourceSjis, const std::string& targetSjis) {
  // why steers the whole function: each step runs only while it is empty, so the first reason
  // found is the one traced. Convert fills it when reading or writing fails.
  std::string why = dataconv::RefuseName(sourceSjis, targetSjis);
  if (why.empty() && !m_game.outputPath) why = "no install folder";
  if (why.empty()) {
    const std::string from = m_game.outputPath(sjis::ToUtf8(sourceSjis));
    const std::string to = m_game.outputPath(sjis::ToUtf8(targetSjis));
    if (dataconv::Convert(from, to, m_game.libKeyText, why)) {
      TraceLine("convert " + sourceSjis + " " + targetSjis);
      return 1;
    }
  }
  TraceLine("convert refused " + sourceSjis + " " + targetSjis + ": " + why);
  return 0;
}

void CDebugViewers::FollowPosition() {
  CScriptInterpreter* in = m_game.interpreter ? m_game.interpreter() : nullptr;
  // The position is an offset into the interpreter's script, so it means something to the viewer
  // only while both hold the same file.
  if (in && sjis::EqualsNoCase(in->script().fileName, m_script->fileName())) m_script->Follow(in->position());
}

std::string CDebugViewers::DumpText() {
  // Paint does this for a shown script viewer; the dump also covers hidden ones and so has to do
  // it itself.
  FollowPosition();
  std::string out;
  for (CViewer* v : m_all) {
    out += "== " + sjis::ToUtf8(v->name) + (v->shown ? " (shown)" : "") + "\n";
    for (const std::string& line : v->Lines()) out += sjis::ToUtf8(line) + "\n";
  }
  return out;
}

bool CDebugViewers::Dump(const std::string& path, std::string& error) {
  if (!WriteFileAtomically(path, DumpText(), &error)) {
    m_game.trace.Line("error", "--dump-viewers " + path + ": " + error);
    return false;
  }
  m_game.trace.Line("viewer", "dump " + path);
  return true;
}

int CDebugViewers::SetVariable(std::string_view nameSjis, std::string_view valueSjis) {
  CScriptInterpreter* in = m_game.interpreter ? m_game.interpreter() : nullptr;
  // The assignment is the script's own <Mov>: a name or value that would cut the command short is refused.
  const bool bad = nameSjis.empty() || nameSjis.find_first_of("<>,\r\n") != std::string_view::npos ||
                   valueSjis.find_first_of("<>,\r\n") != std::string_view::npos;
  // The variable must exist already as a number or a string, so a mistyped name is refused. in is
  // tested first because the lookups go through it.
  if (!in || bad ||
      (!in->services().variables->FindNumber(nameSjis) && !in->services().variables->FindString(nameSjis))) {
    TraceLine("set refused " + std::string(nameSjis));
    return 0;
  }
  in->ExecuteCommand("<Mov " + std::string(nameSjis) + "," + std::string(valueSjis) + ">");
  // Read back after the command, so the trace shows what the variable now holds and not what was
  // typed.
  const NumericVariable* n = in->services().variables->FindNumber(nameSjis);
  TraceLine("set " + std::string(nameSjis) + " " +
            (n ? std::to_string(n->value) : in->services().variables->GetString(nameSjis)));
  return 1;
}

int CDebugViewers::JumpToLine(int line) {
  CScriptInterpreter* in = m_game.interpreter ? m_game.interpreter() : nullptr;
  const int start = m_script->LineStart(line);
  // start is an offset in the viewer's text and would point to an unrelated place in another
  // script, so the files must match. A negative start means the line has none.
  if (!in || start < 0 || !sjis::EqualsNoCase(in->script().fileName, m_script->fileName())) {
    TraceLine("jump refused " + m_script->fileName() + ":" + std::to_string(line));
    return 0;
  }
  // A forced jump: the click wait in progress is ended and the script runs on from that line.
  if (in->waitingForClick()) in->EndClickWait();
  in->ClearTimeWait();
  in->SetPosition(start);
  // Tells the viewer at once, without waiting for the next Paint to follow the interpreter.
  Position(in->script().fileName, start);
  TraceLine("jump " + m_script->fileName() + ":" + std::to_string(line));
  return 1;
}

int CDebugViewers::RunFromFile(const std::string& fileSjis) {
  if (fileSjis.empty() || !m_game.startNewGame) {
    TraceLine("run refused " + fileSjis);
    return 0;
  }
  // Traced before the call, so this line comes ahead of what the new game writes.
  TraceLine("run " + fileSjis);
  m_game.startNewGame(fileSjis);
  return 1;
}

int CDebugViewers::CopySelectedLines(int count) {
  const int first = m_script->selectedLine();
  // The last line is inclusive: a count of 1 copies just the selected line, and a count below 1 is
  // treated as 1.
  const std::string text = m_script->LinesText(first, first + std::max(count, 1) - 1);
  // 0 is success here; the -2 for a missing clipboard callback counts as a failure like the
  // others, and the return value turns success into 1.
  const int result = m_game.copyToClipboard ? m_game.copyToClipboard(text) : -2;
  TraceLine("copy " + m_script->fileName() + ":" + std::to_string(first) + (result == 0 ? "" : " failed"));
  return result == 0;
}

int CDebugViewers::TestPlay() {
  CSoundProcess* p = m_sound->Selected();
  // A channel may be missing or have no sound name; either way there is nothing to play.
  if (!p || p->soundName().empty()) return TraceLine("play refused"), 0;
  // The viewer's loop setting decides, not what the script last asked of the channel.
  const bool atPosition = m_sound->loop && m_sound->loopPosition >= 0;
  // Set before Play, so the sound starts with this mode. Position 0 is a valid loop start and -1
  // means none, hence the test for >= 0 above.
  p->SetLoopPositionMode(atPosition ? 1 : 0, atPosition ? static_cast<uint32_t>(m_sound->loopPosition) : 0);
  p->Play(m_sound->loop ? 1 : 0);
  std::string how = m_sound->loop ? " loop" : "";
  if (atPosition) how += " " + std::to_string(m_sound->loopPosition);
  TraceLine("play " + p->soundName() + how);
  return 1;
}

int CDebugViewers::StopSound() {
  CSoundProcess* p = m_sound->Selected();
  if (!p) return 0;
  p->Stop();
  TraceLine("stop " + p->soundName());
  return 1;
}

int CDebugViewers::WriteSelectedSurface() {
  std::string name;
  const PixelView view = m_surf->Selected(&name).pixels;
  if (view.empty()) return TraceLine("bmp refused " + SJ("サーフェイスがありません")), 0;
  // A width of 640 passes and 642 is refused, before memory is taken for the pixels.
  if (view.width % 8 != 0) return TraceLine("bmp refused " + name + " " + SJ("※幅を8の倍数にして下さい")), 0;
  // The cast makes the product a size_t and not an int, which a large surface could overflow.
  std::vector<uint8_t> rgb(static_cast<size_t>(view.width) * view.height * 3);
  for (int y = 0; y < view.height; ++y)
    ConvertRowTo24(view.row(y), rgb.data() + static_cast<size_t>(y) * view.width * 3, view.width, view.formatCode);
  bmp::Layout layout;
  layout.width = view.width;
  layout.height = view.height;
  // Packs the bytes B, G, R into one opaque value: 0x10, 0x20, 0x30 become 0xFF302010. rgb and
  // view are captured by reference, so layout must be encoded before they go out of scope.
  layout.pixel = [&rgb, &view](int x, int y) {
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * view.width + x) * 3;  // B, G, R
    return 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
  };
  const std::string path = m_game.outputPath ? m_game.outputPath(sjis::ToUtf8(name) + ".bmp") : std::string();
  std::string error;
  // An empty path means no output folder is set; the write is then skipped and error stays empty.
  if (path.empty() || !WriteFileAtomically(path, bmp::Encode(layout), &error))
    return TraceLine("bmp refused " + name + " " + error), 0;
  m_game.trace.Line("viewer", "bmp " + path);
  return 1;
}

// Passed on whether or not the viewer is shown, as are Position and JumpStack, so a script viewer
// opened later already has its text and place.
void CDebugViewers::ScriptText(std::string_view fileName, std::string_view text) {
  m_script->ScriptText(fileName, text);
}
void CDebugViewers::Position(std::string_view fileName, int position) { m_script->Position(fileName, position); }
void CDebugViewers::JumpStack(const ReturnStack& stack) { m_script->JumpStack(stack); }
