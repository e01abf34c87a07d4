#pragma once
// Writes a picture as an 8-bit RGB PNG, atomically (a temporary file in the same folder,
// flushed to disk, then renamed over the target).
#include <string>

#include "platform/pixel_view.h"

bool WritePngFile(const std::string& path, const PixelView& picture, std::string* error);
