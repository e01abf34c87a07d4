#include <algorithm>
#include <cctype>
#include <cmath>
#include <numeric>
#include <string>

#include "game/text/text_renderer.h"
#include "platform/sjis.h"
#include "tools/gen/image.h"
#include "tools/gen/random.h"

namespace gen {
namespace {

constexpr double kPi = 3.14159265358979323846;

uint8_t Clamp8(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0) + 0.5); }

Rgb Mix(Rgb a, Rgb b, double t) {
  return Rgb{Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t)};
}
Rgb Scale(Rgb c, double f) { return Rgb{Clamp8(c.r * f), Clamp8(c.g * f), Clamp8(c.b * f)}; }

// A colour of the given hue (0..1) at moderate saturation, for sheets of many distinct cells.
Rgb Hue(double h, double light) {
  auto ch = [&](double off) {
    double v = std::fabs(std::fmod(h * 6 + off, 6.0) - 3) - 1;
    return Clamp8((0.35 + 0.5 * std::clamp(v, 0.0, 1.0)) * 255 * light);
  };
  return Rgb{ch(0), ch(4), ch(2)};
}

void FillRect(CGenImage& img, int x0, int y0, int w, int h, Rgb c) {
  for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) img.Set(x, y, c);
}

void AlphaRect(CGenImage& img, int x0, int y0, int w, int h, uint8_t a) {
  for (int y = std::max(0, y0); y < std::min(img.height, y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(img.width, x0 + w); ++x) img.SetAlpha(x, y, a);
}

// A framed cell: a gradient face, a light top-left and dark bottom-right edge.
void Bevel(CGenImage& img, int x0, int y0, int w, int h, Rgb face, int border) {
  for (int y = 0; y < h; ++y) {
    Rgb row = Mix(Scale(face, 1.15), Scale(face, 0.8), h > 1 ? double(y) / (h - 1) : 0);
    for (int x = 0; x < w; ++x) {
      bool edge = x < border || y < border || x >= w - border || y >= h - border;
      bool light = x < border || y < border;
      img.Set(x0 + x, y0 + y, edge ? (light ? Scale(face, 1.5) : Scale(face, 0.45)) : row);
    }
  }
}

CGenImage Gradient(const CGenItem& it) {
  it.AllowOnly({"size", "from", "to", "dir", "stripes", "seed", "stars", "alpha"});
  int w, h;
  it.Size("size", w, h);
  Rgb from = it.Colour("from", {0, 0, 0}), to = it.Colour("to", from);
  std::string dir = it.Text("dir", "v");
  if (dir != "v" && dir != "h" && dir != "r") it.Fail("dir=" + dir + " is not v, h or r");
  int stripes = it.Int("stripes", 0, 0, 256);
  // alpha=N gives the picture an alpha plane of that value (sheets with transparent gaps).
  const int alpha = it.Int("alpha", -1, 0, 255);
  CGenImage img;
  img.Create(w, h, alpha >= 0);
  if (alpha >= 0) std::fill(img.alpha.begin(), img.alpha.end(), static_cast<uint8_t>(alpha));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double t = dir == "v"   ? (h > 1 ? double(y) / (h - 1) : 0)
                 : dir == "h" ? (w > 1 ? double(x) / (w - 1) : 0)
                              : std::min(1.0, std::hypot(x - w / 2.0, y - h / 2.0) / (0.5 * std::hypot(w, h)));
      Rgb c = Mix(from, to, t);
      if (stripes && ((x * stripes / w) & 1)) c = Scale(c, 0.92);
      img.Set(x, y, c);
    }
  CGenRandom rnd(static_cast<uint32_t>(it.Int("seed", static_cast<int>(NameSeed(it.name) & 0xFFFFFF), 0, 1 << 30)));
  for (int n = it.Int("stars", 0, 0, 10000); n > 0; --n) {
    int x = static_cast<int>(rnd.Unit() * w), y = static_cast<int>(rnd.Unit() * h);
    img.Set(x, y, Mix(Rgb{255, 255, 255}, to, rnd.Unit() * 0.5));
  }
  return img;
}

// A figure: a round head over a widening body, with soft edges in the alpha plane.
CGenImage Silhouette(const CGenItem& it) {
  it.AllowOnly({"size", "colour", "shade"});
  int w, h;
  it.Size("size", w, h);
  Rgb c = it.Colour("colour", {80, 80, 120}), shade = it.Colour("shade", Scale(c, 0.5));
  CGenImage img;
  img.Create(w, h, true);
  const double cx = w / 2.0, headR = std::min(w * 0.17, h * 0.1), headY = h * 0.08 + headR;
  const double neckY = headY + headR * 0.9, shoulderW = w * 0.3, hemW = w * 0.45;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double px = x + 0.5, py = y + 0.5;
      double inside = headR - std::hypot(px - cx, py - headY);  // distance inside, in pixels
      if (py > neckY) {
        double t = (py - neckY) / std::max(1.0, h - neckY);
        // Widening to the hem, with the shoulders rounded over the first head radius.
        double half = (shoulderW + (hemW - shoulderW) * t) * std::sqrt(std::min(1.0, (py - neckY) / headR));
        inside = std::max(inside, std::min(half - std::fabs(px - cx), h - py));
      }
      img.SetAlpha(x, y, Clamp8((inside + 0.5) * 255));
      img.Set(x, y, Mix(c, shade, std::clamp((px - cx) / (w * 0.5) * 0.5 + 0.5, 0.0, 1.0)));
    }
  return img;
}

// Buttons: one row per button, one column per state (normal, hover, pressed, disabled...).
CGenImage Buttons(const CGenItem& it) {
  it.AllowOnly({"cell", "states", "count", "colour", "alpha", "border"});
  int cw, ch;
  it.Size("cell", cw, ch);
  int states = it.Int("states", 3, 1, 16), count = it.Int("count", 1, 1, 256);
  int border = it.Int("border", 2, 0, 64);
  Rgb c = it.Colour("colour", {60, 90, 160});
  bool alpha = it.Int("alpha", 0, 0, 1) == 1;
  if (static_cast<long>(cw) * states > 4096 || static_cast<long>(ch) * count > 4096)
    it.Fail("sheet larger than 4096x4096");
  CGenImage img;
  img.Create(cw * states, ch * count, alpha);
  static const double kLight[] = {1.0, 1.35, 0.75, 0.5};
  for (int b = 0; b < count; ++b)
    for (int s = 0; s < states; ++s) {
      Rgb face = Scale(Mix(c, Hue(b / double(count), 1.0), 0.25), kLight[s % 4]);
      Bevel(img, s * cw, b * ch, cw, ch, face, s == 2 ? border + 1 : border);
      // A bar where the label will go, so each button reads as distinct.
      FillRect(img, s * cw + cw / 6, b * ch + ch / 2 - 1, cw * 2 / 3, std::max(2, ch / 8), Scale(face, 1.6));
      if (alpha) AlphaRect(img, s * cw, b * ch, cw, ch, s == 3 ? 128 : 255);
    }
  return img;
}

// Grey maps for the mask transitions: the value says when each pixel turns over.
CGenImage Mask(const CGenItem& it) {
  it.AllowOnly({"size", "shape", "seed", "count"});
  int w, h;
  it.Size("size", w, h);
  std::string shape = it.Text("shape", "");
  int count = it.Int("count", 8, 1, 256);
  CGenImage img;
  img.Create(w, h, false);
  std::vector<double> v(static_cast<size_t>(w) * h);
  const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, maxR = std::hypot(cx, cy);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double fx = w > 1 ? double(x) / (w - 1) : 0, fy = h > 1 ? double(y) / (h - 1) : 0, t;
      if (shape == "wipe-left")
        t = fx;
      else if (shape == "wipe-right")
        t = 1 - fx;
      else if (shape == "wipe-down")
        t = fy;
      else if (shape == "wipe-up")
        t = 1 - fy;
      else if (shape == "circle")
        t = maxR > 0 ? std::hypot(x - cx, y - cy) / maxR : 0;
      else if (shape == "diamond")
        t = (std::fabs(fx - 0.5) + std::fabs(fy - 0.5));
      else if (shape == "blinds")
        t = std::fmod(fy * count, 1.0);
      else if (shape == "spiral")
        t = std::fmod(
            (std::atan2(y - cy, x - cx) + kPi) / (2 * kPi) + (maxR > 0 ? std::hypot(x - cx, y - cy) / maxR : 0), 1.0);
      else if (shape == "noise")
        t = 0;  // filled below
      else
        it.Fail("shape=" + shape +
                " is not one of wipe-left wipe-right wipe-up wipe-down circle diamond blinds spiral noise");
      v[static_cast<size_t>(y) * w + x] = t;
    }
  if (shape == "noise") {
    // Blocky value noise: every pixel of a block turns at once, blocks in random order.
    CGenRandom rnd(static_cast<uint32_t>(it.Int("seed", 1, 0, 1 << 30)));
    const int bs = std::max(1, std::min(w, h) / (count * 4));
    const int bw = (w + bs - 1) / bs;
    std::vector<double> block(static_cast<size_t>(bw) * ((h + bs - 1) / bs));
    for (double& b : block) b = rnd.Unit();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) v[static_cast<size_t>(y) * w + x] = block[static_cast<size_t>(y / bs) * bw + x / bs];
  }
  double hi = *std::max_element(v.begin(), v.end());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t g = Clamp8(hi > 0 ? v[static_cast<size_t>(y) * w + x] / hi * 255 : 0);
      img.Set(x, y, Rgb{g, g, g});
    }
  return img;
}

// A colour-region mask for the picture-region choice: a grid of cells, each filled with one
// colour of the list (row by row, the list repeating), so each colour key selects its cells.
CGenImage Regions(const CGenItem& it) {
  it.AllowOnly({"size", "cells", "colours"});
  int w, h, cols, rows;
  it.Size("size", w, h);
  it.Size("cells", cols, rows);
  std::vector<Rgb> colours;
  const std::string list = it.Text("colours", "FF0000,0000FF");
  for (size_t at = 0; at <= list.size();) {
    const size_t comma = std::min(list.find(',', at), list.size());
    const std::string c = list.substr(at, comma - at);
    if (c.size() != 6 || !std::all_of(c.begin(), c.end(), [](unsigned char ch) { return std::isxdigit(ch); }))
      it.Fail("colours=" + list + ": " + c + " is not a colour RRGGBB");
    const unsigned v = static_cast<unsigned>(std::stoul(c, nullptr, 16));
    colours.push_back(Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    at = comma + 1;
  }
  CGenImage img;
  img.Create(w, h, false);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const size_t cell = static_cast<size_t>(y * rows / h) * cols + static_cast<size_t>(x * cols / w);
      img.Set(x, y, colours[cell % colours.size()]);
    }
  return img;
}

// A window or panel frame: border in full, the inside at the given opacity.
CGenImage Frame(const CGenItem& it) {
  it.AllowOnly({"size", "colour", "border", "fill", "edge"});
  int w, h;
  it.Size("size", w, h);
  Rgb c = it.Colour("colour", {20, 30, 60}), edge = it.Colour("edge", {200, 210, 240});
  int border = it.Int("border", 4, 0, 256), fill = it.Int("fill", 192, 0, 255);
  CGenImage img;
  img.Create(w, h, true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int d = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
      bool isEdge = d < border;
      img.Set(x, y,
              isEdge ? Mix(edge, c, border > 1 ? double(d) / (border - 1) : 0) : Mix(c, Scale(c, 0.6), double(y) / h));
      img.SetAlpha(x, y, isEdge ? 255 : static_cast<uint8_t>(fill));
    }
  return img;
}

// Icon strips: frames side by side, each a small shape with alpha.
CGenImage Icons(const CGenItem& it) {
  it.AllowOnly({"cell", "frames", "colour", "shape"});
  int cw, ch;
  it.Size("cell", cw, ch);
  int frames = it.Int("frames", 1, 1, 256);
  if (static_cast<long>(cw) * frames > 4096) it.Fail("strip wider than 4096");
  Rgb c = it.Colour("colour", {255, 255, 255});
  std::string shape = it.Text("shape", "dot");
  if (shape != "dot" && shape != "leaf" && shape != "arrow" && shape != "flake" && shape != "digits")
    it.Fail("shape=" + shape + " is not one of dot leaf arrow flake digits");
  // 3 by 5 glyphs of the digits 0..9, one row of three bits per line.
  static const uint8_t kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                         {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1},
                                         {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
  CGenImage img;
  img.Create(cw * frames, ch, true);
  for (int f = 0; f < frames; ++f) {
    const double phase = frames > 1 ? double(f) / frames : 0;
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) {
        double u = (x + 0.5) / cw * 2 - 1, v = (y + 0.5) / ch * 2 - 1, inside;
        if (shape == "digits") {
          int gx = x * 5 / cw - 1, gy = y * 7 / ch - 1;  // one pixel of margin round the glyph
          inside = gx >= 0 && gx < 3 && gy >= 0 && gy < 5 && (kDigits[f % 10][gy] >> (2 - gx) & 1) ? 1 : 0;
        } else if (shape == "dot" || shape == "flake") {
          double r = shape == "dot" ? 0.55 + 0.3 * std::sin(phase * 2 * kPi) : 0.9;
          inside = (r - std::hypot(u, v)) * (shape == "flake" ? 1.2 : 4);
        } else if (shape == "arrow") {
          double dy = v - 0.2 * std::sin(phase * 2 * kPi);
          inside = std::min(0.8 - std::fabs(u) - dy, dy + 0.4) * 4;
        } else {  // a leaf turning: an ellipse whose width follows the frame
          double a = phase * 2 * kPi, su = std::cos(a) * u + std::sin(a) * v, sv = -std::sin(a) * u + std::cos(a) * v;
          double wdt = 0.15 + 0.35 * std::fabs(std::cos(a));
          inside = (1 - std::hypot(su / 0.9, sv / wdt)) * 3;
        }
        img.Set(f * cw + x, y, Mix(c, Scale(c, 0.6), (v + 1) / 2));
        img.SetAlpha(f * cw + x, y, Clamp8(inside * 255));
      }
  }
  return img;
}

// Thumbnail sheets: a grid of small, distinct scenes with a frame.
CGenImage Thumbs(const CGenItem& it) {
  it.AllowOnly({"size", "cells", "seed"});
  int w, h, cols, rows;
  it.Size("size", w, h);
  it.Size("cells", cols, rows);
  CGenRandom rnd(static_cast<uint32_t>(it.Int("seed", static_cast<int>(NameSeed(it.name) & 0xFFFFFF), 0, 1 << 30)));
  CGenImage img;
  img.Create(w, h, false);
  const int cw = w / cols, chh = h / rows;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      Rgb top = Hue(rnd.Unit(), 0.9), bottom = Hue(rnd.Unit(), 0.5);
      for (int y = 0; y < chh; ++y)
        for (int x = 0; x < cw; ++x) {
          bool edge = x < 2 || y < 2 || x >= cw - 2 || y >= chh - 2;
          img.Set(c * cw + x, r * chh + y, edge ? Rgb{230, 230, 230} : Mix(top, bottom, double(y) / chh));
        }
      // A disc standing for the scene's subject.
      int dx = c * cw + cw / 2, dy = r * chh + chh / 2, rad = std::min(cw, chh) / 4;
      for (int y = -rad; y <= rad; ++y)
        for (int x = -rad; x <= rad; ++x)
          if (x * x + y * y <= rad * rad) img.Set(dx + x, dy + y, Scale(top, 1.3));
    }
  return img;
}

}  // namespace

void CGenImage::Create(int w, int h, bool withAlpha) {
  width = w, height = h, hasAlpha = withAlpha;
  rgb.assign(static_cast<size_t>(w) * h * 3, 0);
  alpha.assign(withAlpha ? static_cast<size_t>(w) * h : 0, 0);
}

// A label in the game's own text renderer and face, with its shadow two pixels right of and
// below it, as the message windows draw text; transparent around it. Without a Japanese font
// on the machine it stays empty (the build goes on; the label is just not there).
CGenImage Label(const CGenItem& it) {
  it.AllowOnly({"size", "text", "font", "colour"});
  int w, h;
  it.Size("size", w, h);
  const std::string text = sjis::FromUtf8(it.Text("text", ""));
  if (text.empty()) it.Fail("text= is missing");
  const int font = it.Int("font", 22, 8, 96);
  const Rgb c = it.Colour("colour", {255, 255, 255});
  static CTextRenderer renderer;
  static const bool ready = renderer.Init();
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0), alpha(static_cast<size_t>(w) * h, 0);
  const PixelView view{pixels.data(), w * 4, w, h, kFormat8888};
  const GreyView grey{alpha.data(), w, w, h};
  if (ready) {
    renderer.SetStyle(2);
    renderer.SetWeight(10);
    renderer.SetAngle(0);
    renderer.SetFaceName(SJ("ＭＳ 明朝"));
    renderer.SetSize(font, font);
    renderer.SetColor(0, 0, 0);
    renderer.SetPosition(2, 2);
    renderer.DrawText(view, grey, text);
    renderer.SetColor(c.r, c.g, c.b);
    renderer.SetPosition(0, 0);
    renderer.DrawText(view, grey, text);
  }
  CGenImage img;
  img.Create(w, h, true);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];  // blue, green, red, unused
      img.Set(x, y, Rgb{p[2], p[1], p[0]});
      img.SetAlpha(x, y, alpha[static_cast<size_t>(y) * w + x]);
    }
  return img;
}

bool IsImageKind(const std::string& kind) {
  static const char* kKinds[] = {"gradient", "silhouette", "buttons", "mask", "regions",
                                 "frame",    "icons",      "thumbs",  "label"};
  return std::find_if(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return kind == k; }) !=
         std::end(kKinds);
}

namespace {

CGenImage PaintOne(const CGenItem& it) {
  if (it.kind == "gradient") return Gradient(it);
  if (it.kind == "silhouette") return Silhouette(it);
  if (it.kind == "buttons") return Buttons(it);
  if (it.kind == "mask") return Mask(it);
  if (it.kind == "regions") return Regions(it);
  if (it.kind == "frame") return Frame(it);
  if (it.kind == "icons") return Icons(it);
  if (it.kind == "thumbs") return Thumbs(it);
  if (it.kind == "label") return Label(it);
  it.Fail("unknown picture kind " + it.kind);
}

// Puts a layer at (x, y): over an opaque picture it is blended by its own alpha; into a
// picture with alpha it replaces colour and alpha, so sheets keep each part's transparency.
// A label (over) is blended by its alpha into either kind, keeping the higher alpha.
void Place(CGenImage& base, const CGenImage& layer, int ox, int oy, bool over) {
  for (int y = 0; y < layer.height && oy + y < base.height; ++y)
    for (int x = 0; x < layer.width && ox + x < base.width; ++x) {
      const size_t s = static_cast<size_t>(y) * layer.width + x, d = static_cast<size_t>(oy + y) * base.width + ox + x;
      const int a = layer.hasAlpha ? layer.alpha[s] : 255;
      const bool replace = base.hasAlpha && !over;
      for (int c = 0; c < 3; ++c) {
        uint8_t& dst = base.rgb[d * 3 + c];
        dst = replace ? layer.rgb[s * 3 + c]
                      : static_cast<uint8_t>((layer.rgb[s * 3 + c] * a + dst * (255 - a) + 127) / 255);
      }
      if (base.hasAlpha) base.alpha[d] = static_cast<uint8_t>(replace ? a : std::max<int>(a, base.alpha[d]));
    }
}

}  // namespace

CGenImage PaintImage(const CGenItem& it) {
  CGenImage img = PaintOne(it);
  for (const CGenItem& layer : it.layers) {
    if (!IsImageKind(layer.kind)) layer.Fail("a layer must be a picture kind");
    int x, y;
    LayerOrigin(layer, x, y);
    CGenImage part = PaintOne(layer);
    if (x + part.width > img.width || y + part.height > img.height)
      layer.Fail(std::to_string(part.width) + "x" + std::to_string(part.height) + " at " + std::to_string(x) + "," +
                 std::to_string(y) + " does not fit in " + std::to_string(img.width) + "x" +
                 std::to_string(img.height));
    Place(img, part, x, y, layer.kind == "label");
  }
  return img;
}

}  // namespace gen
