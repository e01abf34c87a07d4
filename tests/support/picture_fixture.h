#pragma once
// Object-surface services over pictures made by the test itself: each named picture is a
// small function of (x, y) giving its colour and alpha, turned into a surface in the 8888
// format when the code under test loads it. Data files (eye-blink files) are byte strings.
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/graphics/object_surface.h"
#include "engine/tables/math_tables.h"
#include "engine/task/task_host.h"

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

struct TestPicture {
  int width = 0, height = 0;
  std::function<Rgb(int x, int y)> colour;
  std::function<int(int x, int y)> alpha;  // empty: the picture carries no alpha
};

class PictureFixture {
 public:
  PictureFixture() : host(nullptr, nullptr) {
    manager.SetFormatCode(kFormat8888);
    tables.Build(8, 8);
    services.manager = &manager;
    services.loadSurface = [this](CDirectDrawSurface& s, const std::string& name) { return Load(s, name); };
    services.readData = [this](std::string_view name, std::string& bytes) {
      auto it = data.find(std::string(name));
      if (it == data.end()) {
        errors.push_back("[x] " + std::string(name));
        return false;
      }
      bytes = it->second;
      return true;
    };
    services.errorLog = [this](std::string_view line) { errors.emplace_back(line); };
    services.random = [this] { return randomValue; };
  }

  void Solid(const std::string& name, int w, int h, Rgb c) {
    pictures[name] = TestPicture{w, h, [c](int, int) { return c; }, {}};
  }
  void WithAlpha(const std::string& name, int w, int h, Rgb c, int a) {
    pictures[name] = TestPicture{w, h, [c](int, int) { return c; }, [a](int, int) { return a; }};
  }

  // An 8888 target of the given size filled with one colour.
  std::unique_ptr<CDirectDrawSurface> Target(int w, int h, Rgb fill = {}) {
    auto t = std::make_unique<CDirectDrawSurface>();
    manager.CreateSurface(*t, w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Set(*t, x, y, fill);
    t->ClearDirty();
    return t;
  }

  static Rgb Get(const CDirectDrawSurface& s, int x, int y) {
    const uint8_t* p = s.View().row(y) + 4 * x;
    return Rgb{p[2], p[1], p[0]};
  }
  static void Set(CDirectDrawSurface& s, int x, int y, Rgb c) {
    uint8_t* p = s.View().row(y) + 4 * x;
    p[0] = static_cast<uint8_t>(c.b);
    p[1] = static_cast<uint8_t>(c.g);
    p[2] = static_cast<uint8_t>(c.r);
    p[3] = 0xFF;
  }

  CTaskHost host;
  CDirectDrawManager manager;
  CMathTables tables;
  CObjectSurfaceServices services;
  std::map<std::string, TestPicture> pictures;
  std::map<std::string, std::string> data;
  std::vector<std::string> errors;
  std::vector<std::string> loads;  // every picture name asked for
  int randomValue = 1;             // what rand() gives (1: never the one-in-a-hundred blink reset)

 private:
  int Load(CDirectDrawSurface& s, const std::string& name) {
    loads.push_back(name);
    auto it = pictures.find(name);
    if (it == pictures.end()) {
      errors.push_back("[x] " + name);
      return 0;
    }
    const TestPicture& p = it->second;
    if (manager.CreateSurface(s, p.width, p.height) != 0) return 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        Set(s, x, y, p.colour(x, y));
        s.alphaMap().row(y)[x] = p.alpha ? static_cast<uint8_t>(p.alpha(x, y)) : 0;
      }
    s.SetHasAlpha(p.alpha ? 1 : 0);
    s.ClearDirty();
    return 1;
  }
};
