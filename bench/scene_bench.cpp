// One game frame at 800 × 600 in the 8888 format: an opaque background, four character
// pictures with alpha (a soft-edged silhouette, transparent around it) and a message-window
// layer (a 800 × 200 layer with its own alpha) composed into the back buffer, as the game
// screen does each frame. The parts are measured alone too, so the per-frame cost breaks down.
// Anchors in the same run: memcpy of one frame, and pixman compositing the same scene with
// PIXMAN_OP_OVER from premultiplied a8r8g8b8 pictures.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/graphics/object_surface.h"
#include "engine/task/task_host.h"
#include "game/script/images/image_scene.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr int kCharW = 300, kCharH = 500;
constexpr int kLayerH = 200;

uint8_t SilhouetteAlpha(int x, int y) {
  // An ellipse with a 6-pixel soft rim, like a cut-out character.
  const double dx = (x - kCharW / 2.0) / (kCharW / 2.0), dy = (y - kCharH / 2.0) / (kCharH / 2.0);
  const double d = (1.0 - std::sqrt(dx * dx + dy * dy)) * kCharW / 2.0;
  return static_cast<uint8_t>(d <= 0 ? 0 : d >= 6 ? 255 : d * 255 / 6);
}

uint8_t LayerAlpha(int x, int y) { return (x < 20 || y < 20 || x >= kW - 20) ? 0 : (y < 30 ? 128 : 180); }

void Paint(CDirectDrawSurface& s, int w, int h, int seed, uint8_t (*alpha)(int, int)) {
  for (int y = 0; y < h; ++y) {
    uint8_t* row = s.View().row(y);
    for (int x = 0; x < w; ++x) {
      row[4 * x] = static_cast<uint8_t>(x + seed);
      row[4 * x + 1] = static_cast<uint8_t>(y * 3 + seed);
      row[4 * x + 2] = static_cast<uint8_t>((x ^ y) + seed);
      row[4 * x + 3] = 0xFF;
      s.alphaMap().row(y)[x] = alpha ? alpha(x, y) : 0;
    }
  }
  s.SetHasAlpha(alpha ? 1 : 0);
}

struct Scene {
  CTaskHost host{nullptr, nullptr};
  CDirectDrawManager manager;
  CObjectSurfaceServices services;
  std::unique_ptr<CImageScene> scene;
  CDirectDrawSurface back, layer;

  // A background and `characters` character pictures, four to a row across the screen.
  explicit Scene(int characters = 4) {
    manager.SetFormatCode(kFormat8888);
    services.manager = &manager;
    services.loadSurface = [this](CDirectDrawSurface& s, const std::string& name) {
      const bool bg = name == "bg";
      if (manager.CreateSurface(s, bg ? kW : kCharW, bg ? kH : kCharH) != 0) return 0;
      Paint(s, s.width(), s.height(), name.back(), bg ? nullptr : SilhouetteAlpha);
      return 1;
    };
    scene = std::make_unique<CImageScene>(host, services);
    scene->Create(std::max(CImageScene::kDefaultCount, characters + 1));
    scene->object(0).surface->LoadPicture("bg");
    scene->object(0).visible = 1;
    for (int i = 1; i <= characters; ++i) {
      ImageObject& o = scene->object(i);
      o.surface->LoadPicture("chara" + std::to_string(i % 10));
      o.visible = 1;
      o.x = -50 + (i - 1) % 4 * 200;
      o.y = kH - kCharH;
    }
    manager.CreateSurface(back, kW, kH);
    manager.CreateSurface(layer, kW, kLayerH);
    Paint(layer, kW, kLayerH, 7, LayerAlpha);
  }

  void DrawLayer() { back.InnerAlphaBlt(0, kH - kLayerH, kW, kLayerH, layer, 0, 0); }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

void Report(benchmark::State& state) {
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FullScene(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    s.scene->Compose(s.back);
    s.DrawLayer();
    s.back.ClearDirty();
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_FullScene)->Unit(benchmark::kMillisecond);

// The same frame with the scene drawn whole, object after object over all 600 rows (as before
// the bands), and with bands of several heights: what the band height buys.
void BM_FullSceneBandRows(benchmark::State& state) {
  Scene& s = TheScene();
  s.scene->SetBandRows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    s.scene->Compose(s.back);
    s.DrawLayer();
    s.back.ClearDirty();
    benchmark::ClobberMemory();
  }
  s.scene->SetBandRows(0);
  Report(state);
}
BENCHMARK(BM_FullSceneBandRows)->Arg(kH)->Arg(8)->Arg(16)->Arg(40)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond);

// The game screen's own frame: cleared to black, then the scene (band by band), then the layer.
void BM_GameFrame(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    s.scene->MarkChanged();
    s.scene->Frame(s.back);
    s.DrawLayer();
    s.back.ClearDirty();
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond);

// The growth of a frame's cost with its pictures: 4, 25 and 100 characters over the background
// (100 is the most objects a scene holds), each composed whole every frame: band by band, and
// (Whole) object after object over all the rows.
void ComposeObjects(benchmark::State& state, int bandRows) {
  Scene s(static_cast<int>(state.range(0)));
  s.scene->SetBandRows(bandRows);
  for (auto _ : state) {
    s.scene->Compose(s.back);
    s.back.ClearDirty();
    benchmark::ClobberMemory();
  }
  Report(state);
}
void BM_SceneObjects(benchmark::State& state) { ComposeObjects(state, 0); }
void BM_SceneObjectsWhole(benchmark::State& state) { ComposeObjects(state, kH); }
BENCHMARK(BM_SceneObjects)->Arg(4)->Arg(25)->Arg(99)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneObjectsWhole)->Arg(4)->Arg(25)->Arg(99)->Unit(benchmark::kMillisecond);

void BM_Part_Background(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    s.scene->object(0).surface->DrawPlain(s.back, 0, 0, 255);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_Part_Background)->Unit(benchmark::kMillisecond);

void BM_Part_FourCharacters(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    for (int i = 1; i <= 4; ++i) {
      const ImageObject& o = s.scene->object(i);
      o.surface->DrawPlain(s.back, o.x, o.y, 255);
    }
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_Part_FourCharacters)->Unit(benchmark::kMillisecond);

void BM_Part_MessageLayer(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    s.DrawLayer();
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_Part_MessageLayer)->Unit(benchmark::kMillisecond);

// A character fading (constant opacity) and one at 80 %: the slower paths of a scene.
void BM_Part_CharacterFading(benchmark::State& state) {
  Scene& s = TheScene();
  const ImageObject& o = s.scene->object(1);
  for (auto _ : state) {
    o.surface->DrawPlain(s.back, o.x, o.y, 128);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_Part_CharacterFading)->Unit(benchmark::kMillisecond);

// The character at 80 %: drawn by the scaled blend each time, or frame after frame as the scene
// draws it (kept: told of each frame), from the second frame on from its scaled copy. Its anchor
// is the character unscaled.
void DrawCharacterAt80(benchmark::State& state, bool kept) {
  Scene& s = TheScene();
  CObjectSurface& surface = *s.scene->object(1).surface;
  surface.picture();  // no copy and no frame before (handing out the picture forgets them)
  surface.SetRate(80);
  for (auto _ : state) {
    surface.DrawPlain(s.back, 0, 100, 255);
    if (kept) surface.FrameDrawn();
    benchmark::ClobberMemory();
  }
  surface.SetRate(100);
  surface.picture();
  Report(state);
}
void BM_Part_CharacterScaled80(benchmark::State& state) { DrawCharacterAt80(state, false); }
void BM_Part_CharacterScaled80Kept(benchmark::State& state) { DrawCharacterAt80(state, true); }
BENCHMARK(BM_Part_CharacterScaled80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Part_CharacterScaled80Kept)->Unit(benchmark::kMillisecond);

void BM_Part_CharacterUnscaled(benchmark::State& state) {
  Scene& s = TheScene();
  CObjectSurface& surface = *s.scene->object(1).surface;
  for (auto _ : state) {
    surface.DrawPlain(s.back, 0, 100, 255);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_Part_CharacterUnscaled)->Unit(benchmark::kMillisecond);

// A whole frame: the background and one character, the character at rate % (arg 0); arg 1 = 1
// forgets the scaled copy every frame (the character then drawn by the scaled blend each time);
// 2 forgets it, then draws two frames: the first two frames at a new scale (the second builds
// the copy), what a zoom that comes to rest pays once.
void BM_Frame_OneCharacter(benchmark::State& state) {
  Scene s(1);
  ImageObject& o = s.scene->object(1);
  o.x = 250;
  o.y = 50;
  o.surface->SetRate(static_cast<int>(state.range(0)));
  const int64_t mode = state.range(1);
  for (auto _ : state) {
    if (mode != 0) o.surface->picture();
    if (mode == 2) s.scene->Compose(s.back);
    s.scene->Compose(s.back);
    s.back.ClearDirty();
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_Frame_OneCharacter)
    ->Args({100, 0})
    ->Args({80, 0})
    ->Args({80, 1})
    ->Args({80, 2})
    ->Unit(benchmark::kMillisecond);

void BM_Anchor_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> a(kW * kH * 4, 1), b(kW * kH * 4);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_Anchor_MemcpyFrame)->Unit(benchmark::kMillisecond);

// pixman: the same pictures as premultiplied a8r8g8b8, composited with OVER.
struct PixmanScene {
  std::vector<uint32_t> back = std::vector<uint32_t>(kW * kH), bg = std::vector<uint32_t>(kW * kH);
  std::vector<uint32_t> chara = std::vector<uint32_t>(kCharW * kCharH), layer = std::vector<uint32_t>(kW * kLayerH);
  pixman_image_t *iBack, *iBg, *iChara, *iLayer;

  static uint32_t Premultiplied(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return static_cast<uint32_t>(a) << 24 | (r * a / 255u) << 16 | (g * a / 255u) << 8 | (b * a / 255u);
  }
  PixmanScene() {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) bg[y * kW + x] = Premultiplied(x ^ y, y * 3, x, 255);
    for (int y = 0; y < kCharH; ++y)
      for (int x = 0; x < kCharW; ++x) chara[y * kCharW + x] = Premultiplied(x ^ y, y * 3, x, SilhouetteAlpha(x, y));
    for (int y = 0; y < kLayerH; ++y)
      for (int x = 0; x < kW; ++x) layer[y * kW + x] = Premultiplied(x ^ y, y * 3, x, LayerAlpha(x, y));
    iBack = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, back.data(), kW * 4);
    iBg = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, bg.data(), kW * 4);
    iChara = pixman_image_create_bits(PIXMAN_a8r8g8b8, kCharW, kCharH, chara.data(), kCharW * 4);
    iLayer = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kLayerH, layer.data(), kW * 4);
  }
  ~PixmanScene() {
    for (pixman_image_t* i : {iBack, iBg, iChara, iLayer}) pixman_image_unref(i);
  }
};

void BM_Anchor_PixmanScene(benchmark::State& state) {
  PixmanScene p;
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, p.iBg, nullptr, p.iBack, 0, 0, 0, 0, 0, 0, kW, kH);
    for (int i = 0; i < 4; ++i) {
      const int x = -50 + i * 200;
      const int sx = x < 0 ? -x : 0;
      pixman_image_composite32(PIXMAN_OP_OVER, p.iChara, nullptr, p.iBack, sx, 0, 0, 0, x + sx, kH - kCharH,
                               kCharW - sx, kCharH);
    }
    pixman_image_composite32(PIXMAN_OP_OVER, p.iLayer, nullptr, p.iBack, 0, 0, 0, 0, 0, kH - kLayerH, kW, kLayerH);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_Anchor_PixmanScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
