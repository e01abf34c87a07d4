// Reading an image from an archive entry.
#include "engine/graphics/dib.h"

// The archive reader is not part of the engine yet: an archive read finds nothing.
int CDIB::ReadFromArchive(const std::string&, CArcReader&, int) { return kDibMissing; }
