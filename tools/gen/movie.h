#pragma once
// The test-pattern movie: colour bars with a moving block and a frame counter strip,
// encoded as MPEG-1 video in an MPEG program stream through libavformat/libavcodec.
#include <string>

#include "tools/gen/description.h"

namespace gen {

// Writes the movie the item describes to path; throws on failure.
void WriteMovie(const CGenItem& item, const std::string& path);

}  // namespace gen
