#pragma once
// The weather particles: rain streaks, snow flakes and turning leaves. Each effect is a task
// drawn over the scene once a frame; up to 1999 particles are born on a line upwind of the
// screen, move in the effect's direction, die when they leave a fixed area (or sink below the
// ground line) and are born again. Every draw comes from the game's random source.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/graphics/direct_draw_surface.h"
#include "engine/task/game_task.h"
#include "engine/task/task_list.h"

struct WeatherParticle {
  int active = 0;
  double x = 0, y = 0;
  double size = 0;
  double speed = 0;  // rain: the speed added by its size; snow and leaves: their own speed
  double growth = 0;
  int direction = 0;
  int delay = 0;
  int image = 0;
  int opacity = 0;
  double turnPhase = 0, turnSpeed = 0;
  int frame = 0, frameCounter = 0, frameDelay = 0;
};

class CWeatherEffect : public CGameTask {
 public:
  static constexpr int kMaxParticles = 1999;
  static constexpr uint32_t kPriority = 0xA0000000;

  CWeatherEffect(ITaskHost& host, const char* name, std::function<int()> random, int count, int angle, int spread,
                 double speed);

  void SetCount(int n);        // 0..1999
  void SetAngle(int degrees);  // the spawn line moves and every particle takes a new direction
  void SetSpread(int r);       // 1..360
  void SetSpeed(double s);
  void SetGround(int on, int line) { m_groundOn = on, m_groundLine = line; }
  // Enters the task list, clears the particles, then either scatters every one over the
  // screen at once or gives each a start delay; draws only while running.
  void Start(CDirectDrawSurface& target, uint32_t priority, bool scattered, bool running = true);
  void Stop();
  bool running() const { return m_started; }
  // A system screen over the game holds the particles still and undrawn (false) and lets them
  // go on when it closes (true); a stopped effect stays stopped.
  void SetRunning(bool on) { m_running = m_started && on; }

  int count() const { return m_count; }
  int angle() const { return m_angle; }
  int spread() const { return m_spread; }
  const std::vector<WeatherParticle>& particles() const { return m_particles; }

  // (r sin t, r cos t) for the degrees reduced into 0..359 (negatives count back from 360),
  // with t from the degree table (π taken as 3.14, as the game always had it).
  static void AngleVector(int degrees, double r, double& x, double& y);

 protected:
  int Random() { return m_random() & 0x7FFFFFFF; }
  int RandomMod(int n) { return n > 0 ? Random() % n : 0; }
  // A position on the spawn line; scattered adds a way along the direction.
  void BirthPlace(WeatherParticle& p, bool scattered);
  int NewDirection() { return m_angle + RandomMod(m_spread); }
  // Snow and leaves: 90..99 rarely, 30..69 often, 0..29 mostly.
  int SizeClass();
  bool OutsideLife(const WeatherParticle& p) const;
  bool BelowGround(const WeatherParticle& p) const;
  virtual int StartDelayRange() const { return 800; }
  virtual void DrawFrame() = 0;
  // After Start, Stop and SetCount.
  virtual void ParticlesChanged() {}

  CDirectDrawSurface* m_target = nullptr;
  std::vector<WeatherParticle> m_particles;
  int m_count, m_angle, m_spread;
  double m_speed;
  int m_groundOn = 1, m_groundLine = 300;
  bool m_scatterBirths = false;  // the next births of a scattered start

 private:
  void Geometry();
  std::function<int()> m_random;
  double m_ox = 0, m_oy = 0, m_px = 0, m_py = 0, m_vx = 0, m_vy = 1;
  bool m_started = false;
  bool m_running = false;
};

class CEasyRain final : public CWeatherEffect {
 public:
  explicit CEasyRain(ITaskHost& host, std::function<int()> random);
  void SetPower(int p);  // 1..100
  int power() const { return m_power; }

 private:
  void DrawFrame() override;
  void Birth(WeatherParticle& p);
  int m_power = 30;
};

// The snow keeps its flakes in a task list of its own: one task per flake, allocated with the
// effect, the first `count` of them linked at priorities 1, 2, … (index order). Each frame the
// snow's draw handler runs that list's draw phase, in which every flake draws and moves itself.
class CEasySnow final : public CWeatherEffect {
 public:
  static constexpr int kMaxImages = 5;
  explicit CEasySnow(ITaskHost& host, std::function<int()> random);
  ~CEasySnow() override;
  void SetOpacityFactor(int d) { m_opacityFactor = d < 1 ? 1 : d > 100 ? 100 : d; }
  void SetScale(int z) { m_scale = z < 1 ? 1 : z > 100 ? 100 : z; }
  void SetGrowth(int f) { m_growth = f < 0 ? 0 : f > 100 ? 100 : f; }
  // The flake pictures (null: none); a flake whose picture is missing is not drawn.
  void SetImage(int i, const CDirectDrawSurface* image);

  // The flakes' own list (empty while the snow is stopped) and flake i's task.
  const CTaskList& flakeTasks() const { return m_flakeList; }
  const CTask& flakeTask(int i) const { return m_flakes[static_cast<size_t>(i)]; }

 private:
  void DrawFrame() override;
  void Birth(WeatherParticle& p);
  void StepFlake(WeatherParticle& p);
  void ParticlesChanged() override;  // links exactly the first count() flakes while started
  int m_opacityFactor = 50, m_scale = 20, m_growth = 0;
  std::array<const CDirectDrawSurface*, kMaxImages> m_images{};
  CTaskList m_flakeList;
  std::vector<CTask> m_flakes;  // declared after the list: a flake leaves it when destroyed
};

struct LeafImage {
  const CDirectDrawSurface* picture = nullptr;
  int frameWidth = 0, frameHeight = 0, frameCount = 1, frameDelay = 0;
};

class CEasyLeaf final : public CWeatherEffect {
 public:
  static constexpr int kMaxImages = 5;
  explicit CEasyLeaf(ITaskHost& host, std::function<int()> random);
  void SetOpacityFactor(int d) { m_opacityFactor = d < 1 ? 1 : d > 100 ? 100 : d; }
  void SetScale(int z) { m_scale = z < 1 ? 1 : z > 100 ? 100 : z; }
  void SetGrowth(int f) { m_growth = f < 0 ? 0 : f > 100 ? 100 : f; }
  void SetTurnSpeed(double s) { m_turnSpeed = s; }
  // The leaf images in use; none: the leaves draw nothing.
  void SetImages(const std::vector<LeafImage>& images);

 private:
  void DrawFrame() override;
  void Birth(WeatherParticle& p);
  void DrawLeaf(WeatherParticle& p);
  void UpdateLeaf(WeatherParticle& p);
  int m_opacityFactor = 50, m_scale = 80, m_growth = 0;
  double m_turnSpeed = 0.2;
  std::vector<LeafImage> m_images;
};

// The three effects, owned together.
struct CWeather {
  CWeather(ITaskHost& host, std::function<int()> random) : rain(host, random), snow(host, random), leaf(host, random) {}
  void StopAll() {
    rain.Stop();
    snow.Stop();
    leaf.Stop();
  }
  void SetRunning(bool on) {
    rain.SetRunning(on);
    snow.SetRunning(on);
    leaf.SetRunning(on);
  }
  CEasyRain rain;
  CEasySnow snow;
  CEasyLeaf leaf;
};
