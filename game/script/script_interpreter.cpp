/*
 * Runs a script segment by segment: once a frame Update settles pending waits, choices and input,
 * and if nothing holds the script, RunScript takes segments from the current text until one asks
 * for a pause. Text goes to the message window, while a command goes through ExecuteCommand to
 * RunCore or to the family the command table names. The number a handler gives back decides
 * whether the loop goes on, shows the page or ends the frame. m_position is moved past a segment
 * before the segment runs, so jumps and returns work simply by overwriting it. Script text is
 * replaced through Adopt, which keeps the line table and the parser's error reporter in step with
 * the file.
 */
#include "game/script/script_interpreter.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <unordered_map>

#include "game/script/message/message_layout.h"
#include "game/script/state/byte_io.h"
#include "platform/sjis.h"
#include "platform/sjis_fold.h"

namespace {

// A family that is not built yet: visible in the trace, never taken for done.
template <typename Base>
class CUnbuilt final : public Base {
 public:
  // The result 0 lets RunScript go straight on, so a script can run through commands of a family
  // that is not connected.
  int Execute(CScriptInterpreter& interpreter, const CScriptCommand& command) override {
    interpreter.Trace("not built yet: " + std::string(command.name));
    return 0;
  }
};

// Stand-in message window: text is complete as soon as it is shown.
class CTraceWindow final : public IMessageWindow {
 public:
  explicit CTraceWindow(CScriptInterpreter& i) : m_i(i) {}
  bool HasCharacters() override { return m_chars; }
  void AppendText(std::string_view text) override {
    m_chars = m_chars || !text.empty();
    // The tracing check comes first so that the line is not built when nobody listens.
    if (m_i.tracing()) m_i.Trace("text \"" + std::string(text) + "\"");
  }
  void SetSpeaker(std::string_view name) override {
    if (m_i.tracing()) m_i.Trace("speaker \"" + std::string(name) + "\"");
  }
  void ApplyFontSettings() override {}
  void StartDisplay(int) override { m_chars = false; }  // the next page starts empty once shown
  void ShowAll() override {}
  bool DisplayComplete() override { return true; }

 private:
  CScriptInterpreter& m_i;
  bool m_chars = false;
};

using F = CScriptInterpreter::Family;

// Tells the two forms of If apart. The size test keeps size() - 4 from wrapping round on names
// shorter than four bytes.
bool HasTxtExtension(std::string_view name) {
  return name.size() >= 4 && EqualsNoCase(name.substr(name.size() - 4), ".txt");
}

}  // namespace

// Writes every slot, used or not, so the block has one fixed size: the count, then the positions,
// then 32 bytes for each file name. With 100 slots that is 4 + 400 + 3200 = 3604 bytes. Decode
// relies on this exact order.
std::string ReturnStack::Encode() const {
  std::string out;
  byte_io::PutInt(out, count);
  for (int p : positions) byte_io::PutInt(out, p);
  for (const std::string& f : files) byte_io::PutFixed(out, f, 32);
  return out;
}

// Reads into a local stack and replaces this one only after all checks have passed, so a refused
// block leaves the current stack as it was.
bool ReturnStack::Decode(std::string_view block) {
  if (block.size() != kBlockSize) return false;
  byte_io::Reader r(block);
  ReturnStack read;
  r.GetInt(read.count);
  if (read.count < 0 || read.count > kCapacity) return false;
  for (int& p : read.positions) r.GetInt(p);
  for (size_t i = 0; i < read.files.size(); ++i) {
    // The field is looked up by offset as well as read in sequence, because the terminator has to
    // be checked in the raw bytes. With 100 slots, name 2 starts at 4 + 400 + 64 = 468. A field
    // without a zero byte would hold a name longer than the 31 bytes a script file name may have.
    std::string_view field = block.substr(4 + 4 * kCapacity + 32 * i, 32);
    if (field.find('\0') == std::string_view::npos) return false;
    r.GetFixed(read.files[i], 32);
  }
  // Positions are checked only in the slots in use. Whether they lie within their files cannot be
  // told here, since those files are not loaded.
  for (int i = 0; i < read.count; ++i)
    if (read.positions[static_cast<size_t>(i)] < 0) return false;
  *this = std::move(read);
  return true;
}

// The cut length comes from sjis::CutLength because in Shift-JIS a plain cut at 63 bytes could
// leave half of a two-byte character. Unlike the SceneSet command, this does not refresh the
// caption.
void CScriptInterpreter::SetSceneName(std::string_view name) {
  m_sceneName.assign(name.substr(0, sjis::CutLength(name, 63)));
}

// The index of an entry is the command id that FindCommand returns and ExecuteCommand looks up
// again, so inserting or moving a row changes ids. The spelling matters too: RunCore and
// Arithmetic compare against it exactly.
const std::vector<CScriptInterpreter::CommandInfo>& CScriptInterpreter::CommandTable() {
  static const std::vector<CommandInfo> table = {
      // Control flow and variables.
      {"Jump", F::kCore},
      {"JumpR", F::kCore},
      {"Return", F::kCore},
      {"JumpClear", F::kCore},
      {"If", F::kCore},
      {"Mov", F::kCore},
      {"Add", F::kCore},
      {"Sub", F::kCore},
      {"Mul", F::kCore},
      {"Div", F::kCore},
      {"Mod", F::kCore},
      {"Inc", F::kCore},
      {"Dec", F::kCore},
      {"Rnd", F::kCore},
      // System.
      {"SceneSet", F::kCore},
      {"TitleReturn", F::kCore},
      {"SystemIcon", F::kCore},
      {"SaveRun", F::kSystem},
      {"TarotAdd", F::kSystem},
      {"TarotDel", F::kSystem},
      {"TarotRun", F::kSystem},
      // Image objects.
      {"ImageCreate", F::kImage},
      {"ImageInit", F::kImage},
      {"BgInit", F::kImage},
      {"ChrInit", F::kImage},
      {"Image", F::kImage},
      {"ImageLoad", F::kImage},
      {"ImageLoadInit", F::kImage},
      {"ImageLoadEye", F::kImage},
      {"ImagePos", F::kImage},
      {"ImageVisible", F::kImage},
      {"ImageRGBA", F::kImage},
      {"ImageReverse", F::kImage},
      {"ImageNegaposi", F::kImage},
      {"ImageMono", F::kImage},
      {"ImageRate", F::kImage},
      {"ImageMove", F::kImage},
      {"ImageMoveRate", F::kImage},
      {"ImageFade", F::kImage},
      {"ImageShake", F::kImage},
      {"ImageShake2", F::kImage},
      {"ImagePry", F::kImage},
      {"ImageParts", F::kImage},
      {"ImagePartsDel", F::kImage},
      // Sound and movies.
      {"SoundInit", F::kSound},
      {"SoundLoad", F::kSound},
      {"SoundPlay", F::kSound},
      {"SoundRun", F::kSound},
      {"SoundLoop", F::kSound},
      {"SoundDir", F::kSound},
      {"SoundMute", F::kSound},
      {"SoundVolume", F::kSound},
      {"SoundLoopPos", F::kSound},
      {"SoundFade", F::kSound},
      {"ImageMovieLoad", F::kSound},
      {"ImageMovieStop", F::kSound},
      {"ImageMoviePause", F::kSound},
      {"ImageMovieRun", F::kNoEffect},
      {"ImageMovieLoop", F::kNoEffect},
      // Message windows (the two waits belong to the core: they are its wait states).
      {"WinOn", F::kWindow},
      {"WinOff", F::kWindow},
      {"WinCurrent", F::kWindow},
      {"WinImage", F::kWindow},
      {"WinPos", F::kWindow},
      {"WinMsgHome", F::kWindow},
      {"WinFrame", F::kWindow},
      {"WinClear", F::kWindow},
      {"WinMsgLength", F::kWindow},
      {"WinDefFontColor", F::kWindow},
      {"WinDefFontSize", F::kWindow},
      {"WinFontColor", F::kWindow},
      {"/WinFontColor", F::kWindow},
      {"WinFontSize", F::kWindow},
      {"/WinFontSize", F::kWindow},
      {"WinNumber", F::kWindow},
      {"WinString", F::kWindow},
      {"WinRubi", F::kWindow},
      {"WinEmo", F::kWindow},
      {"WinAlign", F::kWindow},
      {"WinNovel", F::kWindow},
      {"Face", F::kWindow},
      {"KW", F::kCore},
      {"TW", F::kCore},
      // Choices.
      {"SltAdd", F::kChoice},
      {"SltDel", F::kChoice},
      {"SltRun", F::kChoice},
      {"SltMaskHitSet", F::kChoice},
      {"SltMaskOverSet", F::kChoice},
      {"SltMaskAdd", F::kChoice},
      {"SltMaskDel", F::kChoice},
      {"SltMaskRun", F::kChoice},
      // Effects and transitions.
      {"Update", F::kEffect},
      {"RkoScope", F::kEffect},
      {"EasyRain", F::kEffect},
      {"EasyRainPow", F::kEffect},
      {"EasyRainSpeed", F::kEffect},
      {"EasyRainAngle", F::kEffect},
      {"EasyRainRand", F::kEffect},
      {"EasySnow", F::kEffect},
      {"EasySnowPow", F::kEffect},
      {"EasySnowSpeed", F::kEffect},
      {"EasySnowAngle", F::kEffect},
      {"EasySnowRand", F::kEffect},
      {"EasyLeaf", F::kEffect},
      {"EasyLeafCustom", F::kEffect},
      {"EasyLeafPow", F::kEffect},
      {"EasyLeafSpeed", F::kEffect},
      {"EasyLeafAngle", F::kEffect},
      {"EasyLeafRand", F::kEffect},
      {"EasyLeafInit", F::kEffect},
      {"EasyLeafSet", F::kEffect},
      {"ZoomCreate", F::kEffect},
      {"ZoomInit", F::kEffect},
      {"ZoomVisible", F::kEffect},
      {"ZoomDst", F::kEffect},
      {"ZoomSrc", F::kEffect},
      {"ZoomMove", F::kEffect},
      {"ZoomFade", F::kEffect},
  };
  return table;
}

// Returns the index in CommandTable, or -1 for an unknown name. Case is folded on both sides, so
// "jump" and "JUMP" find the same entry. The map is built once, on the first call.
int CScriptInterpreter::FindCommand(std::string_view name) {
  // The table's names are ASCII: a name with any other byte is no command.
  static const std::unordered_map<std::string, int> byLowerName = [] {
    std::unordered_map<std::string, int> map;
    const auto& table = CommandTable();
    for (size_t i = 0; i < table.size(); ++i) {
      map.emplace(sjis::FoldCase(table[i].name), static_cast<int>(i));  // the first of equal names wins
    }
    return map;
  }();
  auto it = byLowerName.find(sjis::FoldCase(name));
  return it == byLowerName.end() ? -1 : it->second;
}

CScriptInterpreter::CScriptInterpreter(CScriptServices services, CCommandFamilies families)
    : m_services(std::move(services)), m_families(families) {
  auto standIn = [this](auto*& slot, auto tag) {
    using Base = typename decltype(tag)::type;
    if (!slot) {
      auto made = std::make_unique<CUnbuilt<Base>>();
      // The raw pointer is taken before the move, which leaves "made" empty. m_standIns keeps the
      // object alive for as long as the interpreter lives.
      slot = made.get();
      m_standIns.push_back(std::move(made));
    }
  };
  standIn(m_families.image, std::type_identity<IImageCommands>{});
  standIn(m_families.sound, std::type_identity<ISoundCommands>{});
  standIn(m_families.window, std::type_identity<IWindowCommands>{});
  standIn(m_families.choice, std::type_identity<IChoiceCommands>{});
  standIn(m_families.effect, std::type_identity<IEffectCommands>{});
  standIn(m_families.system, std::type_identity<ISystemCommands>{});
  if (!m_families.message) {
    // The window only stores the reference it is given, so handing out *this during construction
    // is fine.
    m_standInWindow = std::make_unique<CTraceWindow>(*this);
    m_families.message = m_standInWindow.get();
  }
  // Without the application's random source every draw is 0 (Rnd gives its low bound).
  if (!m_services.random) m_services.random = [] { return 0; };
}

CScriptInterpreter::~CScriptInterpreter() = default;

void CScriptInterpreter::Trace(std::string_view line) {
  if (m_services.trace) m_services.trace(line);
}

// Sends the line to the error log and also to the trace, where it appears in order among the
// commands around it.
void CScriptInterpreter::ErrorLog(std::string_view line) {
  if (m_services.errorLog) m_services.errorLog(line);
  Trace(std::string("error: ") + std::string(line));
}

int CScriptInterpreter::LineOf(int position) const {
  return static_cast<int>(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position) - m_lineStarts.begin());
}

// Loads a file and its labels into "out" without touching the current script, so the caller can
// still back out. Returns 0 with "out" empty when the name is too long or the file cannot be read.
int CScriptInterpreter::ReadScriptInto(std::string_view fileName, ScriptFile& out) {
  out.Clear();
  if (fileName.size() > ScriptFile::kMaxFileName) {
    ErrorLog("script file name longer than 31 bytes refused: " + std::string(fileName));
    return 0;
  }
  std::string bytes;
  if (!m_services.readScript || !m_services.readScript(fileName, bytes)) {
    ErrorLog("[×] script not found: " + std::string(fileName));
    return 0;
  }
  out.fileName.assign(fileName);
  out.text = std::move(bytes);
  // The parser has a single reporter, so it is pointed at the new file while the labels are built
  // and then back at the current one. Otherwise messages about one file would carry the name of
  // the other.
  SetReporterFor(out.fileName);
  m_services.parser->BuildLabels(out);
  SetReporterFor(m_script.fileName);
  return 1;
}

// The part common to every change of script. It leaves m_position alone, so the caller has to set
// a position that belongs to the new text.
void CScriptInterpreter::Adopt(ScriptFile&& file) {
  m_script = std::move(file);
  m_lineStarts.clear();
  m_lineStarts.push_back(0);
  // A line starts after its "\n": for "ab\ncd" the starts are 0 and 3. They come out in rising
  // order, which the binary search in LineOf needs.
  for (size_t i = 0; i < m_script.text.size(); ++i)
    if (m_script.text[i] == '\n') m_lineStarts.push_back(static_cast<int>(i + 1));
  SetReporterFor(m_script.fileName);
  if (m_services.reports) m_services.reports->ScriptText(m_script.fileName, m_script.text);
}

// On return m_position still holds the value from the old file. Start, Return and JumpTo set it
// right afterwards.
void CScriptInterpreter::MakeCurrent(ScriptFile&& file) {
  Adopt(std::move(file));
  if (m_services.record) m_services.record->SelectFile(m_script.fileName, 0);
  if (m_services.errorLog) {
    m_services.errorLog("====================================");
    m_services.errorLog(SJ("【Read】 ") + m_script.fileName + SJ(" 読込"));
    m_services.errorLog("====================================");
  }
  Trace("load " + m_script.fileName);
}

// Swaps in new text at a given position and keeps the return stack and any time wait. The position
// is clamped to the text; at the very end RunScript has nothing left to run. A click wait belongs
// to the old page, so it is ended to let the new text go on.
void CScriptInterpreter::ReplaceScript(ScriptFile&& file, int position) {
  Adopt(std::move(file));
  m_position = std::clamp(position, 0, m_script.length());
  if (m_services.record) m_services.record->SelectFile(m_script.fileName, m_position);
  if (m_waitClick) EndClickWait();
  ReportPosition();
}

void CScriptInterpreter::ReportPosition() {
  if (m_services.reports) m_services.reports->Position(m_script.fileName, m_position);
}

void CScriptInterpreter::ReportStack() {
  if (m_services.reports) m_services.reports->JumpStack(m_returnStack);
}

// The name is captured by copy, because the ScriptFile it came from may be moved or cleared while
// the reporter stays set.
void CScriptInterpreter::SetReporterFor(const std::string& fileName) {
  m_services.parser->SetReporter([this, fileName](std::string_view what, int position) {
    ErrorLog(fileName + ":" + std::to_string(position) + ": " + std::string(what) + " over its limit, cut");
  });
}

// Returns 1 on every path. An empty name or the name of the current script changes nothing and
// does not read the file again, so a caller that wants a fresh read must clear m_script first, as
// Start does.
int CScriptInterpreter::LoadScript(std::string_view fileName) {
  if (fileName.empty() || EqualsNoCase(fileName, m_script.fileName)) return 1;
  ScriptFile file;
  if (!ReadScriptInto(fileName, file)) {
    // The old text is gone and the new cannot be read: the script ends here.
    m_script.Clear();
    m_lineStarts.assign(1, 0);
    m_position = 0;
    return 1;
  }
  MakeCurrent(std::move(file));
  return 1;
}

// Searches the current script only. When the label is missing, the position stays after the jump
// command and the script goes on from there.
int CScriptInterpreter::JumpToLabel(std::string_view label) {
  int target = CScriptParser::FindLabel(m_script, label);
  if (target < 0) {
    ErrorLog("label not found: " + m_script.fileName + ":" + std::string(label));
    return 0;
  }
  m_position = target;
  if (m_services.record) m_services.record->SelectFile(m_script.fileName, m_position);
  Trace("jump " + m_script.fileName + ":" + std::string(label) + " -> " + std::to_string(target));
  ReportPosition();
  return 1;
}

// A lone argument is a label, although it arrives as "file": JumpTo("start", "") looks for "start"
// in the current script.
int CScriptInterpreter::JumpTo(std::string_view file, std::string_view label) {
  if (label.empty()) return JumpToLabel(file);
  if (file.empty() || EqualsNoCase(file, m_script.fileName)) return JumpToLabel(label);
  // Look the label up in the target before switching, so that a missing one leaves the
  // current file and position as they were.
  ScriptFile target;
  if (!ReadScriptInto(file, target)) return 0;
  if (CScriptParser::FindLabel(target, label) < 0) {
    ErrorLog("label not found: " + std::string(file) + ":" + std::string(label));
    return 0;
  }
  MakeCurrent(std::move(target));
  return JumpToLabel(label);
}

// Zero cancels a running wait. Start and duration are kept apart, rather than as an end time, so
// that Update can compare them correctly when the clock wraps.
void CScriptInterpreter::SetTimeWait(uint32_t durationMs) {
  if (durationMs == 0) {
    m_timeWait = 0;
    return;
  }
  m_timeWait = 1;
  m_timeWaitStart = m_services.clock->NowMs();
  m_timeWaitDuration = durationMs;
}

// Voices are stopped along with the wait, so the voice of one page does not run on into the next.
void CScriptInterpreter::EndClickWait() {
  m_waitClick = 0;
  m_families.sound->StopVoices();
}

// Leaves early when the mode would not change, so SkipModeChanged is called only on a real switch,
// however often callers turn skip off.
void CScriptInterpreter::SetSkipMode(int on) {
  COptionBlock& o = *m_services.options;
  if ((o[COptionBlock::kSkip] != 0) == (on != 0)) return;
  o[COptionBlock::kSkip] = on ? 1 : 0;
  m_families.system->SkipModeChanged(o[COptionBlock::kSkip]);
  Trace(on ? "skip on" : "skip off");
}

void CScriptInterpreter::SetAutoMode(int on) {
  COptionBlock& o = *m_services.options;
  o[COptionBlock::kAuto] = on ? 1 : 0;
  // Switching auto on restarts its delay even if it was on already. Update casts the value back to
  // unsigned, so a time above the int range survives the round trip.
  if (on) o[COptionBlock::kAutoTimerStart] = static_cast<int>(m_services.clock->NowMs());
}

// Pressing takes control back from skip and auto. It does not turn the page by itself: Update does
// that only for kInputAdvance.
void CScriptInterpreter::PressButton() {
  m_input = kInputPressed;
  SetSkipMode(0);
  SetAutoMode(0);
}

void CScriptInterpreter::Start(std::string_view fileName) {
  // Clearing first makes LoadScript read the file even when the same script was running, since it
  // skips a name that is already current.
  m_script.Clear();
  m_returnStack.Clear();
  m_waitClick = m_timeWait = movieWait = choicesActive = maskChoiceActive = saveScreenRun = 0;
  LoadScript(fileName.empty() ? std::string_view("main.txt") : fileName);
  // LoadScript leaves the position of the earlier script in place, so it is reset only after the
  // load.
  m_position = 0;
  ReportPosition();
  ReportStack();
  SetSkipMode(0);
  SetAutoMode(0);
  if (m_services.variables) m_services.variables->SetNumber("g_scene_mode", 0);
}

// Splits a command, finds it and passes it to its family, returning the code RunScript acts on. An
// unknown name gives 0, so the script passes over it and only the trace shows it.
int CScriptInterpreter::ExecuteCommand(std::string_view segment) {
  CScriptParser& parser = *m_services.parser;
  CScriptCommand c;
  c.segment = segment;
  std::string name;
  c.argumentCount = parser.SplitCommand(segment, name, c.args, m_segmentStart);
  c.id = FindCommand(name);
  // Where the command stands, taken before it runs: a jump may change the file.
  std::string where;
  if (m_services.trace)
    where =
        m_script.fileName + ":" + std::to_string(m_segmentStart) + ":" + std::to_string(LineOf(m_segmentStart)) + ": ";
  int result = 0;
  if (c.id >= 0) {
    const CommandInfo& info = CommandTable()[static_cast<size_t>(c.id)];
    // From here on the name has the table's spelling, whatever case the script used, which the
    // exact comparisons in RunCore depend on.
    c.name = info.name;
    switch (info.family) {
      case F::kCore:
        result = RunCore(c);
        break;
      case F::kImage:
        result = m_families.image->Execute(*this, c);
        break;
      case F::kSound:
        result = m_families.sound->Execute(*this, c);
        break;
      case F::kWindow:
        result = m_families.window->Execute(*this, c);
        break;
      case F::kChoice:
        result = m_families.choice->Execute(*this, c);
        break;
      case F::kEffect:
        result = m_families.effect->Execute(*this, c);
        break;
      case F::kSystem:
        result = m_families.system->Execute(*this, c);
        break;
      // Known to the table and shown in the trace, but nothing runs and the result stays 0.
      case F::kNoEffect:
        break;
    }
  }
  if (m_services.trace) {
    // A traced line reads, for example, "main.txt:120:7: Jump(start) -> 0": file, byte position,
    // line, command and result.
    std::string line = where + (c.id >= 0 ? std::string(c.name) : name) + "(";
    for (int i = 0; i < c.argumentCount; ++i) line += (i ? "," : "") + c.Arg(i);
    line += ") -> " + std::to_string(result);
    if (c.id < 0) line += " unknown command";
    Trace(line);
  }
  return result;
}

// Results here are 0 to go on, 1 to show the page and wait, and 2 to end the frame.
int CScriptInterpreter::RunCore(const CScriptCommand& c) {
  std::string_view n = c.name;
  if (n == "Jump") return Jump(c, 0);
  if (n == "JumpR") return Jump(c, 1);
  if (n == "Return") return Return();
  if (n == "JumpClear") {
    m_returnStack.Clear();
    ReportStack();
    return 0;
  }
  if (n == "If") return If(c);
  if (n == "SceneSet") {
    m_sceneName.assign(c.Arg(0).substr(0, sjis::CutLength(c.Arg(0), 63)));
    m_families.system->RefreshCaption(*this);
    return 0;
  }
  if (n == "TitleReturn") {
    m_families.system->EndGame(*this);
    return 2;
  }
  if (n == "SystemIcon") {
    systemIconsVisible = EqualsNoCase(c.Arg(0), "ON") ? 1 : 0;
    m_families.system->SetSystemIcons(systemIconsVisible);
    return 2;
  }
  if (n == "KW") {
    m_waitClick = 1;
    // Noted now because the voice may have ended by the time Update chooses between the two auto
    // speeds.
    voiceAtClickWait = m_families.sound->VoicePlaying() ? 1 : 0;
    return 1;
  }
  if (n == "TW") {
    int ms = Eval(c.Arg(0));
    // A zero or negative time sets no wait, but the result 1 still shows the page and ends the
    // frame.
    SetTimeWait(ms > 0 ? static_cast<uint32_t>(ms) : 0);
    return 1;
  }
  return Arithmetic(c);
}

// File and position are taken before the jump, which overwrites both. The position is already past
// the JumpR command, so Return goes on with the segment after it. The entry is pushed only once
// the jump has succeeded; a failed JumpR leaves nothing to return to.
int CScriptInterpreter::Jump(const CScriptCommand& c, int pushReturn) {
  const std::string fromFile = m_script.fileName;
  const int fromPos = m_position;
  if (pushReturn && m_returnStack.count >= ReturnStack::kCapacity) {
    // Refused rather than dropping the oldest caller: the script's own nesting is wrong.
    ErrorLog("return stack full (100 entries): " + fromFile + ":" + std::to_string(fromPos) + " JumpR refused");
    return 0;
  }
  if (!JumpTo(c.Arg(0), c.Arg(1))) return 0;
  if (pushReturn) {
    size_t i = static_cast<size_t>(m_returnStack.count++);
    m_returnStack.positions[i] = fromPos;
    m_returnStack.files[i] = fromFile;
    ReportStack();
  }
  return 0;
}

// With an empty stack the command does nothing and the script goes on below it.
int CScriptInterpreter::Return() {
  if (m_returnStack.count <= 0) return 0;
  size_t i = static_cast<size_t>(--m_returnStack.count);
  std::string file = std::move(m_returnStack.files[i]);
  int pos = m_returnStack.positions[i];
  // The slot is emptied because Encode writes unused slots too, and old entries would otherwise
  // end up in the block.
  m_returnStack.files[i].clear();
  m_returnStack.positions[i] = 0;
  // For a call within one file this changes nothing, as LoadScript skips the current name. The
  // position is set afterwards, since a newly loaded file does not bring one.
  if (!file.empty()) LoadScript(file);
  m_position = pos;
  if (m_services.record) m_services.record->SelectFile(m_script.fileName, m_position);
  Trace("return " + m_script.fileName + ":" + std::to_string(pos));
  ReportPosition();
  ReportStack();
  return 0;
}

// Splits a comparison into left side, operator and right side, dropping blanks and the outer
// brackets: "(a >= 10)" becomes "a", ">=" and "10". "=" and "==" mean the same. A missing or
// unknown operator makes the condition false.
bool CScriptInterpreter::Condition(std::string_view t) const {
  auto isOp = [](char ch) { return ch == '!' || ch == '<' || ch == '>' || ch == '='; };
  std::string left, op, right;
  size_t i = 0;
  while (i < t.size() && !isOp(t[i])) {
    size_t n = (sjis::IsLeadByte(t[i]) && i + 1 < t.size()) ? 2 : 1;
    if (n == 2 || (t[i] != '(' && t[i] != ' ' && t[i] != '\t')) left.append(t.substr(i, n));
    i += n;
  }
  while (i < t.size() && isOp(t[i]) && op.size() < 2) op.push_back(t[i++]);
  for (; i < t.size(); ++i)
    if (t[i] != ' ' && t[i] != '\t' && t[i] != ')') right.push_back(t[i]);
  const int a = Eval(left), b = Eval(right);
  if (op == "=" || op == "==") return a == b;
  if (op == "!=") return a != b;
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  if (op == ">=") return a >= b;
  return false;
}

// Takes a label, or a .txt file and a label, followed by conditions. All conditions of a group
// must hold, and an argument starting with "|" closes the group and opens another: with "a=1",
// "b=2", "|", "c=3" the jump happens if a is 1 and b is 2, or if c is 3.
int CScriptInterpreter::If(const CScriptCommand& c) {
  const bool withFile = HasTxtExtension(c.Arg(0));
  const std::string file = withFile ? c.Arg(0) : std::string();
  const std::string label = withFile ? c.Arg(1) : c.Arg(0);
  int first = withFile ? 2 : 1;
  bool group = true;
  int conditions = 0;
  auto jump = [&] {
    if (withFile)
      JumpTo(file, label);
    else
      JumpToLabel(label);
  };
  for (int i = first; i < c.argumentCount; ++i) {
    const std::string& a = c.Arg(i);
    if (!a.empty() && a[0] == '|') {
      // The loop goes on after a jump; a later group that also holds only jumps to the same label
      // again. An empty group does not count as true, hence the test of "conditions".
      if (group && conditions) jump();
      group = true;
      conditions = 0;
      continue;
    }
    ++conditions;
    group = Condition(a) && group;
  }
  if (group && conditions) jump();
  return 0;
}

// A string variable comes first, then a numeric one as decimal digits; anything else is taken as
// literal text.
std::string CScriptInterpreter::StringValueOf(std::string_view argument) const {
  const CVariableTable& v = *m_services.variables;
  if (const StringVariable* s = v.FindString(argument)) return s->value;
  if (const NumericVariable* n = v.FindNumber(argument)) return std::to_string(n->value);
  return std::string(argument);
}

// Handles both kinds of variable. A string target takes only Mov and Add, where Add appends. A
// target that names no variable is left alone without an error.
int CScriptInterpreter::Arithmetic(const CScriptCommand& c) {
  CVariableTable& vars = *m_services.variables;
  std::string_view n = c.name;
  const std::string& target = c.Arg(0);
  if (StringVariable* s = vars.FindString(target); s && (n == "Mov" || n == "Add")) {
    std::string value = StringValueOf(c.Arg(1));
    vars.SetString(target, n == "Mov" ? value : s->value + value);
    m_families.system->RefreshCaption(*this);
    return 0;
  }
  NumericVariable* v = vars.FindNumber(target);
  if (!v) return 0;
  // Computed in 64 bits, then clamped by the setter: no overflow, no trap.
  const int64_t x = v->value;
  int64_t r = x;
  if (n == "Mov")
    r = Eval(c.Arg(1));
  else if (n == "Add")
    r = x + Eval(c.Arg(1));
  else if (n == "Sub")
    r = x - Eval(c.Arg(1));
  else if (n == "Mul")
    r = x * CScriptParser::ParseInt(c.Arg(1));
  else if (n == "Div" || n == "Mod") {
    // Division by zero leaves the target unchanged. Otherwise C++ rounds toward zero: -7 divided
    // by 2 gives -3, with remainder -1.
    const int64_t d = Eval(c.Arg(1));
    if (d == 0) return 0;
    r = n == "Div" ? x / d : x % d;
  } else if (n == "Inc")
    r = x + 1;
  else if (n == "Dec")
    r = x - 1;
  else if (n == "Rnd") {
    // The high bound is left out: with low 1, high 7 and a draw of 9 the result is 1 + 9 % 6 = 4.
    // If high is not above low, the result is low and nothing is drawn.
    const int64_t low = Eval(c.Arg(1)), high = Eval(c.Arg(2));
    r = high > low ? low + static_cast<int64_t>(m_services.random()) % (high - low) : low;
  } else {
    return 0;
  }
  vars.SetNumber(target, r);
  // The value is read back from the table, so the trace shows what was stored after clamping.
  if (n == "Rnd" && tracing()) Trace("rnd " + target + " = " + std::to_string(vars.NumberValue(target)));
  return 0;
}

// Works through segments until a command's result ends the frame, the text ends or the limit is
// reached. Results 0 and 5 go on, 5 after applying the font settings; 1 shows the page; 2 just
// stops; 3 and 4 also switch off skip and auto; 6 waits for a movie.
void CScriptInterpreter::RunScript() {
  CScriptParser& parser = *m_services.parser;
  IMessageWindow& window = *m_families.message;
  COptionBlock& options = *m_services.options;
  for (int segments = 0;; ++segments) {
    // Stops a script that loops without a wait from freezing the program. The position is kept, so
    // the next frame carries on where this one stopped.
    if (segments >= maxSegmentsPerFrame) {
      ErrorLog(m_script.fileName + ":" + std::to_string(m_position) + ": " + std::to_string(segments) +
               " segments without a wait in one frame");
      return;
    }
    // Read again on each pass, because the last command may have switched to another script.
    const int length = m_script.length();
    if (m_position >= length) return;
    m_position =
        parser.NextSegment(m_script.text, m_position, m_segment, window.HasCharacters() ? 1 : 0, &m_segmentStart);
    if (m_position >= length) return;
    if (CScriptParser::IsTextSegment(m_segment)) {
      // A speaker line: 【name】, an optional line end, then what is said; without "】" the
      // whole rest is the name and no text follows.
      message_layout::SpeakerLine speaker;
      if (message_layout::SplitSpeakerLine(m_segment, speaker)) {
        window.AppendText(speaker.speech);
        window.SetSpeaker(speaker.name);
        continue;
      }
      std::string_view run = m_segment;
      window.AppendText(run);
      continue;
    }
    const bool isWait = CReadTextRecord::IsWaitSegment(m_segment);
    const int result = ExecuteCommand(m_segment);
    switch (result) {
      case 5:
        window.ApplyFontSettings();
        continue;
      case 1: {
        window.ApplyFontSettings();
        int read = 0;
        if (isWait && m_services.record) {
          // Asked before the wait is marked below, since afterwards the page would count as read
          // the first time it is shown. Skip mode stops at an unread page unless skipping unread
          // text is allowed.
          read = m_services.record->IsCurrentWaitRead();
          if (!read && options[COptionBlock::kSkip] && !options[COptionBlock::kSkipUnread]) SetSkipMode(0);
        }
        window.StartDisplay(read);
        // Tested after the check above, which may just have switched skip off, so an unread page
        // that ended the skip is not shown all at once.
        if (options[COptionBlock::kSkip]) window.ShowAll();
        if (isWait && m_services.record) {
          m_services.record->MarkCurrentWait();
          m_services.record->NextWait();
        }
        return;
      }
      case 2:
        return;
      case 3:
        SetSkipMode(0);
        SetAutoMode(0);
        m_families.choice->ShowChoiceText();
        return;
      case 4:
        SetSkipMode(0);
        SetAutoMode(0);
        return;
      case 6:
        movieWait = 1;
        return;
      default:
        continue;
    }
  }
}

// Advances the game by one frame, with the first thing that holds the script winning: an open
// choice, then a movie, then a time wait, then a click wait. Only when none of them holds does
// RunScript run.
void CScriptInterpreter::Update() {
  COptionBlock& options = *m_services.options;
  const uint32_t now = m_services.clock->NowMs();
  const bool anyChoice = choicesActive || maskChoiceActive;
  if (options[COptionBlock::kSkipRequest]) {
    // The request is cleared even when it cannot be met, so one made during a choice is dropped
    // rather than acted on later.
    options[COptionBlock::kSkipRequest] = 0;
    // Without a read record every page counts as read.
    const bool read =
        !m_services.record || m_services.record->IsCurrentWaitRead() || options[COptionBlock::kSkipUnread];
    if (read && !anyChoice) SetSkipMode(1);
  }
  if (options[COptionBlock::kAutoRequest]) {
    options[COptionBlock::kAutoRequest] = 0;
    if (!anyChoice) SetAutoMode(1);
  }
  // Uses up the input of this frame: an advance is spent, and a press becomes a hold, so it counts
  // as new for one frame only.
  auto finish = [this] {
    if (m_input == kInputAdvance)
      m_input = kInputNone;
    else if (m_input == kInputPressed)
      m_input = kInputHeld;
  };
  if (choicesActive || maskChoiceActive) {
    m_families.choice->UpdateChoices(*this, m_input);
    return finish();
  }
  if (movieWait) {
    if (m_families.sound->MovieWaitOver()) movieWait = 0;
    return finish();
  }
  // Placed before the time wait check so that skip mode drops both kinds of wait and the script
  // can go on in this same frame.
  if (options[COptionBlock::kSkip]) {
    m_timeWait = 0;
    if (m_waitClick) EndClickWait();
  }
  if (m_timeWait) {
    // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 4 is 10 ms.
    if (now - m_timeWaitStart < m_timeWaitDuration) return;  // input left for the frame after
    m_timeWait = 0;
  }
  if (options[COptionBlock::kAuto] && m_waitClick) {
    IMessageWindow& window = *m_families.message;
    const int speed = options.Level(voiceAtClickWait ? COptionBlock::kAutoSpeedVoice : COptionBlock::kAutoSpeed);
    // Each speed level takes off half a second: level 7 gives (10 - 7) * 500 = 1500 ms, level 10
    // no delay.
    const uint32_t delay = static_cast<uint32_t>((10 - speed) * 500);
    const uint32_t start = static_cast<uint32_t>(options[COptionBlock::kAutoTimerStart]);
    // The delay runs from the start of the last character's reveal (the message display sets
    // the timer then); the page still ends only once all of it is shown.
    if (window.DisplayComplete() && now - start > delay && !m_families.sound->VoicePlaying()) {
      // Ending the wait here lets the test below fall through to RunScript, so the next page
      // starts in this frame.
      EndClickWait();
      options[COptionBlock::kAutoTimerStart] = static_cast<int>(now);
    }
  }
  if (m_waitClick) {
    // The first advance completes a page still being revealed; the next one ends the wait, and the
    // script goes on in the following frame.
    if (m_input == kInputAdvance) {
      IMessageWindow& window = *m_families.message;
      if (!window.DisplayComplete())
        window.ShowAll();
      else
        EndClickWait();
    }
  } else {
    RunScript();
  }
  finish();
}
