// Arbitrary Shift-JIS bytes through the text renderer, with the first bytes choosing the
// settings: style, size, position, angle, weight, pixel format and which draw operation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "game/text/text_renderer.h"
#include "platform/sjis.h"

namespace {
CTextRenderer* renderer = nullptr;
}

// Made once before the runs and released at exit: fontconfig keeps some of its memory where
// the leak checker cannot see it while the library is open.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  renderer = new CTextRenderer;
  renderer->Init();
  atexit([] { delete renderer; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  static const int kFormats[] = {kFormat8888, kFormat888, kFormat565, kFormat555, kFormatNone};
  const int format = kFormats[data[0] % 5];
  renderer->SetStyle(data[1] % 7);  // 6 is refused
  renderer->SetSize(static_cast<int8_t>(data[2]), static_cast<int8_t>(data[3]));
  renderer->SetPosition(static_cast<int8_t>(data[4]), static_cast<int8_t>(data[5]));
  renderer->SetAngle(data[6] & 1 ? 270 : 0);
  renderer->SetWeight(data[6] >> 4);
  renderer->SetFaceName(data[7] & 1 ? SJ("@ＭＳ 明朝") : SJ("ＭＳ ゴシック"));
  std::string_view text(reinterpret_cast<const char*>(data + 8), size - 8);

  // The surface sits inside a guard band that must stay untouched.
  constexpr int kWidth = 96, kHeight = 64, kGuard = 32;
  const int bytes = format == kFormatNone ? 3 : BytesPerPixel(format);
  const int pitch = (kWidth + 2 * kGuard) * bytes;
  std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * (kHeight + 2 * kGuard), 0x5A);
  std::vector<uint8_t> alpha(static_cast<size_t>(kWidth + 2 * kGuard) * (kHeight + 2 * kGuard), 0x5A);
  PixelView view{pixels.data() + kGuard * pitch + kGuard * bytes, pitch, kWidth, kHeight, format};
  GreyView grey{alpha.data() + kGuard * (kWidth + 2 * kGuard) + kGuard, kWidth + 2 * kGuard, kWidth, kHeight};
  if (data[7] & 2)
    renderer->DrawTextOpaque(view, text);
  else
    renderer->DrawText(view, grey, text);

  for (int y = -kGuard; y < kHeight + kGuard; ++y)
    for (int x = -kGuard; x < kWidth + kGuard; ++x) {
      if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) continue;
      const uint8_t* p = view.row(y) + x * bytes;
      for (int i = 0; i < bytes; ++i)
        if (p[i] != 0x5A) abort();
      if (grey.row(y)[x] != 0x5A) abort();
    }
  return 0;
}
