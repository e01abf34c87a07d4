// The picture objects' data from the game's archives: eye-blink files (read, then played and
// drawn for a while against a small overlay and target), "省略.csv", "イベントＣＧリスト.csv" and
// the saved attribute block. The first byte picks which.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/graphics/direct_draw_manager.h"
#include "engine/graphics/image_attributes.h"
#include "engine/graphics/object_surface.h"
#include "engine/task/task_host.h"
#include "game/script/images/picture_tables.h"

namespace {

// The callbacks capture this, so a World has to stay where it was built; the static one in case 0
// does, and only its eyeFile is replaced for each input.
struct World {
  CTaskHost host{nullptr, nullptr};
  CDirectDrawManager manager;
  CObjectSurfaceServices services;
  std::string eyeFile;
  unsigned seed = 1;
  World() {
    manager.SetFormatCode(kFormat8888);
    services.manager = &manager;
    // The name is ignored, so whatever overlay the eye file asks for becomes a 16 by 12 surface
    // with alpha 200 throughout.
    services.loadSurface = [this](CDirectDrawSurface& s, const std::string&) {
      if (manager.CreateSurface(s, 16, 12) != 0) return 0;
      s.alphaMap().Fill(200);
      s.SetHasAlpha(1);
      return 1;
    };
    services.readData = [this](std::string_view, std::string& out) {
      out = eyeFile;
      return true;
    };
    // Unsigned arithmetic wraps without undefined behaviour, and the mask keeps results in 0 to
    // 32767: from seed 1 the first is 16838.
    services.random = [this] { return static_cast<int>((seed = seed * 1103515245 + 12345) >> 16 & 0x7FFF); };
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: {
      static World world;
      world.eyeFile.assign(rest);
      CObjectSurface surface(world.host, world.services);
      CDirectDrawSurface target;
      world.manager.CreateSurface(target, 32, 24);
      // The pairs passed are (0, 0), (-20, 20) and (7, -7), so both signs reach each argument;
      // drawing then uses 0, -60 and 21.
      for (int position : {0, -20, 7}) {
        if (surface.SetEye("eye.dat", position, -position) == 1)
          for (int i = 0; i < 300; ++i) surface.DrawEye(target, position * 3, i % 5);
      }
      break;
    }
    case 1: {
      CAbbreviationTable t;
      t.Parse(rest);
      // Looking up a name just parsed gives Find a key the table holds; back() needs at least one
      // row.
      if (!t.rows().empty()) t.Find(t.rows().back().shortName);
      break;
    }
    case 2: {
      CEventPictureTable t;
      t.Parse(rest);
      t.IndexOf("ev_01.png");
      break;
    }
    default: {
      ImageAttributes a;
      // Accepted bytes must survive Encode and a second Decode with equal attributes; the input
      // bytes themselves need not be reproduced.
      if (a.Decode(reinterpret_cast<const uint8_t*>(rest.data()), rest.size())) {
        ImageAttributes b;
        const auto bytes = a.Encode();
        if (!b.Decode(bytes.data(), bytes.size()) || !(a == b)) __builtin_trap();
      }
      break;
    }
  }
  return 0;
}
