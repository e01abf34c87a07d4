/*
 * Looks up a script command by name and carries it out on the scene's objects. Run bundles the
 * host, name and arguments into a Call, marks the scene changed and dispatches to a handler, which
 * reads the object index from the first argument and checks it before touching the object. Picture
 * and attribute commands act at once, while the animation commands start a transition that the
 * scene steps later, or set its end state directly. A handler's return value is the result code,
 * through which a requested wait is reported.
 */
#include "game/script/images/image_commands.h"

#include <algorithm>
#include <array>

#include "game/script/script_parser.h"
#include "platform/sjis.h"

namespace {

// The values index kNames, so both lists must keep the same order. A new command goes before
// kCommandCount, which sizes the name array and bounds the search.
enum Command : int {
  kCreate,
  kInit,
  kBgInit,
  kChrInit,
  kImage,
  kLoad,
  kLoadInit,
  kLoadEye,
  kPos,
  kVisible,
  kRgba,
  kReverse,
  kNegaposi,
  kMono,
  kRate,
  kMove,
  kMoveRate,
  kFade,
  kShake,
  kShake2,
  kPry,
  kParts,
  kPartsDel,
  kCommandCount
};

// One name per enum value is needed: the array's size is fixed by kCommandCount, so a missing name
// would compile and leave a null pointer at the end for Find to compare with.
constexpr std::array<const char*, kCommandCount> kNames = {
    "ImageCreate",   "ImageInit",    "BgInit",    "ChrInit",      "Image",         "ImageLoad",
    "ImageLoadInit", "ImageLoadEye", "ImagePos",  "ImageVisible", "ImageRGBA",     "ImageReverse",
    "ImageNegaposi", "ImageMono",    "ImageRate", "ImageMove",    "ImageMoveRate", "ImageFade",
    "ImageShake",    "ImageShake2",  "ImagePry",  "ImageParts",   "ImagePartsDel"};

// Returns the Command value as an index, or -1, which Handles reports as false and Run sends to
// its default case.
int Find(std::string_view name) {
  for (int i = 0; i < kCommandCount; ++i)
    if (EqualsNoCase(name, kNames[static_cast<size_t>(i)])) return i;
  return -1;
}

bool Is(std::string_view arg, std::string_view word) { return EqualsNoCase(arg, word); }

// Only the exact strings "+" and "-" select easing; anything else, an empty argument included,
// gives linear motion.
int EaseMode(std::string_view arg) { return arg == "+" ? kEaseIn : arg == "-" ? kEaseOut : kEaseLinear; }

}  // namespace

// The state of one command while it runs. It holds references and views into the caller's data, so
// it must not be kept after Run returns.
struct CImageCommands::Call {
  IImageCommandHost& host;
  std::span<const std::string> args;
  std::string_view name;
  // A missing argument reads as an empty view, so handlers can ask for optional arguments without
  // checking the count.
  std::string_view Arg(int i) const {
    return i >= 0 && static_cast<size_t>(i) < args.size() ? std::string_view(args[static_cast<size_t>(i)])
                                                          : std::string_view();
  }
  // A missing argument still reaches the host's evaluator, as an empty string.
  int Number(int i) { return host.EvalNumber(Arg(i)); }
};

CImageCommands::CImageCommands(CImageScene& scene, const CAbbreviationTable& abbreviations,
                               const CEventPictureTable& events, std::function<void(int)> markSeen)
    : m_scene(scene), m_abbreviations(abbreviations), m_events(events), m_markSeen(std::move(markSeen)) {}

bool CImageCommands::Handles(std::string_view name) { return Find(name) >= 0; }

uint32_t CImageCommands::FramesToMilliseconds(int frames) {
  if (frames <= 0) return 0;
  // The product is taken in 64 bits so that a large frame count can't overflow, and the division
  // rounds down: 45 frames give 1500 ms, 10 frames give 333.
  return static_cast<uint32_t>(static_cast<int64_t>(frames) * 1000 / 30);
}

int CImageCommands::Run(IImageCommandHost& host, std::string_view name, std::span<const std::string> args) {
  Call c{host, args, name};
  m_scene.MarkChanged();  // any image command may change what the scene shows
  switch (Find(name)) {
    case kCreate:
      return Create(c);
    case kInit:
      return Init(c);
    case kBgInit:
      m_scene.ResetObject(0);
      return 0;
    case kChrInit:
      // Starts at 1 because object 0 is the background, which BgInit resets.
      for (int i = 1; i < m_scene.count(); ++i) m_scene.ResetObject(i);
      return 0;
    case kImage:
      return ShortName(c);
    case kLoad:
    case kLoadInit:
      return Load(c, c.Arg(1), 2);
    case kLoadEye:
      return LoadEye(c);
    case kPos:
      return Position(c);
    case kVisible: {
      const int i = c.Number(0);
      // Any word but "ON" hides the object. A running fade still keeps it on screen until the fade
      // ends, since the scene draws objects that are visible or fading.
      if (m_scene.Valid(i)) m_scene.object(i).visible = Is(c.Arg(1), "ON") ? 1 : 0;
      return 0;
    }
    case kRgba:
      return Rgba(c);
    case kReverse:
      return Flag(c, &ImageAttributes::mirror);
    case kNegaposi:
      return Flag(c, &ImageAttributes::negative);
    case kMono:
      return Flag(c, &ImageAttributes::monochrome);
    case kRate: {
      const int i = c.Number(0);
      if (m_scene.Valid(i)) m_scene.object(i).surface->SetRate(c.Number(1));
      return 0;
    }
    case kMove:
      return Move(c);
    case kMoveRate:
      return MoveRate(c);
    case kFade:
      return Fade(c);
    case kShake:
      return Shake(c, 0);
    case kShake2:
      return Shake(c, 1);
    case kPry:
      return Order(c);
    case kParts:
      return Parts(c, 1);
    case kPartsDel:
      return Parts(c, 0);
    default:
      return 0;
  }
}

int CImageCommands::Create(Call& c) {
  int count = c.Number(0);
  if (count < 0) count = 0;
  // Cut here as well as in the scene so that the script's author gets a log line: 150 is logged
  // and becomes 100. A negative count becomes 0 without one.
  if (count > CImageScene::kMaxCount) {
    c.host.ErrorLog(SJ("ImageCreate: オブジェクト数 ") + std::to_string(count) + SJ(" は上限 ") +
                    std::to_string(CImageScene::kMaxCount) + SJ(" に切り詰めました"));
    count = CImageScene::kMaxCount;
  }
  m_scene.Create(count);
  return 0;
}

int CImageCommands::Init(Call& c) {
  if (Is(c.Arg(0), "ALL")) {
    for (int i = 0; i < m_scene.count(); ++i) m_scene.ResetObject(i);
    // Only "ALL" puts the drawing order back to object i at place i; resetting a single object
    // leaves it at its place.
    m_scene.order().Reset(m_scene.count());
    return 0;
  }
  m_scene.ResetObject(c.Number(0));
  return 0;
}

// The order of steps matters. The reset clears the old picture, position, colour and part first,
// the attributes are applied to the new picture, and placing comes last because the words for
// left, centre and right need the picture's displayed size. With no placement argument the object
// stays at 0, 0 from the reset.
int CImageCommands::Load(Call& c, std::string_view file, int placementArg) {
  const int i = c.Number(0);
  if (!m_scene.Valid(i)) return 0;
  m_scene.ResetObject(i);
  ImageObject& o = m_scene.object(i);
  o.surface->LoadPicture(file);
  m_scene.ApplyAttributes(i);
  o.visible = 1;
  // The name the surface reports after loading is looked up, not the script's argument; a negative
  // row means the picture is not an event picture.
  const int row = m_events.IndexOf(o.surface->fileName());
  if (row >= 0 && m_markSeen) m_markSeen(row);
  Place(c, i, placementArg);
  return 0;
}

int CImageCommands::ShortName(Call& c) {
  const int i = c.Number(0);
  if (!m_scene.Valid(i)) return 0;
  const AbbreviationRow* row = m_abbreviations.Find(c.Arg(1));
  if (!row) {
    c.host.ErrorLog(SJ("Image: 省略名 ") + std::string(c.Arg(1)) + SJ(" が省略.csvにありません"));
    return 0;
  }
  const AbbreviationRow found = *row;  // the table stays as it is, but keep the row by value anyway
  Load(c, found.picture, 2);
  if (!found.part.empty()) {
    // The part can only be set after Load, whose reset removes any part picture. Changing the
    // attributes alone does not reach the surface, hence the second apply.
    m_scene.object(i).attributes.SetPart(found.part, found.partX, found.partY);
    m_scene.ApplyAttributes(i);
  }
  return 0;
}

int CImageCommands::Position(Call& c) {
  const int i = c.Number(0);
  if (m_scene.Valid(i)) Place(c, i, 1);
  return 0;
}

// Reads the placement arguments from index first on, in one of two forms: a position word followed
// by an order, or x, y and an order. An empty first argument means no placement at all, so the
// order is not read either.
void CImageCommands::Place(Call& c, int i, int first) {
  const std::string_view p0 = c.Arg(first), p1 = c.Arg(first + 1), p2 = c.Arg(first + 2);
  if (p0.empty()) return;
  ImageObject& o = m_scene.object(i);
  static const std::string kLeft = SJ("左"), kCentre = SJ("中"), kRight = SJ("右");
  const int centre = p0 == kLeft ? 200 : p0 == kCentre ? 400 : p0 == kRight ? 600 : -1;
  // The order argument, like ImagePry's, is left alone when empty or "-": scripts write
  // "左,-" with the y slot as "-", and taking "-" for the number 0 would put the character
  // under the background.
  auto order = [&](std::string_view arg) {
    if (!arg.empty() && arg != "-") SetOrder(c, i, arg);
  };
  if (centre >= 0) {
    // The word names the column for the picture's middle, and its bottom edge goes to row 600. A
    // picture displayed 300 wide and 500 high at the centre gets x = 400 - 150 = 250 and y = 600 -
    // 500 = 100.
    o.x = centre - o.surface->DisplayedWidth() / 2;
    o.y = 600 - o.surface->DisplayedHeight();
    order(p1);
    return;
  }
  // "-" keeps the coordinate. An empty y is not the same: it is evaluated like any other argument.
  if (p0 != "-") o.x = c.host.EvalNumber(p0);
  if (p1 != "-") o.y = c.host.EvalNumber(p1);
  order(p2);
}

void CImageCommands::SetOrder(Call& c, int i, std::string_view argument) {
  const int place = c.host.EvalNumber(argument);
  // The draw order decides whether the place is accepted; a refusal is logged under the name the
  // script used, as several commands end up here.
  if (!m_scene.order().SetOrder(i, place))
    c.host.ErrorLog(std::string(c.name) + SJ(": 描画順 ") + std::to_string(place) + SJ(" は範囲外です（0〜") +
                    std::to_string(m_scene.count() - 1) + SJ("）"));
}

int CImageCommands::Order(Call& c) {
  const int i = c.Number(0);
  if (!m_scene.Valid(i)) return 0;
  const std::string_view arg = c.Arg(1);
  if (arg.empty() || arg == "-") return 0;
  SetOrder(c, i, arg);
  return 0;
}

int CImageCommands::LoadEye(Call& c) {
  const int i = c.Number(0);
  if (!m_scene.Valid(i)) return 0;
  CObjectSurface& s = *m_scene.object(i).surface;
  if (Is(c.Arg(1), "OFF")) {
    s.ClearEye();
    return 0;
  }
  // "-" keeps the eye offset the surface already has, so a script can change the eye picture
  // without repeating its position.
  const int x = c.Arg(2) == "-" ? s.eyeX() : c.Number(2);
  const int y = c.Arg(3) == "-" ? s.eyeY() : c.Number(3);
  s.SetEye(c.Arg(1), x, y);
  return 0;
}

int CImageCommands::Rgba(Call& c) {
  const int i = c.Number(0);
  if (!m_scene.Valid(i)) return 0;
  ImageAttributes& a = m_scene.object(i).attributes;
  if (Is(c.Arg(1), "OFF")) {
    a.colour = {};
  } else {
    // The script's red, green, blue and strength go to c1, c2, c3 and c0.
    static constexpr int kSlot[4] = {1, 2, 3, 0};
    for (int k = 0; k < 4; ++k) {
      // "-" leaves a component as it was. Arguments 300, -, 0, 128 store 255 in c1, keep c2, and
      // store 0 in c3 and 128 in c0.
      if (c.Arg(1 + k) == "-") continue;
      a.colour[static_cast<size_t>(kSlot[k])] = static_cast<uint8_t>(std::clamp(c.Number(1 + k), 0, 255));
    }
  }
  m_scene.ApplyAttributes(i);
  return 0;
}

// The member pointer picks which attribute to switch, so mirror, negative and monochrome share one
// handler. Any word but "ON" switches it off.
int CImageCommands::Flag(Call& c, int ImageAttributes::*field) {
  const int i = c.Number(0);
  if (!m_scene.Valid(i)) return 0;
  m_scene.object(i).attributes.*field = Is(c.Arg(1), "ON") ? 1 : 0;
  m_scene.ApplyAttributes(i);
  return 0;
}

int CImageCommands::Parts(Call& c, int add) {
  const int i = c.Number(0);
  if (!m_scene.Valid(i)) return 0;
  ImageAttributes& a = m_scene.object(i).attributes;
  if (add)
    a.SetPart(c.Arg(1), c.Number(2), c.Number(3));
  else
    a.ClearPart();
  m_scene.ApplyAttributes(i);
  return 0;
}

// Returns 1 when the script asked to wait and 0 otherwise. With "ON" and no frames it still
// returns 1 but sets no timer; 60 frames set one of 2000 ms.
int CImageCommands::WaitResult(Call& c, std::string_view waitArg, int frames) {
  if (!Is(waitArg, "ON")) return 0;
  const uint32_t ms = FramesToMilliseconds(frames);
  if (ms > 0) c.host.SetTimeWait(ms);
  return 1;
}

int CImageCommands::Move(Call& c) {
  const int i = c.Number(0);
  // Unlike the other handlers, which return 0 for a bad index, this one reports it with its own
  // code.
  if (!m_scene.Valid(i)) return kNoSuchObject;
  ImageObject& o = m_scene.object(i);
  const int frames = c.Number(1), tx = c.Number(2), ty = c.Number(3);
  if (c.host.Immediate() || frames <= 0) {
    // No steps to take: the end state at once (no division by a zero duration).
    o.move.active = 0;
    o.x = tx;
    o.y = ty;
    c.host.Recompose();
    // Immediate mode drops the wait altogether, while a zero duration in normal play still honours
    // "ON".
    return c.host.Immediate() ? 0 : WaitResult(c, c.Arg(4), 0);
  }
  // Starts from the current position, so a move given during another continues from where the
  // object stands. The two mode arguments ease x and y separately.
  o.move.Begin(o.x, o.y, tx, ty, frames, EaseMode(c.Arg(5)), EaseMode(c.Arg(6)));
  m_scene.sceneAnimating = 1;
  return WaitResult(c, c.Arg(4), frames);
}

int CImageCommands::MoveRate(Call& c) {
  const int i = c.Number(0);
  if (!m_scene.Valid(i)) return 0;
  ImageObject& o = m_scene.object(i);
  const int frames = c.Number(1), rate = c.Number(2);
  if (c.host.Immediate() || frames <= 0) {
    o.rate.active = 0;
    o.surface->SetRate(rate);
    c.host.Recompose();
    return c.host.Immediate() ? 0 : WaitResult(c, c.Arg(3), 0);
  }
  const int mode = EaseMode(c.Arg(4));
  // The animation moves a pair of values; the scale uses the first and the second stays at 0.
  o.rate.Begin(o.surface->rate(), 0, rate, 0, frames, mode, mode);
  m_scene.sceneAnimating = 1;
  return WaitResult(c, c.Arg(3), frames);
}

int CImageCommands::Fade(Call& c) {
  const int i = c.Number(0);
  if (!m_scene.Valid(i)) return 0;
  ImageObject& o = m_scene.object(i);
  const int frames = c.Number(1);
  const int in = Is(c.Arg(2), "ON") ? 1 : 0;
  if (c.host.Immediate() || frames <= 0) {
    o.fade.active = 0;
    // Full opacity is restored even when fading out, because the visible flag alone hides the
    // object then.
    o.alpha = 255;
    o.visible = in;
    c.host.Recompose();
    return c.host.Immediate() ? 0 : WaitResult(c, c.Arg(3), 0);
  }
  // The visible flag takes its end value at once; the fade draws the object meanwhile.
  o.visible = in;
  // A fade always starts from an end of the range, 0 to 255 when appearing and 255 to 0 when
  // disappearing, not from the current opacity.
  o.alpha = in ? 0 : 255;
  o.fade.Begin(o.alpha, 0, in ? 255 : 0, 0, frames, kEaseLinear, kEaseLinear);
  m_scene.sceneAnimating = 1;
  return WaitResult(c, c.Arg(3), frames);
}

int CImageCommands::Shake(Call& c, int sine) {
  const int i = c.Number(0);
  // A shake leaves no lasting end state, so in immediate mode there is nothing to apply, and no
  // wait is made even if asked for.
  if (!m_scene.Valid(i) || c.host.Immediate()) return 0;
  ImageObject& o = m_scene.object(i);
  const int frames = c.Number(1), ax = c.Number(2), ay = c.Number(3);
  if (sine)
    o.shake.BeginSine(frames, ax, ay, c.Number(4) * 0.1, c.Number(5) * 0.1);
  else
    o.shake.BeginRandom(frames, ax, ay);
  m_scene.sceneAnimating = 1;
  return WaitResult(c, c.Arg(sine ? 6 : 4), frames);
}
