// The screen transitions and the weather at 800 × 600 in the 8888 format: the cost of one frame
// of each transition at its midpoint, and of each weather effect with 1999 particles already
// spread over the screen. Anchor in the same run: memcpy of one frame (as in scene_bench.cpp);
// report each as a ratio to it (the goal: at most 50 frame copies).
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/task/task_host.h"
#include "engine/task/task_list.h"
#include "game/effects/transitions.h"
#include "game/effects/weather.h"
#include "game/random_source.h"

namespace {

constexpr int kW = 800, kH = 600;

void Paint(CDirectDrawSurface& s, int seed) {
  for (int y = 0; y < s.height(); ++y) {
    uint8_t* row = s.View().row(y);
    for (int x = 0; x < s.width(); ++x) {
      row[4 * x] = static_cast<uint8_t>(x + seed);
      row[4 * x + 1] = static_cast<uint8_t>(y * 3 + seed);
      row[4 * x + 2] = static_cast<uint8_t>((x ^ y) + seed);
      row[4 * x + 3] = 0xFF;
      s.alphaMap().row(y)[x] = static_cast<uint8_t>((x * 7 + y * 5) & 0xFF);
    }
  }
  s.SetHasAlpha(1);
}

struct Bench {
  CTaskList tasks;
  CTaskHost host{&tasks, nullptr};
  CVirtualClock clock{10000};
  CDirectDrawManager manager;
  CMathTables tables;
  CDirectDrawSurface screen, old, next, work, pattern;
  CGreyMap mask;
  std::unique_ptr<CTransitions> t;

  Bench() {
    manager.SetFormatCode(kFormat8888);
    for (CDirectDrawSurface* s : {&screen, &old, &next, &work}) manager.CreateSurface(*s, kW, kH);
    manager.CreateSurface(pattern, 16 * 8, 16);
    Paint(old, 1);
    Paint(next, 90);
    Paint(pattern, 30);
    tables.Build(kW, kH);
    mask.Create(kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) mask.row(y)[x] = static_cast<uint8_t>((x + y) * 255 / (kW + kH));
    t = std::make_unique<CTransitions>(host, clock, tables);
  }
};

// Starts the transition at 10000 ms, puts the clock at its midpoint and draws frames there.
void RunTransition(benchmark::State& state, uint32_t midpointMs, const std::function<void(Bench&)>& start) {
  Bench b;
  start(b);
  b.clock.Set(10000 + midpointMs);
  for (auto _ : state) {
    b.tasks.RunPhase(CTask::kDrawPhase);
    benchmark::DoNotOptimize(b.screen.View().pixels[0]);
  }
  if (!b.t->AnyRunning()) state.SkipWithError("the transition ended before its midpoint");
}

void BM_Cross(benchmark::State& s) {
  RunTransition(s, 380, [](Bench& b) { b.t->cross.Start(1000, b.screen, b.old, b.next); });
}
void BM_MaskCross(benchmark::State& s) {
  RunTransition(s, 500, [](Bench& b) { b.t->maskCross.Start(1000, b.mask, b.screen, b.old, b.next, 0); });
}
// The same frame through a two-level mask (left half 255, right half 0): no soft edge, so the
// difference from BM_MaskCross is what the soft edge's mixed pixels cost.
void BM_MaskCrossTwoLevel(benchmark::State& s) {
  RunTransition(s, 500, [](Bench& b) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) b.mask.row(y)[x] = x < kW / 2 ? 255 : 0;
    b.t->maskCross.Start(1000, b.mask, b.screen, b.old, b.next, 0);
  });
}
void BM_CircleRadial(benchmark::State& s) {
  RunTransition(s, 500, [](Bench& b) { b.t->circle.Start(1000, 0, b.screen, b.old, b.next); });
}
void BM_CircleAngular(benchmark::State& s) {
  RunTransition(s, 750, [](Bench& b) { b.t->circle.Start(1000, 1, b.screen, b.old, b.next); });
}
void BM_Blind(benchmark::State& s) {
  RunTransition(s, 330, [](Bench& b) { b.t->blind.Start(660, 0, 0, b.screen, b.old, b.next, b.work); });
}
void BM_Noise(benchmark::State& s) {
  RunTransition(s, 250, [](Bench& b) { b.t->noise.Start(1000, b.screen, b.old, b.next, b.work, 7); });
}
void BM_ImageCross(benchmark::State& s) {
  RunTransition(s, 500, [](Bench& b) { b.t->imageCross.Start(1000, b.mask, b.screen, b.old, b.next); });
}
void BM_ImageCrossDirection(benchmark::State& s) {
  RunTransition(s, 500, [](Bench& b) { b.t->imageCrossDirection.Start(1000, b.mask, b.screen, b.old, b.next, 0); });
}
void BM_ImageBlind(benchmark::State& s) {
  RunTransition(s, 380, [](Bench& b) { b.t->imageBlind.Start(1000, b.mask, b.screen, b.old, b.next); });
}
void BM_Pattern(benchmark::State& s) {
  RunTransition(s, 500, [](Bench& b) { b.t->pattern.Start(1000, 8, 16, 16, b.screen, b.next, b.pattern); });
}
void BM_Water(benchmark::State& s) {
  RunTransition(s, 1400, [](Bench& b) { b.t->water.Start(b.screen, b.old, b.next, b.work); });
}
BENCHMARK(BM_Cross)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskCross)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaskCrossTwoLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleRadial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleAngular)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Noise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageCross)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageCrossDirection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageBlind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Water)->Unit(benchmark::kMillisecond);

// 1999 particles (or count) spread over the screen, 100 frames run first so every one is born.
void RunWeather(benchmark::State& state, int kind, int count = CWeatherEffect::kMaxParticles) {
  Bench b;
  CRandomSource random(3);
  CWeather weather(b.host, random.Draw());
  CDirectDrawSurface flake, leaf;
  b.manager.CreateSurface(flake, 16, 16);
  b.manager.CreateSurface(leaf, 80 * 6, 64);
  Paint(flake, 5);
  Paint(leaf, 9);
  CWeatherEffect* effect = nullptr;
  if (kind == 0) {
    effect = &weather.rain;
  } else if (kind == 1) {
    for (int i = 0; i < 3; ++i) weather.snow.SetImage(i, &flake);
    effect = &weather.snow;
  } else {
    weather.leaf.SetImages({LeafImage{&leaf, 80, 64, 6, 4}});
    weather.leaf.SetGround(0, 300);
    effect = &weather.leaf;
  }
  effect->SetCount(count);
  effect->Start(b.screen, CWeatherEffect::kPriority, true);
  for (int i = 0; i < 100; ++i) b.tasks.RunPhase(CTask::kDrawPhase);
  for (auto _ : state) {
    b.tasks.RunPhase(CTask::kDrawPhase);
    benchmark::DoNotOptimize(b.screen.View().pixels[0]);
  }
  weather.StopAll();
  b.tasks.Sweep();
}
void BM_Rain1999(benchmark::State& s) { RunWeather(s, 0); }
void BM_Snow1999(benchmark::State& s) { RunWeather(s, 1); }
void BM_Leaves1999(benchmark::State& s) { RunWeather(s, 2); }
BENCHMARK(BM_Rain1999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snow1999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Leaves1999)->Unit(benchmark::kMillisecond);
// The growth of the snow's cost with its particles, up to the most a weather effect holds.
void BM_SnowParticles(benchmark::State& s) { RunWeather(s, 1, static_cast<int>(s.range(0))); }
BENCHMARK(BM_SnowParticles)->Arg(100)->Arg(500)->Arg(1999)->Unit(benchmark::kMillisecond);

void BM_Anchor_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> a(static_cast<size_t>(kW) * kH * 4, 7), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_Anchor_MemcpyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
