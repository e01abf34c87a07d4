#pragma once
// A message window as stored in save files: 21260 bytes in the record's own layout (ints
// little-endian, as the record lies in memory). Reading checks every field, so a damaged save
// cannot make a window index past its tables or read past a name.
#include <string>
#include <string_view>

#include "game/script/message/window_record.h"

namespace window_save_record {

constexpr size_t kWindowBytes = sizeof(MessageWindow);

std::string Encode(const MessageWindow& window);
// False (and the window emptied) when bytes is not one window's size. Fields out of range are
// brought back into it; the text is laid out again.
bool Decode(std::string_view bytes, MessageWindow& window);

}  // namespace window_save_record
