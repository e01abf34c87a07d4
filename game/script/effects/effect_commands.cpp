/*
 * Carries out the script commands for screen changes, letterbox bars, weather and zoom windows,
 * and keeps the state a game holds for them. Execute sends a command by name to Update, Weather or
 * Zoom, which mostly store values and start effects. A screen change takes an old and a new
 * picture, hands both to a transition and suspends the game main until the transition's end
 * callback frees the pictures and resumes it. Zoom moves, zoom fades and the bars' ramp advance in
 * DrawZooms, one step a call, so it has to run once a frame. Weather values are kept even without
 * a weather object.
 */
#include "game/script/effects/effect_commands.h"

#include <algorithm>

#include "engine/graphics/blit/blit.h"
#include "engine/graphics/direct_draw_manager.h"
#include "game/effects/transitions.h"
#include "game/effects/weather.h"
#include "game/script/choices/choice_state.h"
#include "game/script/images/image_scene.h"
#include "game/script/script_interpreter.h"
#include "platform/sjis.h"

namespace {

// A missing argument is an empty string and so gives the linear mode, like anything else that is
// neither "+" nor "-".
int EaseMode(std::string_view arg) { return arg == "+" ? kEaseIn : arg == "-" ? kEaseOut : kEaseLinear; }

// Case does not matter, and a missing argument counts as off.
bool On(std::string_view arg) { return EqualsNoCase(arg, "ON"); }

// ZoomInit's state: in use, hidden, both rectangles empty, no attributes.
ZoomWindow ClearedZoom() {
  ZoomWindow z;
  z.used = 1;
  z.dx = z.dy = z.dw = z.dh = z.sx = z.sy = z.sw = z.sh = 0;
  return z;
}

}  // namespace

// The weather values get their defaults here too, so they are set even before StartGame runs.
CEffectCommands::CEffectCommands(CEffectHost host) : m_host(std::move(host)) { m_weather.SetDefaults(); }

CEffectCommands::~CEffectCommands() = default;

// Puts back the state an earlier game may have left: zooms, weather values, leaf slots and bars.
// The weather is stopped as well, since resetting the stored values does not reach an effect
// already running.
void CEffectCommands::StartGame() {
  CreateZooms(kDefaultZooms);
  m_weather.SetDefaults();
  for (LeafSlot& s : m_leafSlots) s = LeafSlot{};
  m_letterbox = Letterbox{};
  if (m_host.weather) m_host.weather->StopAll();
}

void CEffectCommands::EndGame() {
  // Stopped before the flake and leaf surfaces are released below, because the effects were given
  // pointers to them.
  if (m_host.weather) m_host.weather->StopAll();
  // A transition of the game that ended must not start its game main again.
  if (m_host.transitions) m_host.transitions->CancelAll();
  // Each zoom's surface shares its index, so both lists are emptied together.
  m_zooms.clear();
  m_zoomSurfaces.clear();
  ReleasePictures();
  for (CDirectDrawSurface& s : m_flakes) s.Release();
  for (CDirectDrawSurface& s : m_leaves) s.Release();
  m_letterbox = Letterbox{};
}

// Takes the saved zooms over the present ones. Zooms past the hundredth are dropped, and the
// surfaces start empty because DrawZooms makes each one when it first needs it.
void CEffectCommands::RestoreZooms(std::vector<ZoomWindow> zooms) {
  if (zooms.size() > static_cast<size_t>(kMaxZooms)) zooms.resize(kMaxZooms);
  m_zooms = std::move(zooms);
  m_zoomSurfaces.clear();
  // DrawZooms indexes both lists with one counter, so they must have equal length whenever the
  // zooms change.
  m_zoomSurfaces.resize(m_zooms.size());
}

// Works from the on flags in m_weather, so the loaded values must be in place before the call.
// Everything is stopped first, so that a kind running before the load but off in the save does not
// go on.
void CEffectCommands::RestartWeather() {
  if (!m_host.weather) return;
  m_host.weather->StopAll();
  if (m_weather.rain.on) StartRain(true);
  if (m_weather.snow.on) StartSnow(true);
  if (m_weather.leaf.on) StartLeaves(true);
}

void CEffectCommands::CreateZooms(int count) {
  // The count is held to 0 to 100: -3 makes none and 250 makes 100. Earlier zooms are replaced,
  // not kept.
  m_zooms.assign(static_cast<size_t>(std::clamp(count, 0, kMaxZooms)), ZoomWindow{});
  for (ZoomWindow& z : m_zooms) z.used = 1;
  m_zoomSurfaces.clear();
  m_zoomSurfaces.resize(m_zooms.size());
}

int CEffectCommands::Execute(CScriptInterpreter& in, const CScriptCommand& c) {
  const std::string_view n = c.name;
  if (n == "Update") return Update(in, c);
  if (n == "RkoScope") {
    m_letterbox.on = On(c.Arg(0)) ? 1 : 0;
    // With a second ON the bars jump to their end level; otherwise the level stays and the Step
    // calls in DrawZooms carry it on from there.
    if (On(c.Arg(1))) m_letterbox.level = m_letterbox.on ? 255 : 0;
    if (m_host.scene) m_host.scene->sceneAnimating = 1;
    return 0;
  }
  if (n.substr(0, 4) == "Easy") return Weather(in, c);
  if (n.substr(0, 4) == "Zoom") return Zoom(in, c);
  return 0;
}

// Fills m_old from the screen and m_new from the scene, and readies m_work at the same size. False
// means there is no screen or surface manager, or a surface could not be made; callers must then
// not use the pictures.
bool CEffectCommands::TakePictures() {
  CDirectDrawSurface* screen = m_host.screen;
  if (!screen || !m_host.surfaces) return false;
  for (CDirectDrawSurface* s : {&m_old, &m_new, &m_work}) {
    // A picture left from an earlier change is used again only if it still matches the screen in
    // size and pixel format.
    if (s->hasSurface() &&
        (s->width() != screen->width() || s->height() != screen->height() || s->formatCode() != screen->formatCode()))
      s->Release();
    if (!s->hasSurface() && m_host.surfaces->CreateSurface(*s, screen->width(), screen->height()) != 0) return false;
  }
  m_old.Copy(0, 0, screen->width(), screen->height(), *screen, 0, 0);
  // Black first, so that places the scene does not cover hold nothing from an earlier change.
  m_new.Fill(0, 0, 0);
  if (m_host.scene) m_host.scene->Compose(m_new);
  return true;
}

void CEffectCommands::ShowNewAtOnce() {
  if (m_host.screen && m_new.hasSurface()) m_host.screen->Copy(0, 0, m_new.width(), m_new.height(), m_new, 0, 0);
  ReleasePicturesWhenIdle();
}

void CEffectCommands::ReleasePictures() {
  for (CDirectDrawSurface* s : {&m_old, &m_new, &m_work, &m_pattern}) s->Release();
  m_mask.Release();
}

// Called at the end of one change while another transition may still be running; the pictures then
// stay for a later call to free.
void CEffectCommands::ReleasePicturesWhenIdle() {
  if (m_host.transitions && m_host.transitions->AnyRunning()) return;  // one may still draw from them
  ReleasePictures();
}

std::function<void()> CEffectCommands::ResumeAfterChange() {
  // The callback holds this object's pointer, so the object must outlive the transition or cancel
  // it, as EndGame does. The host's resume function is copied into it. The pictures go first, so
  // that the resumed game main can begin a new change with its own.
  return [this, resume = m_host.resumeGame] {
    ReleasePicturesWhenIdle();
    if (resume) resume();
  };
}

void CEffectCommands::Suspend() {
  if (m_host.suspendGame) m_host.suspendGame();
}

void CEffectCommands::StartGameFade() {
  // Without transitions or pictures the game is not suspended and simply begins without a fade.
  if (!m_host.transitions || !TakePictures()) return;
  CUpdateCross& cross = m_host.transitions->cross;
  cross.SetEndCallback(ResumeAfterChange());
  cross.Start(kGameStartFadeMs, *m_host.screen, m_old, m_new);
  Suspend();
}

int CEffectCommands::Update(CScriptInterpreter& in, const CScriptCommand& c) {
  // Running object animations are brought to their end before the new picture is composed, so the
  // transition leads to the finished scene and not to a half-moved one.
  if (m_host.scene) m_host.scene->FinishAnimations();
  if (!TakePictures()) return 2;
  const COptionBlock& options = *in.services().options;
  const bool immediate = options[COptionBlock::kSkip] || options[COptionBlock::kImmediateEffects];
  CTransitions* t = m_host.transitions;
  const std::string& name = c.Arg(0);
  // Negative times become 0 before the cast to unsigned below; -1 would otherwise turn into a wait
  // of some 49 days.
  const int ms = std::max(CScriptParser::EvalNumber(c.Arg(1), in.services().variables), 0);
  const std::string& picture = c.Arg(2);
  auto number = [&](int i) { return CScriptParser::EvalNumber(c.Arg(i), in.services().variables); };
  // Skip mode and the immediate effects option pass over the transition, its mask and its
  // duration; the new picture is copied straight to the screen.
  if (immediate || !t) {
    ShowNewAtOnce();
    return 2;
  }
  CDirectDrawSurface& screen = *m_host.screen;
  // Loads the mask named by the third argument into m_mask. On failure it logs and returns false,
  // which leaves started null, so the change falls through to ShowNewAtOnce.
  auto loadMask = [&]() {
    m_mask.Release();
    if (m_host.loadGreyMap && m_host.loadGreyMap(picture, m_mask) == 0 && !m_mask.empty()) return true;
    in.ErrorLog("Update " + name + ": the mask " + picture + " cannot be loaded; the screen changes at once");
    return false;
  };
  // Stays null for an unknown name, a picture that does not load or a refused pattern. It decides
  // below between suspending the game and showing the new picture at once, so a new branch must
  // set it only after a successful start.
  CUpdateTransition* started = nullptr;
  const uint32_t duration = static_cast<uint32_t>(ms);
  if (name == "Cross") {
    t->cross.Start(duration, screen, m_old, m_new);
    started = &t->cross;
  } else if (name == "MaskCross" || name == "MaskCrossR") {
    if (loadMask()) {
      t->maskCross.Start(duration, m_mask, screen, m_old, m_new, name == "MaskCrossR" ? 1 : 0);
      started = &t->maskCross;
    }
  } else if (name == "Waip" || name == "Circle") {
    t->circle.Start(duration, name == "Circle" ? 1 : 0, screen, m_old, m_new);
    started = &t->circle;
  } else if (name == "Blind") {
    t->blind.Start(duration, 0, 0, screen, m_old, m_new, m_work);
    started = &t->blind;
  } else if (name == "Water") {
    // Takes no duration, so the command's time argument has no effect here.
    t->water.Start(screen, m_old, m_new, m_work);
    started = &t->water;
  } else if (name == "NoiseC") {
    t->noise.Start(duration, screen, m_old, m_new, m_work, m_host.random ? m_host.random() : 1);
    started = &t->noise;
  } else if (name == "ImageCross") {
    if (loadMask()) {
      const std::string& d = c.Arg(3);
      // Any word but the four, or none, keeps -1 and selects the cross without a direction.
      int direction = -1;
      if (d == "left")
        direction = 0;
      else if (d == "top")
        direction = 1;
      else if (d == "right")
        direction = 2;
      else if (d == "bottom")
        direction = 3;
      if (direction >= 0) {
        t->imageCrossDirection.Start(duration, m_mask, screen, m_old, m_new, direction);
        started = &t->imageCrossDirection;
      } else {
        t->imageCross.Start(duration, m_mask, screen, m_old, m_new);
        started = &t->imageCross;
      }
    }
  } else if (name == "ImageBlind") {
    if (loadMask()) {
      t->imageBlind.Start(duration, m_mask, screen, m_old, m_new);
      started = &t->imageBlind;
    }
  } else if (name == "Pattern") {
    const int count = number(3), cw = number(4), ch = number(5);
    m_pattern.Release();
    // Checked before the pattern picture is loaded, so bad numbers cost no file access. A count of
    // 0 is allowed, since Start receives count + 1.
    if (count < 0 || cw <= 0 || ch <= 0) {
      in.ErrorLog("Update Pattern: a count of " + std::to_string(count) + " and cells of " + std::to_string(cw) +
                  " x " + std::to_string(ch) + " cannot be drawn; the screen changes at once");
    } else if (!m_host.loadSurface || m_host.loadSurface(picture, m_pattern) != 0) {
      in.ErrorLog("Update Pattern: the pattern " + picture + " cannot be loaded; the screen changes at once");
    } else if (t->pattern.Start(duration, count + 1, cw, ch, screen, m_new, m_pattern)) {
      started = &t->pattern;
    }
  }
  if (!started) {
    ShowNewAtOnce();
    return 2;
  }
  // The game main is suspended only when a transition has started, because its end callback is
  // what resumes it.
  started->SetEndCallback(ResumeAfterChange());
  Suspend();
  return 2;
}

// Passes the stored values to the effect before starting it. With scattered set the particles
// begin spread over the screen, as after a load or with the argument "Now".
void CEffectCommands::StartRain(bool scattered) {
  if (!m_host.weather || !m_host.screen) return;
  CEasyRain& rain = m_host.weather->rain;
  rain.SetCount(m_weather.rain.count);
  rain.SetAngle(m_weather.rain.angle);
  rain.SetSpeed(m_weather.rain.speed);
  rain.SetSpread(m_weather.rain.spread);
  rain.SetPower(30);
  rain.Start(*m_host.screen, CWeatherEffect::kPriority, scattered);
}

void CEffectCommands::StartSnow(bool scattered) {
  if (!m_host.weather || !m_host.screen) return;
  CEasySnow& snow = m_host.weather->snow;
  for (size_t i = 0; i < m_flakes.size(); ++i) {
    m_flakes[i].Release();
    // The names are UTF-8 in the source and are converted for the loader. A flake that fails to
    // load is passed as null, so the effect holds no pointer to an empty surface.
    const bool loaded = m_host.loadSurface && m_host.loadSurface(SJ(kFlakeFiles[i]), m_flakes[i]) == 0;
    snow.SetImage(static_cast<int>(i), loaded ? &m_flakes[i] : nullptr);
  }
  snow.SetCount(m_weather.snow.count);
  snow.SetAngle(m_weather.snow.angle);
  snow.SetSpeed(m_weather.snow.speed);
  snow.SetSpread(m_weather.snow.spread);
  snow.SetOpacityFactor(50);
  snow.SetScale(20);
  snow.Start(*m_host.screen, CWeatherEffect::kPriority, scattered);
}

void CEffectCommands::StartLeaves(bool scattered) {
  if (!m_host.weather || !m_host.screen) return;
  CEasyLeaf& leaf = m_host.weather->leaf;
  leaf.SetCount(m_weather.leaf.count);
  leaf.SetAngle(m_weather.leaf.angle);
  leaf.SetSpeed(m_weather.leaf.speed);
  leaf.SetSpread(m_weather.leaf.spread);
  leaf.SetOpacityFactor(50);
  leaf.SetScale(80);
  leaf.SetGrowth(0);
  leaf.SetTurnSpeed(0.2);
  std::vector<LeafImage> images;
  for (size_t i = 0; i < m_leafSlots.size(); ++i) {
    const LeafSlot& s = m_leafSlots[i];
    m_leaves[i].Release();
    // Unused slots add no entry, so the image list closes up: with slots 0 and 3 in use, the
    // effect gets two images.
    if (!s.used) continue;
    if (!m_host.loadSurface || m_host.loadSurface(s.file, m_leaves[i]) != 0) m_leaves[i].Release();
    // The effect gets a pointer into m_leaves, a fixed array, so the address stays good while this
    // object lives.
    images.push_back(LeafImage{&m_leaves[i], s.frameWidth, s.frameHeight, s.frameCount, s.frameDelay});
  }
  leaf.SetImages(images);
  leaf.Start(*m_host.screen, CWeatherEffect::kPriority, scattered);
}

int CEffectCommands::Weather(CScriptInterpreter& in, const CScriptCommand& c) {
  const std::string_view n = c.name;
  auto number = [&](int i) { return CScriptParser::EvalNumber(c.Arg(i), in.services().variables); };
  const bool now = EqualsNoCase(c.Arg(1), "Now");
  CWeather* w = m_host.weather;
  // The value setters: Pow, Speed, Angle, Rand of each kind.
  struct Kind {
    std::string_view prefix;
    // A reference into m_weather, so the setters below change the values that a later start or
    // RestartWeather reads.
    WeatherKind& values;
    // Null without a weather object; the setters then change the stored values alone.
    CWeatherEffect* effect;
  };
  const Kind kinds[] = {{"EasyRain", m_weather.rain, w ? &w->rain : nullptr},
                        {"EasySnow", m_weather.snow, w ? &w->snow : nullptr},
                        {"EasyLeaf", m_weather.leaf, w ? &w->leaf : nullptr}};
  for (const Kind& k : kinds) {
    // "EasyLeafInit" also matches the prefix "EasyLeaf", but "Init" is none of the four setters,
    // so it passes through the loop to its own branch. The plain switches, such as "EasyRain",
    // leave an empty rest and do the same.
    if (n.substr(0, k.prefix.size()) != k.prefix) continue;
    const std::string_view what = n.substr(k.prefix.size());
    const int v = number(0);
    if (what == "Pow") {
      k.values.count = std::clamp(v, 0, CWeatherEffect::kMaxParticles);
      if (k.effect) k.effect->SetCount(v);
      return 0;
    }
    if (what == "Speed") {
      k.values.speed = v;
      if (k.effect) k.effect->SetSpeed(v);
      return 0;
    }
    if (what == "Angle") {
      k.values.angle = v;
      if (k.effect) k.effect->SetAngle(v);
      return 0;
    }
    if (what == "Rand") {
      k.values.spread = std::clamp(v, 1, 360);
      if (k.effect) k.effect->SetSpread(v);
      return 0;
    }
  }
  if (n == "EasyLeafInit") {
    // Only the used flag is cleared; the file and frame values stay until the slot is set again.
    for (LeafSlot& s : m_leafSlots) s.used = 0;
    return 0;
  }
  if (n == "EasyLeafSet") {
    const int slot = number(0);
    if (slot < 0 || slot >= kMaxLeafSlots) {
      in.ErrorLog("EasyLeafSet: slot " + c.Arg(0) + " is outside 0 to 4; refused");
      return 0;
    }
    LeafSlot& s = m_leafSlots[static_cast<size_t>(slot)];
    s.used = 1;
    s.file = FitField(c.Arg(1), LeafSlot::kFileBytes);
    s.frameWidth = std::max(number(2), 0);
    s.frameHeight = std::max(number(3), 0);
    // At least one frame, while sizes and delay may be 0.
    s.frameCount = std::max(number(4), 1);
    s.frameDelay = std::max(number(5), 0);
    return 0;
  }
  const bool on = On(c.Arg(0));
  if (n == "EasyRain") {
    m_weather.rain.on = on ? 1 : 0;
    if (on)
      StartRain(now);
    else if (w)
      w->rain.Stop();
    return 0;
  }
  if (n == "EasySnow") {
    m_weather.snow.on = on ? 1 : 0;
    if (on)
      StartSnow(now);
    else if (w)
      w->snow.Stop();
    return 0;
  }
  if (n == "EasyLeaf" || n == "EasyLeafCustom") {
    m_weather.leaf.on = on ? 1 : 0;
    if (!on) {
      if (w) w->leaf.Stop();
      return 0;
    }
    // EasyLeaf overwrites slots 0 to 2 with the standard leaves and leaves 3 and 4 alone, so
    // custom leaves there fall with them. EasyLeafCustom uses the slots just as EasyLeafSet left
    // them.
    if (n == "EasyLeaf")
      for (size_t i = 0; i < 3; ++i)
        m_leafSlots[i] = LeafSlot{1,
                                  kStandardLeaves[i].file,
                                  kStandardLeaves[i].width,
                                  kStandardLeaves[i].height,
                                  kStandardLeaves[i].count,
                                  kStandardLeaves[i].delay};
    StartLeaves(now);
    return 0;
  }
  return 0;
}

int CEffectCommands::Zoom(CScriptInterpreter& in, const CScriptCommand& c) {
  const std::string_view n = c.name;
  auto number = [&](int i) { return CScriptParser::EvalNumber(c.Arg(i), in.services().variables); };
  if (n == "ZoomCreate") {
    const int count = number(0);
    if (count < 0 || count > kMaxZooms)
      in.ErrorLog("ZoomCreate: " + c.Arg(0) + " zooms cannot be made; " +
                  std::to_string(std::clamp(count, 0, kMaxZooms)) + " are");
    CreateZooms(count);
    return 0;
  }
  const bool all = n == "ZoomInit" && EqualsNoCase(c.Arg(0), "ALL");
  const int index = number(0);
  // Covers all the commands below that name one zoom: an index outside the list is passed over
  // without a log entry.
  if (!all && (index < 0 || index >= static_cast<int>(m_zooms.size()))) return 0;
  if (all) {
    for (ZoomWindow& z : m_zooms) z = ClearedZoom();
    return 0;
  }
  ZoomWindow& z = m_zooms[static_cast<size_t>(index)];
  const COptionBlock& options = *in.services().options;
  const bool immediate = options[COptionBlock::kSkip] || options[COptionBlock::kImmediateEffects];
  if (n == "ZoomInit") {
    z = ClearedZoom();
  } else if (n == "ZoomVisible") {
    z.visible = On(c.Arg(1)) ? 1 : 0;
  } else if (n == "ZoomDst" || n == "ZoomSrc") {
    // The four numbers go in through a pointer to the first, so x, y, width and height must stay
    // neighbouring ints in this order in ZoomWindow.
    int* r = n == "ZoomDst" ? &z.dx : &z.sx;
    for (int i = 0; i < 4; ++i) r[i] = number(i + 1);
  } else if (n == "ZoomMove") {
    const int frames = number(1);
    const std::string& pair = c.Arg(2);
    // x points at the first value of the chosen pair and x[1] is the second: for "SrcSize", sw and
    // then sh. The animation is the one DrawZooms steps for that same pair.
    int* x = nullptr;
    ImageAnimation* a = nullptr;
    if (pair == "SrcPos")
      x = &z.sx, a = &z.srcPos;
    else if (pair == "DstPos")
      x = &z.dx, a = &z.dstPos;
    else if (pair == "SrcSize")
      x = &z.sw, a = &z.srcSize;
    else if (pair == "DstSize")
      x = &z.dw, a = &z.dstSize;
    if (!x) return 0;  // no such pair: the zoom stays as it is
    const int tx = number(3), ty = number(4);
    if (immediate || frames <= 0) {
      x[0] = tx, x[1] = ty;
      // A move still running is switched off, or the next frame would write its own values over
      // the target.
      a->active = 0;
      return 0;
    }
    a->Begin(x[0], x[1], tx, ty, frames, EaseMode(c.Arg(6)), EaseMode(c.Arg(7)));
    if (m_host.scene) m_host.scene->sceneAnimating = 1;
    if (On(c.Arg(5))) {
      // Waits as long as the move takes at 30 frames a second: 45 frames give 1500 ms. The product
      // is made in 64 bits, as a large frame count times 1000 would overflow an int.
      in.SetTimeWait(static_cast<uint32_t>(static_cast<int64_t>(frames) * 1000 / 30));
      return 1;
    }
  } else if (n == "ZoomFade") {
    const int frames = number(1);
    const bool fadeIn = On(c.Arg(2));
    if (immediate || frames <= 0) {
      z.visible = fadeIn ? 1 : 0;
      z.fade.active = 0;
      // Back to full, so that no half-faded value stays behind from a fade cut short.
      z.opacity = 255;
      return 0;
    }
    // The animation steps a pair of values; a fade needs just the first, so the second goes from 0
    // to 0.
    z.fade.Begin(fadeIn ? 0 : 255, 0, fadeIn ? 255 : 0, 0, frames, kEaseLinear, kEaseLinear);
    z.opacity = fadeIn ? 0 : 255;
    // Visible during a fade-out too; DrawZooms clears the flag once the last step is done, which
    // is what fadeOut tells it.
    z.visible = 1;
    z.fadeOut = fadeIn ? 0 : 1;
    if (m_host.scene) m_host.scene->sceneAnimating = 1;
    if (On(c.Arg(3))) {
      in.SetTimeWait(static_cast<uint32_t>(static_cast<int64_t>(frames) * 1000 / 30));
      return 1;
    }
  }
  return 0;
}

void CEffectCommands::DrawLetterbox(CDirectDrawSurface& target, const Rect& frame) {
  if (m_letterbox.level <= 0) return;
  // At the full level of 255 the bars are 60 and 152 pixels high. At 128 they are 30 and 76, as
  // the division rounds down.
  const int top = m_letterbox.level * 60 / 255;
  const int bottom = m_letterbox.level * 152 / 255;
  const int width = frame.right - frame.left;
  if (top > 0) target.FillRect(frame.left, frame.top, width, top, 0, 0, 0);
  if (bottom > 0) target.FillRect(frame.left, frame.bottom - bottom, width, bottom, 0, 0, 0);
}

void CEffectCommands::DrawZooms() {
  // Comes before the checks below, so the bars' ramp goes on even when no zoom can be drawn.
  m_letterbox.Step();
  CDirectDrawSurface* screen = m_host.screen;
  if (!screen || !m_host.surfaces) return;
  const int w = screen->width(), h = screen->height();
  // Zooms are drawn in index order and each reads from the screen, so a later one can enlarge what
  // an earlier one has just drawn.
  for (size_t i = 0; i < m_zooms.size(); ++i) {
    ZoomWindow& z = m_zooms[i];
    if (z.used && (z.visible || z.fade.active)) {
      // The source clipped to the scene; an empty one, or an empty destination, draws nothing.
      const int64_t sl = std::max<int64_t>(z.sx, 0), st = std::max<int64_t>(z.sy, 0);
      // Summed in 64 bits, since script values can be large. With sx -10 and sw 100 the source
      // runs from 0 to 90, and those 90 columns are stretched over the whole destination width.
      const int64_t sr = std::min<int64_t>(static_cast<int64_t>(z.sx) + z.sw, w);
      const int64_t sb = std::min<int64_t>(static_cast<int64_t>(z.sy) + z.sh, h);
      if (sr > sl && sb > st && z.dw > 0 && z.dh > 0) {
        std::unique_ptr<CDirectDrawSurface>& own = m_zoomSurfaces[i];
        // Made on first use and then kept, so a zoom that is not shown costs no surface. If that
        // fails the zoom is left out and tried again next frame.
        if (!own) {
          own = std::make_unique<CDirectDrawSurface>();
          if (m_host.surfaces->CreateSurface(*own, w, h) != 0) own.reset();
        }
        if (own) {
          // The enlarged part is made at the destination's place in the zoom's own surface,
          // then copied (or, while a fade runs, cross-faded) onto the scene.
          const int dw = std::min(z.dw, w), dh = std::min(z.dh, h);
          own->StretchCopy(z.dx, z.dy, dw, dh, *screen, static_cast<int>(sl), static_cast<int>(st),
                           static_cast<int>(sr - sl), static_cast<int>(sb - st));
          // The zoom's attributes in the order an image object takes them: grey, then the colour.
          if (z.attributes.monochrome) own->Grey();
          const ImageAttributes& a = z.attributes;
          if (a.HasColour()) own->TintRect(z.dx, z.dy, dw, dh, a.colour[0], a.colour[1], a.colour[2], a.colour[3]);
          // The stored opacity counts only while a fade runs; otherwise the zoom is drawn solid.
          const int opacity = z.fade.active ? std::clamp(z.opacity, 0, 255) : 255;
          if (opacity >= 255)
            screen->Copy(z.dx, z.dy, dw, dh, *own, z.dx, z.dy);
          else if (opacity > 0)
            screen->CrossFade(z.dx, z.dy, dw, dh, *screen, *own, z.dx, z.dy, opacity);
        }
      }
    }
    int unused = 0;
    // Stepped after drawing, so the first frame shows the start values. Hidden zooms are stepped
    // too, and a move begun while hidden keeps its time.
    z.srcPos.Advance(z.sx, z.sy);
    z.dstPos.Advance(z.dx, z.dy);
    z.srcSize.Advance(z.sw, z.sh);
    z.dstSize.Advance(z.dw, z.dh);
    // Hides the zoom on the step that ends a fade-out; a finished fade-in has fadeOut at 0 and
    // stays visible.
    if (z.fade.Advance(z.opacity, unused) && !z.fade.active && z.fadeOut) {
      z.visible = 0;
      z.fadeOut = 0;
    }
  }
}
