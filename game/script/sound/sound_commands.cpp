/*
 * Carries out the script's sound and movie commands on fifteen sound processes and one optional
 * movie player. Each command acts on the process and notes the request in a record beside it; the
 * records are what gets encoded for a save and replayed on restore. Volumes combine the options
 * with the channel's own mute and are applied again after each reset or load, and on request for
 * all channels. A movie started without Loop also sets a hold, which MovieWaitOver releases once
 * the player is no longer active.
 */
#include "game/script/sound/sound_commands.h"

#include <algorithm>

#include "engine/sound/sound_manager.h"
#include "game/effects/movie_dx_show.h"
#include "game/script/script_interpreter.h"
#include "game/script/state/game_options.h"

namespace {
int Eval(CScriptInterpreter& in, std::string_view arg) {
  return CScriptParser::EvalNumber(arg, in.services().variables);
}
bool IsMusic(int ch) { return ch <= 1; }
bool IsVoice(int ch) { return ch >= 5; }
}  // namespace

CSoundCommands::CSoundCommands(ITaskHost& host, CSoundManager& manager, IClock& clock, CSoundProcess::Reader reader,
                               const COptionBlock& options)
    : m_options(options) {
  for (int i = 0; i < kChannels; ++i) {
    auto c = std::make_unique<CSoundProcess>(host, manager, clock);
    c->SetTraceLabel(std::to_string(i));
    c->SetReader(reader);
    m_channels[static_cast<size_t>(i)] = std::move(c);
    Reset(i);
  }
}

// The record is cleared before the loop and volume are set, since ApplyVolume reads the mute from
// it.
void CSoundCommands::Reset(int ch) {
  channel(ch).ResetAndRelease();
  ChannelRecord& r = m_records[static_cast<size_t>(ch)];
  r = ChannelRecord{};
  r.loop = IsMusic(ch) ? 1 : 0;  // music loops unless the script says otherwise
  channel(ch).SetLoop(r.loop);
  ApplyVolume(ch);
}

void CSoundCommands::ResetAll() {
  for (int i = 0; i < kChannels; ++i) Reset(i);
}

void CSoundCommands::ApplyVolume(int ch) {
  CSoundProcess& c = channel(ch);
  c.SetMasterMute(m_options[9]);
  c.SetMasterVolume(CSoundProcess::MasterLevelVolume(m_options.Level(15)));
  // Each voice has its own option slots: channel 5 uses level 27 and mute 37, channel 14 level 36
  // and mute 46. Music and effects share one pair per kind.
  const int level = IsMusic(ch) ? 16 : IsVoice(ch) ? 22 + ch : 18;
  const int mute = IsMusic(ch) ? 10 : IsVoice(ch) ? 32 + ch : 12;
  // Either mute silences the channel, so lifting the script's mute does not override the player's
  // option.
  c.SetChannelMute(m_options[mute] || m_records[static_cast<size_t>(ch)].mute);
  c.SetCategoryVolume(CSoundProcess::CategoryLevelVolume(m_options.Level(level)));
}

int CSoundCommands::MovieVolume() const {
  if (m_options[9] || m_options[10]) return -10000;
  // A channel's volume law with the master and music levels and no fade or channel volume.
  const int master = CSoundProcess::MasterLevelVolume(m_options.Level(15));
  const int music = CSoundProcess::CategoryLevelVolume(m_options.Level(16));
  // The master scales the music level's distance from -10000. With master -2000 and music -1000:
  // (100 - 20) * 9000 / 100 - 10000 = -2800. A master of 0 leaves the music level as it is, and
  // -10000 gives -10000.
  return (100 + master / 100) * (music + 10000) / 100 - 10000;
}

void CSoundCommands::ApplyVolumes() {
  for (int i = 0; i < kChannels; ++i) ApplyVolume(i);
  if (m_movie) m_movie->SetVolume(MovieVolume());
}

int CSoundCommands::Load(int ch, const std::string& file) {
  const int r = channel(ch).Load(file, IsMusic(ch) ? CSoundManager::kStream : CSoundManager::kStatic);
  // The record keeps the shortened name, while the process and the voice recorder get the full
  // one.
  m_records[static_cast<size_t>(ch)].file = sound_records::FitName(file);
  ApplyVolume(ch);
  if (IsVoice(ch) && m_voiceRecorder) m_voiceRecorder(ch, file);
  return r;
}

bool CSoundCommands::VoicePlaying() {
  for (int ch = 5; ch < kChannels; ++ch) {
    // A paused voice does not count as playing here, yet StopVoices ends it too.
    if (channel(ch).IsPlaying() && !channel(ch).IsPaused()) return true;
  }
  return false;
}

void CSoundCommands::StopVoices() {
  for (int ch = 5; ch < kChannels; ++ch) {
    if (!channel(ch).IsPlaying() && !channel(ch).IsPaused()) continue;
    channel(ch).Stop();
    m_records[static_cast<size_t>(ch)].playing = m_records[static_cast<size_t>(ch)].paused = 0;
  }
}

int CSoundCommands::Execute(CScriptInterpreter& in, const CScriptCommand& cmd) {
  const std::string_view name = cmd.name;
  if (name.substr(0, 10) == "ImageMovie") return ExecuteMovie(cmd);
  // Tested before the channel is evaluated, because ALL is a word and not a channel number.
  if (name == "SoundInit" && cmd.Arg(0) == "ALL") {
    ResetAll();
    return 0;
  }
  const int ch = Eval(in, cmd.Arg(0));
  // Commands for a channel outside 0 to 14 are dropped without effect, before the number is used
  // as an index.
  if (ch < 0 || ch >= kChannels) return 0;
  CSoundProcess& c = channel(ch);
  ChannelRecord& r = m_records[static_cast<size_t>(ch)];
  // Negative times become 0; cast directly, -1 would turn into a fade of over four billion.
  const auto time = [&](int i) { return static_cast<uint32_t>(std::max(0, Eval(in, cmd.Arg(i)))); };
  if (name == "SoundInit") {
    Reset(ch);
  } else if (name == "SoundLoad") {
    Load(ch, cmd.Arg(1));
  } else if (name == "SoundPlay") {
    c.Stop();
    Load(ch, cmd.Arg(1));
    // Load leaves the record's loop alone, so a SoundLoop given before SoundPlay still holds.
    c.SetLoop(r.loop);
    if (cmd.Arg(2) == "ON") c.FadeIn(time(3), 1);  // before Play, so nothing sounds at full volume
    c.Play(r.loop);
    r.playing = 1, r.paused = 0, r.fadingOut = 0;
  } else if (name == "SoundRun") {
    const std::string& what = cmd.Arg(1);
    if (what == "Play") {
      // A paused sound goes on from where it stood, and the fade arguments are then ignored.
      if (c.IsPaused()) {
        c.TogglePause();
      } else {
        if (cmd.Arg(2) == "ON") c.FadeIn(time(3), 1);
        c.Play(r.loop);
      }
      r.playing = 1, r.paused = 0;
    } else if (what == "Pause") {
      // Pause is a toggle, so a second one resumes. The record takes the state from the process
      // afterwards instead of assuming it.
      c.TogglePause();
      r.paused = c.IsPaused();
      r.playing = r.paused ? 0 : 1;
    } else if (what == "Stop") {
      if (cmd.Arg(2) == "ON") {
        // The record says stopped at once although the sound is still fading; fadingOut marks that
        // interval for a save made during it.
        c.FadeOut(time(3), 0);
        r.fadingOut = 1;
      } else {
        c.Stop();
      }
      r.playing = 0, r.paused = 0;
    }
  } else if (name == "SoundLoop") {
    r.loop = cmd.Arg(1) == "OFF" ? 0 : 1;
    c.SetLoop(r.loop);
  } else if (name == "SoundDir") {
    r.pan = cmd.Arg(1) == "Left" ? -10000 : cmd.Arg(1) == "Right" ? 10000 : 0;
    c.SetPan(r.pan);
  } else if (name == "SoundMute") {
    r.mute = cmd.Arg(1) == "ON" ? 1 : 0;
    // Goes through ApplyVolume because the option's mute has a say as well.
    ApplyVolume(ch);
  } else if (name == "SoundVolume") {
    r.volume = std::clamp(Eval(in, cmd.Arg(1)), -10000, 0);
    if (!cmd.Arg(2).empty()) {
      // The record holds the target volume from the start of the slide, so a save made midway
      // restores the final value.
      c.VolumeSlide(time(2), r.volume);
    } else {
      c.SetVolume(r.volume);
    }
  } else if (name == "SoundLoopPos") {
    r.loopPosition = std::max(0, Eval(in, cmd.Arg(1)));
    // Position 0 switches the mode off.
    c.SetLoopPositionMode(r.loopPosition != 0, static_cast<uint32_t>(r.loopPosition));
  } else if (name == "SoundFade") {
    if (cmd.Arg(1) == "Out") {
      c.FadeOut(time(2), 0);
      r.fadingOut = 1;
    } else {
      c.FadeIn(time(2), 1);  // a fade-in rises from silence
      r.fadingOut = 0;
    }
  }
  return 0;
}

void CSoundCommands::ReplayVoices(const std::array<std::string, 10>& names) {
  for (int i = 0; i < 10; ++i) {
    const std::string& name = names[static_cast<size_t>(i)];
    if (name.empty()) continue;
    const int ch = 5 + i;
    CSoundProcess& c = channel(ch);
    ChannelRecord& r = m_records[static_cast<size_t>(ch)];
    c.Stop();
    // Uses the member Load, so a replayed voice is reported to the voice recorder again.
    Load(ch, name);
    c.Play(r.loop);
    r.playing = 1, r.paused = 0, r.fadingOut = 0;
  }
}

std::string CSoundCommands::EncodeChannels() const {
  std::string bytes;
  for (const ChannelRecord& r : m_records) bytes += sound_records::Encode(r);
  return bytes;
}

void CSoundCommands::RestoreChannels(std::string_view bytes) {
  for (int ch = 0; ch < kChannels; ++ch) {
    Reset(ch);
    // Channel 5's record, for example, starts at byte 320. When the data is too short, the
    // channels it does not cover stay reset.
    const size_t at = static_cast<size_t>(ch) * sound_records::kChannelBytes;
    ChannelRecord saved;
    if (bytes.size() < at + sound_records::kChannelBytes ||
        !sound_records::Decode(bytes.substr(at, sound_records::kChannelBytes), saved))
      continue;
    if (saved.fadingOut) saved.playing = saved.paused = saved.fadingOut = 0;
    CSoundProcess& c = channel(ch);
    // Loaded without the voice recorder: a load is not a voice heard on the page.
    if (!saved.file.empty()) c.Load(saved.file, IsMusic(ch) ? CSoundManager::kStream : CSoundManager::kStatic);
    // Must precede ApplyVolume, which reads the restored mute from the record.
    m_records[static_cast<size_t>(ch)] = saved;
    c.SetLoop(saved.loop);
    c.SetPan(saved.pan);
    c.SetVolume(saved.volume);
    c.SetLoopPositionMode(saved.loopPosition != 0, static_cast<uint32_t>(saved.loopPosition));
    ApplyVolume(ch);
    if (saved.file.empty()) continue;
    // A paused channel is started first and then toggled, since its record has playing 0 and the
    // toggle needs a running sound.
    if (saved.playing || saved.paused) c.Play(saved.loop);
    if (saved.paused) c.TogglePause();
  }
}

void CSoundCommands::RestoreMovie(const MovieRecord& record) {
  // Comes before the assignment because StopMovie clears the record.
  StopMovie();
  m_movieRecord = record;
  // A movie that does not loop keeps its restored record but is not started.
  if (!m_movie || !record.loop || record.movie.empty()) return;
  m_movie->loop = 1;
  m_movie->SetVolume(MovieVolume());
  if (m_movie->Play(record.movie) && record.paused) m_movie->Pause();
}

void CSoundCommands::StopMovie() {
  if (m_movie) m_movie->Stop();
  m_movieRecord = MovieRecord{};
  m_movieHolds = false;
}

bool CSoundCommands::MovieWaitOver() {
  // Without a player, or once it is inactive, the wait is over and the hold is dropped, so later
  // calls return true until another movie sets it.
  if (m_movieHolds && m_movie && m_movie->active()) return false;
  m_movieHolds = false;
  return true;
}

int CSoundCommands::ExecuteMovie(const CScriptCommand& cmd) {
  if (!m_movie) return 0;
  const std::string_view name = cmd.name;
  if (name == "ImageMovieLoad") {
    m_movieRecord = MovieRecord{};
    m_movieRecord.loop = cmd.Arg(1) == "Loop" ? 1 : 0;
    m_movieRecord.movie = sound_records::FitName(cmd.Arg(0));
    m_movieRecord.picture = sound_records::FitName(cmd.Arg(2));
    m_movie->loop = m_movieRecord.loop;
    m_movie->SetVolume(MovieVolume());
    if (!m_movie->Play(cmd.Arg(0))) return 0;  // the script goes on without the movie
    // Looping movies return 6 as well but set no hold, as they would never end by themselves.
    m_movieHolds = !m_movieRecord.loop;
    return 6;
  }
  if (!m_movie->active()) return 0;
  if (name == "ImageMovieStop") {
    m_movie->Stop();
    m_movieRecord = MovieRecord{};
    m_movieHolds = false;
  } else if (name == "ImageMoviePause") {
    if (cmd.Arg(0) == "ON") {
      m_movie->Pause();
    } else {
      m_movie->Resume();
    }
    // Read back from the player, so the record shows what it really did.
    m_movieRecord.paused = m_movie->paused() ? 1 : 0;
  }
  return 0;
}
