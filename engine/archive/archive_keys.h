#pragma once
// The key texts the game's archives are made with. The archive tool and the game read the same
// defaults from here; either can be given other texts (the tool's --key, --lib-key).
#include <string>

#include "platform/sjis.h"

struct CArchiveKeySettings {
  std::string dataKey = "Mhon";           // script, graphics, sound and data archives
  std::string systemKey = "enkei";        // system archive
  std::string libKeyText = SJ("遠景頁");  // definition files: only its first byte is used

  unsigned char LibKeyByte() const { return libKeyText.empty() ? 0 : static_cast<unsigned char>(libKeyText[0]); }
  // The key for archive index 0..4 (4 is the system archive).
  const std::string& KeyForArchive(int index) const { return index == 4 ? systemKey : dataKey; }
};
