#include "menu/space_texts.h"

#include <cstdio>

#include "platform/sjis.h"

std::string GigabyteText(uint64_t mb) {
  char text[64];
  std::snprintf(text, sizeof text, "%d%s%03d", static_cast<int>(mb / 1024), SJ("．").c_str(),
                static_cast<int>(mb % 1024));
  return text;
}

std::string SpaceText(uint64_t requiredMb, uint64_t freeMb) {
  return GigabyteText(requiredMb) + " / " + GigabyteText(freeMb) + " GB";
}

std::string RequiredText(uint64_t requiredMb) {
  if (requiredMb >= 1024) return GigabyteText(requiredMb) + SJ(" ＧＢの空き容量が必要です。");
  char text[32];
  std::snprintf(text, sizeof text, "%03d", static_cast<int>(requiredMb));
  return text + SJ(" ＭＢの空き容量が必要です。");
}
