#pragma once
// The settings page's space texts, Shift-JIS: "%s / %s GB" (required, then free) with each
// size as "%d．%03d" (whole gigabytes, then the megabytes left over), and the line saying how
// much the installation needs.
#include <cstdint>
#include <string>

std::string GigabyteText(uint64_t megabytes);
std::string SpaceText(uint64_t requiredMb, uint64_t freeMb);
std::string RequiredText(uint64_t requiredMb);
