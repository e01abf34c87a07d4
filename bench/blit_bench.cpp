// The blits and blends beside pixman's closest operation and memcpy, same images, same run.
// Prints Google Benchmark's table, then Mpix/s per pair and the ratio ours / anchor.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/graphics/blit/blit.h"
#include "platform/frame_pixels.h"

namespace {

// The tables are a function-local static built on the first call, which happens inside the first
// body that needs them; later calls just return the same object. Bodies share them by const
// reference, so no benchmark can change what another reads.
const CMathTables& Tables() {
  static const CMathTables t = [] {
    CMathTables m;
    m.Build(1, 1);
    return m;
  }();
  return t;
}

// The three 32- and 16-bit formats map to pixman's x variants or r5g6b5, and whatever remains
// becomes r8g8b8. None of these has an alpha channel, so pixman takes the source as opaque and the
// random bits in an unused byte do not matter: in the masked blends the coverage comes from the
// mask alone.
pixman_format_code_t PixmanFormat(int fmt) {
  return fmt == kFormat8888  ? PIXMAN_x8r8g8b8
         : fmt == kFormat565 ? PIXMAN_r5g6b5
         : fmt == kFormat555 ? PIXMAN_x1r5g5b5
                             : PIXMAN_r8g8b8;
}

// A picture of random pixels that our blits see through view and pixman through pix. Both point
// into words, so neither holds a copy and words must keep its size once the constructor has run.
// The object owns one pixman reference and is built in place (in Frame, or by make_shared),
// because a plain copy would release that reference twice.
struct Image {
  std::vector<uint32_t> words;  // 32-bit aligned for pixman
  PixelView view;
  pixman_image_t* pix = nullptr;
  Image(int w, int h, int fmt, uint32_t seed) {
    // The row length is rounded up to whole 32-bit words, as pixman requires of a stride. A 24-bit
    // row of 5 pixels has 15 bytes and takes (15 + 3) / 4 * 4 = 16. At the widths registered here,
    // 800 and 256, no padding arises.
    const int stride = ((w * BytesPerPixel(fmt) + 3) / 4) * 4;
    words.resize(static_cast<size_t>(stride / 4) * h);
    // A fixed seed makes the picture the same on each run, so timings of different runs compare
    // like with like.
    std::mt19937 rng(seed);
    for (auto& v : words) v = rng();
    view = PixelView{reinterpret_cast<uint8_t*>(words.data()), stride, w, h, fmt};
    const pixman_format_code_t pf = PixmanFormat(fmt);
    pix = pixman_image_create_bits(pf, w, h, words.data(), stride);
  }
  // The destructor body runs before the members are destroyed, so pixman lets go of the pixels
  // while words still holds them.
  ~Image() { pixman_image_unref(pix); }
};

// The 8-bit counterpart of Image: one alpha buffer seen as a GreyView by our blits and as an a8
// mask by pixman. The same ownership holds: words keeps the bytes, pix refers to them.
struct Map {
  std::vector<uint32_t> words;
  GreyView view;
  pixman_image_t* pix = nullptr;
  Map(int w, int h, uint32_t seed) {
    // One byte a pixel, rounded up to a multiple of 4: a width of 5 would give 8.
    const int stride = ((w + 3) / 4) * 4;
    words.resize(static_cast<size_t>(stride / 4) * h);
    std::mt19937 rng(seed);
    auto* b = reinterpret_cast<uint8_t*>(words.data());
    for (size_t i = 0; i < words.size() * 4; ++i) b[i] = static_cast<uint8_t>(rng());  // every value: no shortcuts
    view = GreyView{b, stride, w, h};
    pix = pixman_image_create_bits(PIXMAN_a8, w, h, words.data(), stride);
  }
  ~Map() { pixman_image_unref(pix); }
};

// A character's alpha as pictures ship it: an ellipse filling the frame's height, a 6-pixel
// soft rim, runs of 0 outside and of 255 inside (the realistic case beside the random worst case).
void MakeSilhouette(Map& map) {
  // The half sizes are the radii of the ellipse, so a silhouette fills the frame whatever its
  // proportions.
  const int w = map.view.width, h = map.view.height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // dx and dy run from -1 at the left and top edge towards 1 at the right and bottom, with 0
      // at the centre.
      const double dx = (x - w / 2.0) / (w / 2.0), dy = (y - h / 2.0) / (h / 2.0);
      // The distance inside the rim, in pixels along the horizontal axis. In the middle row of an
      // 800 x 600 frame, x = 3 gives dx = -0.9925 and d = 3; the centre gives d = 400.
      const double d = (1.0 - std::sqrt(dx * dx + dy * dy)) * w / 2.0;
      // Outside (d <= 0) is 0, six or more pixels inside is 255, and the rim between is linear: d
      // = 3 gives 3 * 255 / 6 = 127 after truncation.
      map.view.row(y)[x] = static_cast<uint8_t>(d <= 0 ? 0 : d >= 6 ? 255 : d * 255 / 6);
    }
}

// The images one benchmark works on. dst is the target, a the usual source, b the second picture
// of the two-source blends, m a random alpha and sil the silhouette. Different seeds keep the
// pictures from being equal. dst is not restored between iterations, so a blend works on the
// result of the one before.
struct Frame {
  Image dst, a, b;
  Map m, sil;
  Frame(int w, int h, int fmt) : dst(w, h, fmt, 1), a(w, h, fmt, 2), b(w, h, fmt, 3), m(w, h, 4), sil(w, h, 5) {
    // Overwrites the random bytes that the Map constructor put into sil.
    MakeSilhouette(sil);
  }
};

using Body = std::function<void(Frame&)>;

// Registers one body under name/format/size. Nothing is timed here: the lambda runs later, from
// RunSpecifiedBenchmarks in main.
void Register(const std::string& name, int fmt, int w, int h, Body body) {
  // This full name is the key under which Collector stores the rate, so it must be spelled exactly
  // as the suffix sfx in RegisterAll spells it; otherwise the pair finds no rate and its row is
  // left out.
  const std::string full = name + "/" + std::to_string(fmt) + "/" + std::to_string(w) + "x" + std::to_string(h);
  // The capture is by value because the lambda outlives this call and its arguments.
  benchmark::RegisterBenchmark(full.c_str(), [=](benchmark::State& st) {
    // Built outside the timed loop, so filling the images with random values costs the measurement
    // nothing.
    Frame f(w, h, fmt);
    for (auto _ : st) {
      body(f);
      // Makes the compiler treat the written pixels as read, so it cannot drop the work of an
      // iteration.
      benchmark::ClobberMemory();
    }
    // The count is the whole frame, 480000 pixels for 800 x 600, even for bodies that draw a part
    // of it. The ratio of a pair is therefore a ratio of times, and is fair when both sides draw
    // the same area. The widening to 64 bits comes before the multiplication by h.
    st.SetItemsProcessed(st.iterations() * int64_t(w) * h);
  });
}

// Composites over the whole destination with all origins at 0. The mask may be null; a transform
// set on src or mask beforehand takes effect here.
void PixmanOp(Frame& f, pixman_op_t op, pixman_image_t* src, pixman_image_t* mask) {
  pixman_image_composite32(op, src, mask, f.dst.pix, 0, 0, 0, 0, 0, 0, f.dst.view.width, f.dst.view.height);
}

// ours name -> anchor name
struct PairRow {
  // Both names are full ones, with format and size, as Register builds them.
  std::string ours, anchor, note;
};
// Filled while the benchmarks are registered and read by main after they have run; the order of
// insertion is the order of the printed rows.
std::vector<PairRow> g_pairs;

void Pair(const std::string& ours, const std::string& anchor, const std::string& note = "") {
  g_pairs.push_back({ours, anchor, note});
}

// The side of a square whose diagonal is the shorter edge of the frame, so it stays inside at any
// angle about the centre. For 800 x 600 it is 600 / 1.4142 = 424, for 256 x 256 it is 181.
int RotatedSide(int w, int h) { return static_cast<int>(std::min(w, h) / 1.4142); }
const double kRotateAngle = 85 * 6.283185307179586 / 1024;  // RotateBlit's angle 85 in radians

// pixman colours are 16 bits a channel and premultiplied by alpha: 0x4000, 0x2000, 0x1000 at alpha
// 0x8000 is the colour 128, 64, 32 at about half strength, the same three numbers TintRect is
// given. The image is made once and kept until the program ends.
pixman_image_t* SolidColour() {
  static pixman_image_t* solid = [] {
    pixman_color_t c{0x4000, 0x2000, 0x1000, 0x8000};
    return pixman_image_create_solid_fill(&c);
  }();
  return solid;
}

// For each format and size this registers the pixman and memcpy anchors first, then our blits with
// their pairs. The order of registration does not matter to the ratios, since main looks the rates
// up by name once all have run. The solid images are static, so the stored bodies can use them
// without a capture after this function has returned.
void RegisterAll() {
  // Only the alpha of a mask counts: 0x8000 lets about half of the source through, the counterpart
  // of CrossFade at 128.
  static pixman_image_t* solidMask = [] {
    pixman_color_t c{0, 0, 0, 0x8000};
    return pixman_image_create_solid_fill(&c);
  }();
  static pixman_image_t* solidColour = [] {
    pixman_color_t c{0x4000, 0x2000, 0x1000, 0x8000};
    return pixman_image_create_solid_fill(&c);
  }();
  for (int fmt : {kFormat8888, kFormat565, kFormat555, kFormat888}) {
    for (auto [w, h] : {std::pair{800, 600}, std::pair{256, 256}}) {
      auto R = [&](const std::string& n, Body b) { Register(n, fmt, w, h, std::move(b)); };
      const std::string sfx = "/" + std::to_string(fmt) + "/" + std::to_string(w) + "x" + std::to_string(h);
      // In 565, 555 and 888 pixman has no fast path for the blends and runs its general one:
      // those rows say so (InnerAlphaBlt also has our scalar table path as an anchor).
      const bool general = fmt != kFormat8888;
      // Adds the suffix to both names and extends the note where pixman's general path makes the
      // anchor weak.
      auto pair = [&](const std::string& ours, const std::string& anchor, const std::string& note = "") {
        std::string n = note;
        // rfind(prefix, 0) == 0 tests whether the name starts with the prefix. Plain copies, fills
        // and nearest-filter scaling are left out, so InnerAlphaBlt against pixman_OVER_a8 gets
        // the remark in 565, while Copy0 against pixman_SRC does not.
        const bool pixmanBlend = anchor.rfind("pixman", 0) == 0 && anchor != "pixman_SRC" &&
                                 anchor.rfind("pixman_fill", 0) != 0 && anchor.rfind("pixman_SRC_nearest", 0) != 0;
        if (general && pixmanBlend) n += n.empty() ? "pixman general path: no evidence" : "; pixman general path";
        Pair(ours + sfx, anchor + sfx, n);
      };
      // Copies pitch times height in one go, which is right because dst and a share one format and
      // size.
      R("memcpy",
        [](Frame& f) { std::memcpy(f.dst.view.pixels, f.a.view.pixels, size_t(f.a.view.pitch) * f.a.view.height); });
      R("pixman_SRC", [](Frame& f) { PixmanOp(f, PIXMAN_OP_SRC, f.a.pix, nullptr); });
      R("pixman_OVER_a8", [](Frame& f) { PixmanOp(f, PIXMAN_OP_OVER, f.a.pix, f.m.pix); });
      R("pixman_OVER_solid_mask", [](Frame& f) { PixmanOp(f, PIXMAN_OP_OVER, f.a.pix, solidMask); });
      R("pixman_OVER_solid", [](Frame& f) { PixmanOp(f, PIXMAN_OP_OVER, solidColour, nullptr); });
      R("pixman_ADD", [](Frame& f) { PixmanOp(f, PIXMAN_OP_ADD, f.a.pix, nullptr); });
      R("pixman_SCREEN", [](Frame& f) { PixmanOp(f, PIXMAN_OP_SCREEN, f.a.pix, nullptr); });
      R("pixman_OVER_a8_bilinear_x1.25", [](Frame& f) {
        // The source and its alpha scaled by 1.25 with bilinear filtering, as ScaledAlphaBlit at 1280.
        pixman_transform_t t;
        // A pixman transform maps destination to source, so enlarging by 1.25 takes the factor 1 /
        // 1.25: destination column 800 falls on source column 640, and just the top left 4/5 of
        // the source is read.
        pixman_transform_init_scale(&t, pixman_double_to_fixed(1 / 1.25), pixman_double_to_fixed(1 / 1.25));
        pixman_image_set_transform(f.a.pix, &t), pixman_image_set_transform(f.m.pix, &t);
        pixman_image_set_filter(f.a.pix, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_filter(f.m.pix, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        PixmanOp(f, PIXMAN_OP_OVER, f.a.pix, f.m.pix);
        // A null transform is the identity again. The images belong to the Frame and outlive the
        // iteration, so the state is put back.
        pixman_image_set_transform(f.a.pix, nullptr), pixman_image_set_transform(f.m.pix, nullptr);
      });
      R("pixman_SRC_nearest_x1.25", [](Frame& f) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(1 / 1.25), pixman_double_to_fixed(1 / 1.25));
        pixman_image_set_transform(f.a.pix, &t);
        pixman_image_set_filter(f.a.pix, PIXMAN_FILTER_NEAREST, nullptr, 0);
        PixmanOp(f, PIXMAN_OP_SRC, f.a.pix, nullptr);
        pixman_image_set_transform(f.a.pix, nullptr);
      });
      R("pixman_OVER_a8_rotated_nearest", [](Frame& f) {
        // The same square as RotateBlit (side min(w, h) / sqrt 2 from the top left), turned by the
        // same angle about the frame centre, composited over the box that holds it.
        const int w = f.dst.view.width, h = f.dst.view.height, side = RotatedSide(w, h);
        // The edge of the upright box around the turned square, side * (cos + sin), plus one pixel
        // for rounding: 424 * 1.365 = 578.9, rounded up to 579, gives 580.
        const int box = static_cast<int>(std::ceil(side * (std::cos(kRotateAngle) + std::sin(kRotateAngle)))) + 1;
        // A second pixman image over the same pixels, but only side x side large with the pitch of
        // the full picture, so it covers the top left square. Beyond its edges pixman reads
        // transparent, which leaves the corners of the box untouched.
        pixman_image_t* src =
            pixman_image_create_bits(PixmanFormat(f.a.view.formatCode), side, side, f.a.words.data(), f.a.view.pitch);
        pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, side, side, f.m.words.data(), f.m.view.pitch);
        pixman_transform_t t;
        // The steps apply to a destination point in the order of the calls: the frame centre moves
        // to the origin, the turn follows, then the origin moves to the centre of the square. At
        // 800 x 600 the point (400, 300) becomes (0, 0) and then (212, 212). Another order would
        // turn about a different point.
        pixman_transform_init_translate(&t, pixman_double_to_fixed(-w / 2.0), pixman_double_to_fixed(-h / 2.0));
        pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(std::cos(kRotateAngle)),
                                pixman_double_to_fixed(std::sin(kRotateAngle)));
        pixman_transform_translate(&t, nullptr, pixman_double_to_fixed(side / 2.0), pixman_double_to_fixed(side / 2.0));
        pixman_image_set_transform(src, &t), pixman_image_set_transform(mask, &t);
        // The top left corner of the box, held inside the frame: 400 - 290 = 110 and 300 - 290 =
        // 10 at 800 x 600.
        const int x0 = std::max(0, w / 2 - box / 2), y0 = std::max(0, h / 2 - box / 2);
        // Source and mask get the same offset as the destination because the transform expects
        // frame coordinates, not coordinates within the box.
        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, f.dst.pix, x0, y0, x0, y0, x0, y0, std::min(box, w - x0),
                                 std::min(box, h - y0));
        // Releases the two temporary images; the pixels stay with the Frame.
        pixman_image_unref(src), pixman_image_unref(mask);
      });
      R("pixman_OVER_a8_mirrored", [](Frame& f) {
        // Source and alpha mirrored left to right (x -> w - 1 - x), as CopyMirrored with a negative width.
        pixman_transform_t t;
        // x becomes -x, then w - x. For w = 800 the centre of column 0, 0.5, lands on 799.5, the
        // centre of column 799.
        pixman_transform_init_scale(&t, pixman_int_to_fixed(-1), pixman_int_to_fixed(1));
        pixman_transform_translate(&t, nullptr, pixman_int_to_fixed(f.dst.view.width), 0);
        pixman_image_set_transform(f.a.pix, &t), pixman_image_set_transform(f.m.pix, &t);
        PixmanOp(f, PIXMAN_OP_OVER, f.a.pix, f.m.pix);
        pixman_image_set_transform(f.a.pix, nullptr), pixman_image_set_transform(f.m.pix, nullptr);
      });
      R("pixman_OVER_a8_silhouette", [](Frame& f) { PixmanOp(f, PIXMAN_OP_OVER, f.a.pix, f.sil.pix); });
      R("pixman_OVER_a8_bilinear_x0.8", [](Frame& f) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(1 / 0.8), pixman_double_to_fixed(1 / 0.8));
        pixman_image_set_transform(f.a.pix, &t), pixman_image_set_transform(f.sil.pix, &t);
        pixman_image_set_filter(f.a.pix, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_set_filter(f.sil.pix, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Limited to the 640 x 480 pixels (of 800 x 600) that the reduced picture covers.
        pixman_image_composite32(PIXMAN_OP_OVER, f.a.pix, f.sil.pix, f.dst.pix, 0, 0, 0, 0, 0, 0,
                                 f.dst.view.width * 4 / 5, f.dst.view.height * 4 / 5);
        pixman_image_set_transform(f.a.pix, nullptr), pixman_image_set_transform(f.sil.pix, nullptr);
        pixman_image_set_filter(f.a.pix, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_set_filter(f.sil.pix, PIXMAN_FILTER_NEAREST, nullptr, 0);
      });
      // With SRC, pixels beyond the source would be written as zero rather than skipped, so the
      // rectangle is cut to 4/5 here too.
      R("pixman_SRC_nearest_x0.8", [](Frame& f) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(1 / 0.8), pixman_double_to_fixed(1 / 0.8));
        pixman_image_set_transform(f.a.pix, &t);
        pixman_image_set_filter(f.a.pix, PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_SRC, f.a.pix, nullptr, f.dst.pix, 0, 0, 0, 0, 0, 0, f.dst.view.width * 4 / 5,
                                 f.dst.view.height * 4 / 5);
        pixman_image_set_transform(f.a.pix, nullptr);
      });
      R("pixman_SRC_nearest_x2", [](Frame& f) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
        pixman_image_set_transform(f.a.pix, &t);
        pixman_image_set_filter(f.a.pix, PIXMAN_FILTER_NEAREST, nullptr, 0);
        PixmanOp(f, PIXMAN_OP_SRC, f.a.pix, nullptr);
        pixman_image_set_transform(f.a.pix, nullptr);
      });
      R("pixman_fill_rect", [](Frame& f) {
        // pixman_fill has no 24-bit mode, so the body does nothing in 888; its rate then means
        // nothing, and FillRect gets no pair in that format.
        if (f.dst.view.formatCode == kFormat888) return;
        // pixman_fill counts its stride in 32-bit words, hence pitch / 4, and takes the pixel size
        // in bits.
        pixman_fill(f.dst.words.data(), f.dst.view.pitch / 4, BytesPerPixel(f.dst.view.formatCode) * 8, 13, 7,
                    f.dst.view.width / 2, f.dst.view.height / 2, 0x123456);
      });
      // The middle third of the rows at full width, the same area as TintRect.
      R("pixman_OVER_solid_rect", [](Frame& f) {
        pixman_image_composite32(PIXMAN_OP_OVER, SolidColour(), nullptr, f.dst.pix, 0, 0, 0, 0, 0,
                                 f.dst.view.height / 3, f.dst.view.width, f.dst.view.height / 3);
      });
      R("pixman_fill", [](Frame& f) {
        if (f.dst.view.formatCode == kFormat888) return;  // pixman fills 8, 16 and 32 bits only
        pixman_fill(f.dst.words.data(), f.dst.view.pitch / 4, BytesPerPixel(f.dst.view.formatCode) * 8, 0, 0,
                    f.dst.view.width, f.dst.view.height, 0x123456);
      });

      R("Copy0", [](Frame& f) {
        Copy(f.dst.view, 0, 0, f.dst.view.width, f.dst.view.height, f.a.view, 0, 0, 0, f.m.view, Tables(), nullptr);
      });
      pair("Copy0", "memcpy"), pair("Copy0", "pixman_SRC");
      R("Copy1_key", [](Frame& f) {
        Copy(f.dst.view, 0, 0, f.dst.view.width, f.dst.view.height, f.a.view, 0, 0, 1, f.m.view, Tables(), nullptr);
      });
      pair("Copy1_key", "pixman_SRC");
      R("InnerAlphaBlt", [](Frame& f) {
        InnerAlphaBlt(f.dst.view, 0, 0, f.dst.view.width, f.dst.view.height, f.a.view, f.m.view, 0, 0, Tables(),
                      nullptr);
      });
      pair("InnerAlphaBlt", "pixman_OVER_a8");
      R("BitBltAlpha", [](Frame& f) {
        BitBltAlpha(f.dst.view, 0, 0, f.dst.view.width, f.dst.view.height, f.a.view, f.m.view, 0, 0, 200, Tables(),
                    nullptr);
      });
      pair("BitBltAlpha", "pixman_OVER_a8", "lower bound: the anchor has no opacity");
      R("CopyMirrored2", [](Frame& f) {
        CopyMirrored(f.dst.view, 0, 0, -f.dst.view.width, f.dst.view.height, f.a.view, 0, 0, 2, f.m.view, Tables(),
                     nullptr);
      });
      pair("CopyMirrored2", "pixman_OVER_a8_mirrored");
      // The same blends over a character's silhouette (runs of 0 and 255).
      R("InnerAlphaBlt_silhouette", [](Frame& f) {
        InnerAlphaBlt(f.dst.view, 0, 0, f.dst.view.width, f.dst.view.height, f.a.view, f.sil.view, 0, 0, Tables(),
                      nullptr);
      });
      pair("InnerAlphaBlt_silhouette", "pixman_OVER_a8_silhouette");
      R("BitBltAlpha_silhouette", [](Frame& f) {
        BitBltAlpha(f.dst.view, 0, 0, f.dst.view.width, f.dst.view.height, f.a.view, f.sil.view, 0, 0, 200, Tables(),
                    nullptr);
      });
      pair("BitBltAlpha_silhouette", "pixman_OVER_a8_silhouette", "lower bound: the anchor has no opacity");
      R("CopyMirrored2_silhouette", [](Frame& f) {
        CopyMirrored(f.dst.view, 0, 0, -f.dst.view.width, f.dst.view.height, f.a.view, 0, 0, 2, f.sil.view, Tables(),
                     nullptr);
      });
      pair("CopyMirrored2_silhouette", "pixman_OVER_a8_silhouette", "anchor not mirrored");
      R("MaskBlend_silhouette", [](Frame& f) { MaskBlend(f.dst.view, f.b.view, f.a.view, f.sil.view, nullptr); });
      pair("MaskBlend_silhouette", "pixman_OVER_a8_silhouette");
      // The same call as InnerAlphaBlt with the path forced to scalar, so that the ratio of the
      // two shows what the default path gains on equal images.
      R("InnerAlphaBlt_scalar", [](Frame& f) {
        InnerAlphaBlt(f.dst.view, 0, 0, f.dst.view.width, f.dst.view.height, f.a.view, f.m.view, 0, 0, Tables(),
                      nullptr, BlitPath::kScalar);
      });
      pair("InnerAlphaBlt", "InnerAlphaBlt_scalar", "anchor: our scalar table path");
      // Ours takes b as the second picture, whereas the anchor blends a over what dst already
      // holds.
      R("CrossFade", [](Frame& f) {
        CrossFade(f.dst.view, 0, 0, f.dst.view.width, f.dst.view.height, f.b.view, f.a.view, 0, 0, 128, nullptr);
      });
      pair("CrossFade", "pixman_OVER_solid_mask");
      R("MaskBlend", [](Frame& f) { MaskBlend(f.dst.view, f.b.view, f.a.view, f.m.view, nullptr); });
      pair("MaskBlend", "pixman_OVER_a8");
      R("Tint", [](Frame& f) { Tint(f.dst.view, 128, 64, 32, 16, Tables(), nullptr); });
      pair("Tint", "pixman_OVER_solid");
      R("ScreenBlend",
        [](Frame& f) { ScreenBlend(f.dst.view, 0, 0, f.dst.view.width, f.dst.view.height, f.a.view, 0, 0, nullptr); });
      pair("ScreenBlend", "pixman_SCREEN");
      R("AddBlit", [](Frame& f) { AddBlit(f.dst.view, 0, 0, f.a.view, 1024, nullptr); });
      pair("AddBlit", "pixman_ADD");
      R("ScaledAlphaBlit",
        [](Frame& f) { ScaledAlphaBlit(f.dst.view, GreyView{}, 0, 0, f.a.view, f.m.view, 1024, Tables(), nullptr); });
      pair("ScaledAlphaBlit", "pixman_OVER_a8");
      // The scale is in 1024ths: 819 / 1024 is just under 0.8, as 1280 / 1024 is 1.25.
      R("ScaledAlphaBlit_x0.8_silhouette",
        [](Frame& f) { ScaledAlphaBlit(f.dst.view, GreyView{}, 0, 0, f.a.view, f.sil.view, 819, Tables(), nullptr); });
      pair("ScaledAlphaBlit_x0.8_silhouette", "pixman_OVER_a8_bilinear_x0.8");
      // Both rates count the full frame, so the printed ratio compares times. Multiplied by 0.64
      // it becomes the ratio per pixel drawn: 1.00 in the table is 0.64 per pixel.
      pair("ScaledAlphaBlit_x0.8_silhouette", "InnerAlphaBlt_silhouette",
           "per pixel drawn: x0.64 area; goal <= 2x the unscaled time");
      R("ScaledBlendBlit_x0.8_200", [](Frame& f) {
        ScaledBlendBlit(f.dst.view, GreyView{}, 0, 0, f.a.view, f.sil.view, Rect{0, 0, f.a.view.width, f.a.view.height},
                        819, 200, Tables(), nullptr);
      });
      pair("ScaledBlendBlit_x0.8_200", "pixman_OVER_a8_bilinear_x0.8", "lower bound: the anchor has no opacity");
      R("StretchCopy_x0.8", [](Frame& f) {
        const int w = f.dst.view.width, h = f.dst.view.height;
        StretchCopy(f.dst.view, 0, 0, w * 4 / 5, h * 4 / 5, f.a.view, 0, 0, w, h, nullptr);
      });
      pair("StretchCopy_x0.8", "pixman_SRC_nearest_x0.8");
      // Reads the top left 400 x 300 of an 800 x 600 source and doubles it to the whole frame.
      R("StretchCopy_x2", [](Frame& f) {
        const int w = f.dst.view.width, h = f.dst.view.height;
        StretchCopy(f.dst.view, 0, 0, w, h, f.a.view, 0, 0, w / 2, h / 2, nullptr);
      });
      pair("StretchCopy_x2", "pixman_SRC_nearest_x2");
      R("FillRect", [](Frame& f) {
        FillRect(f.dst.view, 13, 7, f.dst.view.width / 2, f.dst.view.height / 2, 0x12, 0x34, 0x56, nullptr);
      });
      if (fmt != kFormat888) pair("FillRect", "pixman_fill_rect");
      R("TintRect", [](Frame& f) {
        TintRect(f.dst.view, 0, f.dst.view.height / 3, f.dst.view.width, f.dst.view.height / 3, 128, 64, 32, 16,
                 Tables(), nullptr);
      });
      pair("TintRect", "pixman_OVER_solid_rect");
      R("ScaledAlphaBlit_x1.25",
        [](Frame& f) { ScaledAlphaBlit(f.dst.view, GreyView{}, 0, 0, f.a.view, f.m.view, 1280, Tables(), nullptr); });
      pair("ScaledAlphaBlit_x1.25", "pixman_OVER_a8_bilinear_x1.25");
      R("StretchCopy_x1.25", [](Frame& f) {
        const int w = f.dst.view.width, h = f.dst.view.height;
        StretchCopy(f.dst.view, 0, 0, w, h, f.a.view, 0, 0, w * 4 / 5, h * 4 / 5, nullptr);
      });
      pair("StretchCopy_x1.25", "pixman_SRC_nearest_x1.25");
      R("RotateBlit", [](Frame& f) {
        // A square of side min(w, h) / sqrt 2 (38 % of an 800 x 600 frame) turned by 30 degrees
        // (angle 85 of 1024) about the frame centre; the anchor draws the same square.
        const int w = f.dst.view.width, h = f.dst.view.height, side = RotatedSide(w, h);
        RotateBlit(f.dst.view, w / 2, h / 2, f.a.view, f.m.view, Rect{0, 0, side, side}, 85, 1.0, Tables(), nullptr);
      });
      pair("RotateBlit", "pixman_OVER_a8_rotated_nearest");
      R("Fill", [](Frame& f) { Fill(f.dst.view, 0x12, 0x34, 0x56, nullptr); });
      if (fmt != kFormat888) pair("Fill", "pixman_fill");  // pixman fills 8, 16 and 32 bits only
      R("Negative", [](Frame& f) { Negative(f.dst.view, nullptr); });
      pair("Negative", "memcpy");
      R("Grey", [](Frame& f) { Grey(f.dst.view, nullptr); });
      pair("Grey", "memcpy");
      R("Noise", [](Frame& f) {
        // One variable for all formats and sizes, not reset between runs.
        static uint32_t state = 1;
        Noise(f.dst.view, 0, 0, f.dst.view.width, f.dst.view.height, state, nullptr);
      });
      pair("Noise", "memcpy");
      R("ConvertRowToBgrx", [](Frame& f) {
        // What the headless presenter and the PNG shots do with every changed row.
        static std::vector<uint8_t> out;
        // Rows are packed without padding, 4 bytes a pixel: 1920000 bytes for 800 x 600, row 1
        // starting at 3200. The buffer is static, so repeated iterations at one size do not
        // allocate again.
        out.resize(static_cast<size_t>(f.a.view.width) * f.a.view.height * 4);
        for (int y = 0; y < f.a.view.height; ++y)
          ConvertRowToBgrx(f.a.view, 0, y, f.a.view.width, out.data() + static_cast<size_t>(y) * f.a.view.width * 4);
      });
      // Two anchors. pixman SRC into x8r8g8b8 is pixman's own conversion of the same pixels to the
      // same bytes (fields widened by repeating their top bits): from 8888 its memcpy fast path,
      // from the others its general path with the format's fetcher (it has no fast path for
      // them). A memcpy of an 8888 frame writes as many bytes and reads as many or more: the
      // memory's pace, not a converter.
      const auto out8888 = std::make_shared<Image>(w, h, kFormat8888, 9);
      // The target stays 8888 whatever the source format. It is captured as a shared pointer
      // because the body is copied and outlives this pass of the loop.
      R("pixman_SRC_to_x8r8g8b8", [out8888](Frame& f) {
        pixman_image_composite32(PIXMAN_OP_SRC, f.a.pix, nullptr, out8888->pix, 0, 0, 0, 0, 0, 0, f.a.view.width,
                                 f.a.view.height);
      });
      // Pair is called directly here: pair would append its general-path remark to this note, and
      // the memcpy anchor below needs the 8888 name instead of the current format's.
      Pair("ConvertRowToBgrx" + sfx, "pixman_SRC_to_x8r8g8b8" + sfx,
           fmt == kFormat8888 ? "pixman's conversion: a memcpy" : "pixman's conversion: its general path");
      // The literal 8888 must equal the text Register makes from kFormat8888, or the row
      // disappears from the table.
      Pair("ConvertRowToBgrx" + sfx, "memcpy/8888/" + std::to_string(w) + "x" + std::to_string(h),
           fmt == kFormat8888  ? "memory's pace: as many bytes read and written"
           : fmt == kFormat888 ? "memory's pace: as many bytes written, 3/4 read"
                               : "memory's pace: as many bytes written, half read");
    }
  }
}

// Prints the usual console table and keeps the rate of each benchmark on the side, for main to
// compare afterwards.
class Collector : public benchmark::ConsoleReporter {
 public:
  // Keyed by the run name, which carries no aggregate suffix, so a median replaces the values of
  // the single runs before it.
  std::map<std::string, double> rates;  // Mpix/s
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // With repetitions the median stands for the name (it comes after the single runs);
      // the other aggregates (mean, stddev, cv) are no rate.
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      // The counter comes from SetItemsProcessed. A run without it leaves no entry, and main skips
      // the pairs that need it.
      auto it = r.counters.find("items_per_second");
      if (it != r.counters.end()) rates[r.run_name.str()] = it->second.value / 1e6;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

// The order matters: Initialize takes the library's flags out of argv, RegisterAll must come
// before the run, and the pair table can be printed only once the collector has its rates.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RegisterAll();
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::printf("\n%-36s %-40s %10s %10s %7s  %s\n", "ours", "anchor", "Mpix/s", "anchor", "ratio", "note");
  for (const auto& [ours, anchor, note] : g_pairs) {
    auto a = collector.rates.find(ours), b = collector.rates.find(anchor);
    // With a filter on the command line one side of a pair may not have run; such a row is skipped
    // instead of dividing by a missing rate.
    if (a == collector.rates.end() || b == collector.rates.end()) continue;
    // Above 1 ours is faster: 480 Mpix/s against 600 prints 0.80.
    std::printf("%-36s %-40s %10.1f %10.1f %7.2f  %s\n", ours.c_str(), anchor.c_str(), a->second, b->second,
                a->second / b->second, note.c_str());
  }
  benchmark::Shutdown();
  return 0;
}
