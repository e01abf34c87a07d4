#pragma once
// What the message display needs of its pictures (frames, name plates, the click-wait icon,
// emotion icons, faces): a view by file name. The provider loads each file once, keeps it and
// reports a file it cannot read; the views stay valid until the provider releases them.
#include <string_view>

#include "platform/pixel_view.h"

struct PictureView {
  PixelView pixels;
  GreyView alpha;  // empty: opaque
  bool empty() const { return pixels.empty(); }
};

class IMessagePictures {
 public:
  virtual ~IMessagePictures() = default;
  // An empty view when the file cannot be read.
  virtual PictureView Picture(std::string_view file) = 0;
};
