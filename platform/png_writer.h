#pragma once
// Writes a picture as an 8-bit RGB PNG, atomically (WriteFileAtomically: a temporary file in the
// same folder, flushed to disk, renamed over the target, the folder flushed). The folder must
// exist: a shot never creates one.
#include <string>

#include "platform/pixel_view.h"

bool WritePngFile(const std::string& path, const PixelView& picture, std::string* error);
