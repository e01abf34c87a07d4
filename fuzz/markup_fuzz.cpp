// Arbitrary Shift-JIS through the message layout: speaker lines, text in pieces, ruby and icons,
// then placement, reveal and the plain text. The first bytes choose the settings; the rest is
// split at 0x00 bytes into pieces, each piece's first byte choosing how it is added.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "game/script/message/message_layer.h"
#include "game/script/message/message_layout.h"
#include "game/script/message/message_text.h"
#include "game/text/text_renderer.h"

namespace {
CTextRenderer* renderer = nullptr;
CMessageText* text = nullptr;
CMessageLayer* layer = nullptr;
CMessageLayer* scene = nullptr;
}  // namespace

// Made once: fontconfig keeps memory the leak checker cannot see while the library is open.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  renderer = new CTextRenderer;
  renderer->Init();
  text = new CMessageText(*renderer);
  layer = new CMessageLayer;
  layer->Create(160, 90, kFormat565);
  scene = new CMessageLayer;
  scene->Create(120, 70, kFormat565);
  atexit([] {
    delete scene;
    delete layer;
    delete text;
    delete renderer;
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  auto window = std::make_unique<MessageWindow>();
  window->Reset();
  MessageTextState state;
  state.size = data[0] % 40;
  state.charsPerLine = 1 + data[1] % 40;
  state.alignment = data[2] % 3;
  state.vertical = data[2] >> 7;
  const int speed = data[3] % 11;
  std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);

  while (!rest.empty()) {
    const size_t end = rest.find('\0');
    std::string_view piece = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (piece.empty()) continue;
    const uint8_t how = static_cast<uint8_t>(piece[0]) % 4;
    piece.remove_prefix(1);
    message_layout::SpeakerLine speaker;
    switch (how) {
      case 0:
        if (message_layout::SplitSpeakerLine(piece, speaker)) {
          window->SetSpeaker(speaker.name);
          message_layout::AppendText(*window, state, speaker.speech);
        } else {
          message_layout::AppendText(*window, state, piece);
        }
        break;
      case 1:
        message_layout::AppendRuby(*window, state, piece.substr(0, piece.size() / 2), piece.substr(piece.size() / 2));
        break;
      case 2:
        message_layout::AppendIcon(*window, state, piece.size() % 3 - 1);
        break;
      default:
        state.size = piece.size() % 40;
        message_layout::AppendText(*window, state, piece);
        break;
    }
  }

  if (window->count < 0 || window->count > MessageWindow::kMaxCells || window->rubyCount > MessageWindow::kMaxRuby)
    abort();
  if (window->Speaker().size() >= MessageWindow::kSpeakerBytes) abort();
  int line = 0;
  for (int i = 0; i < window->count; ++i) {
    const CharCell& c = window->cells[i];
    if (c.line < line || c.line > line + 1) abort();
    line = c.line;
    if (c.kind == CharCell::kTwoByte && (c.text[1] == 0 || c.text[2] != 0)) abort();
    message_layout::PlaceCell(*window, state, i);
    message_layout::LineHeight(*window, c.line);
  }
  for (int frame = 0; frame < 500 && !message_layout::IsFullyShown(*window); ++frame) {
    message_layout::RevealStep(*window, speed, frame);
    if (window->revealed >= window->count) message_layout::CompleteDisplay(*window);
  }
  if (message_layout::PlainText(*window, 399).size() > 399) abort();

  // Rendering and drawing on small layers: every place is clipped, none is trusted.
  if (data[2] & 0x40) {
    text->state() = state;
    text->StartDisplay(*window, layer->View(), layer->Alpha(), data[3] & 1);
    for (int i = 0; i < 3; ++i)
      text->DrawWindowText(*window, scene->View(), static_cast<int8_t>(data[1]), static_cast<int8_t>(data[0]),
                           layer->View(), layer->Alpha(), data[3], nullptr);
  }
  return 0;
}
