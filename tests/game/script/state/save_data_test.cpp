/*
 * Checks the save format from three sides: the exact bytes written, what comes back from them, and
 * which damaged bytes are refused. The tests share one save from Sample(), encoded afresh in each.
 * Image, zoom, number and string records vary in count and push back whatever follows them, so
 * offsets beyond the image records are sums built from the sample's counts. Changing how many
 * records Sample() holds therefore means changing those sums in both the layout test and the
 * damage test.
 */
#include "game/script/state/save_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using save_data::SaveData;

// Builds the four bytes by hand, lowest first, so the expected layout does not depend on the
// host's byte order: 1234 (0x04D2) becomes D2 04 00 00. The cast to unsigned makes -1 come out as
// four FF bytes.
std::string Int(int32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
  return s;
}
// Swaps four bytes for four, so the length stays the same and a refusal comes from the value, not
// from a shifted layout.
void PutIntAt(std::string& bytes, size_t offset, int32_t v) { bytes.replace(offset, 4, Int(v)); }

// A save with two image objects, five zooms, two numbers and one string.
SaveData Sample() {
  SaveData d;
  d.thumbnail[0] = 7;
  d.date = {1, 2, 3, 4, 5, 126, 6, 7, 0};
  d.text = "hello\r\nworld";
  d.scriptFile = "main.txt";
  d.sceneName = "scene";
  d.lastTarotChoice = 3;
  d.position = 1234;
  d.currentWindow = 1;
  d.novelMode = 1;
  d.images.resize(2);
  d.images[0].file = "bg.bmp";
  d.images[0].order = 1;
  d.images[0].attributes.mirror = 1;
  // The orders 1 and 0 are a permutation of the two indexes, deliberately not in index order; the
  // damage cases break this by rewriting the first one.
  d.images[1].order = 0;
  d.images[1].x = -20;
  d.zooms.resize(5);
  d.zooms[2].destination = {1, 2, 3, 4};
  d.faceName = "face";
  d.numbers = {{0, "love", 5, 0, 10}, {1, "G_clear", 1, 0, 1}};
  d.strings = {{2, "DATE", "spring"}};
  d.systemIcons = 0;
  d.movie[0] = 1;
  return d;
}

TEST(SaveData, LayoutIsByteExact) {
  const std::string bytes = save_data::Encode(Sample());
  // For this sample: 117492 + 1672 + 1640 + 96 + 292 = 121192 bytes. It is an ASSERT because
  // substr throws when an offset lies past the end.
  ASSERT_EQ(bytes.size(), 117492u + 2 * 836 + 5 * 328 + 2 * 48 + 292);
  EXPECT_EQ(bytes.size(), save_data::ExpectedSize(2, 5, 2, 1));
  // The first two of the nine date ints. They take 36 bytes, so the text starts at 24336 + 36 =
  // 24372, and its 400-byte field ends where the script name begins, at 24772.
  EXPECT_EQ(bytes.substr(24336, 8), Int(1) + Int(2));
  EXPECT_EQ(bytes.substr(24372, 13), std::string("hello\r\nworld") + '\0');
  EXPECT_EQ(bytes.substr(24772, 9), std::string("main.txt") + '\0');
  EXPECT_EQ(bytes.substr(24804, 6), std::string("scene") + '\0');
  EXPECT_EQ(bytes.substr(24868, 8), Int(3) + Int(1234));
  EXPECT_EQ(bytes.substr(30804, 8), Int(1) + Int(1));
  EXPECT_EQ(bytes.substr(115852, 4), Int(2));
  EXPECT_EQ(bytes.substr(115856, 7), std::string("bg.bmp") + '\0');
  // The first object's order is its last int; the zoom count follows the second object.
  EXPECT_EQ(bytes.substr(115856 + 832, 4), Int(1));
  EXPECT_EQ(bytes.substr(115856 + 2 * 836, 4), Int(5));
  // Past two image records, the zoom count and five zooms: 115856 + 1672 + 4 + 1640 = 119172.
  const size_t channels = 115856 + 2 * 836 + 4 + 5 * 328;
  EXPECT_EQ(bytes.substr(channels, 4), Int(15));
  const size_t counts = channels + 4 + 960 + 60 + 260 + 260;
  EXPECT_EQ(bytes.substr(counts, 8), Int(2) + Int(1));
  // Skips both counts (8 bytes) and the record's leading row int (4 bytes) to reach the name.
  EXPECT_EQ(bytes.substr(counts + 8 + 4, 5), std::string("love") + '\0');
  const size_t tail = counts + 8 + 96 + 292;
  EXPECT_EQ(bytes.substr(tail, 8), Int(0) + Int(0));
  EXPECT_EQ(bytes[tail + 8], 1);  // the movie record
}

TEST(SaveData, RoundTripKeepsEveryField) {
  const SaveData in = Sample();
  SaveData out;
  std::string error;
  ASSERT_TRUE(save_data::Decode(save_data::Encode(in), out, &error)) << error;
  EXPECT_EQ(out.thumbnail, in.thumbnail);
  EXPECT_EQ(out.date, in.date);
  EXPECT_EQ(out.text, in.text);
  EXPECT_EQ(out.scriptFile, in.scriptFile);
  EXPECT_EQ(out.sceneName, in.sceneName);
  EXPECT_EQ(out.position, 1234);
  EXPECT_EQ(out.lastTarotChoice, 3);
  EXPECT_EQ(out.currentWindow, 1);
  ASSERT_EQ(out.images.size(), 2u);
  EXPECT_EQ(out.images[0].file, "bg.bmp");
  EXPECT_EQ(out.images[0].attributes, in.images[0].attributes);
  EXPECT_EQ(out.images[1].x, -20);
  ASSERT_EQ(out.zooms.size(), 5u);
  EXPECT_EQ(out.zooms[2].destination, in.zooms[2].destination);
  EXPECT_EQ(out.faceName, "face");
  ASSERT_EQ(out.numbers.size(), 2u);
  EXPECT_EQ(out.numbers[0].value, 5);
  ASSERT_EQ(out.strings.size(), 1u);
  EXPECT_EQ(out.strings[0].value, "spring");
  EXPECT_EQ(out.systemIcons, 0);
  EXPECT_EQ(out.movie, in.movie);
  // Comparing the encoded bytes also covers fields not compared above, but a lost field shows only
  // if Sample() gives it something other than its default.
  EXPECT_EQ(save_data::Encode(out), save_data::Encode(in));
}

// Every damaged save is refused with a reason: cut at each section boundary, a count made
// huge, a field out of range.
TEST(SaveData, DamagedSavesAreRefused) {
  const std::string good = save_data::Encode(Sample());
  // Here zooms points past the zoom count, at the first record, so the count itself is at zooms -
  // 4.
  const size_t images = 115856, zooms = images + 2 * 836 + 4, channels = zooms + 5 * 328;
  const size_t counts = channels + 4 + 960 + 60 + 260 + 260, tail = counts + 8 + 96 + 292;
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  };
  std::vector<Case> cases;
  for (size_t cut :
       {size_t{0}, size_t{100}, save_data::kDateOffset, save_data::kScriptNameOffset, save_data::kReturnStackOffset,
        save_data::kChoiceStateOffset, save_data::kWindowsOffset, save_data::kImageCountOffset, images, zooms, channels,
        counts, counts + 8 + 96, tail, good.size() - 1})
    cases.push_back({"cut", [cut](std::string& b) { b.resize(cut); }});
  // The length must match exactly what the counts imply; surplus bytes are refused as well as
  // missing ones.
  cases.push_back({"one byte more", [](std::string& b) { b.push_back('\0'); }});
  cases.push_back({"huge image count", [](std::string& b) { PutIntAt(b, 115852, 0x7FFFFFFF); }});
  cases.push_back({"negative image count", [](std::string& b) { PutIntAt(b, 115852, -1); }});
  // 2^30 zooms of 328 bytes is a multiple of 2^32, so a size computed in 32 bits would wrap to 0
  // and look like no zooms at all. The string count below does the same with 292-byte records.
  cases.push_back({"huge zoom count", [=](std::string& b) { PutIntAt(b, zooms - 4, 1 << 30); }});
  cases.push_back({"huge numeric count", [=](std::string& b) { PutIntAt(b, counts, 0x7FFFFFFF); }});
  cases.push_back({"huge string count", [=](std::string& b) { PutIntAt(b, counts + 4, 0x40000000); }});
  // The channel count is stored but not variable: the sections after it have a fixed size, and a
  // count other than 15 is refused.
  cases.push_back({"14 channels", [=](std::string& b) { PutIntAt(b, channels, 14); }});
  cases.push_back({"window index 3", [](std::string& b) { PutIntAt(b, 30804, 3); }});
  cases.push_back({"window index -1", [](std::string& b) { PutIntAt(b, 30804, -1); }});
  cases.push_back({"novel mode 2", [](std::string& b) { PutIntAt(b, 30808, 2); }});
  cases.push_back({"return stack 101", [](std::string& b) { PutIntAt(b, save_data::kReturnStackOffset, 101); }});
  cases.push_back({"return stack -1", [](std::string& b) { PutIntAt(b, save_data::kReturnStackOffset, -1); }});
  cases.push_back({"highlighted slot 5", [](std::string& b) { PutIntAt(b, save_data::kChoiceStateOffset + 4, 5); }});
  cases.push_back({"highlighted slot -2", [](std::string& b) { PutIntAt(b, save_data::kChoiceStateOffset + 4, -2); }});
  cases.push_back({"picture-region flag 2", [](std::string& b) {
                     PutIntAt(b, save_data::kMaskChoiceOffset + save_data::kMaskActiveOffset, 2);
                   }});
  cases.push_back({"position -1", [](std::string& b) { PutIntAt(b, save_data::kPositionOffset, -1); }});
  // The first object's order goes from 1 to 0, which the second already holds, so 0 appears twice
  // and 1 is missing.
  cases.push_back({"orders not a permutation", [](std::string& b) { PutIntAt(b, 115856 + 832, 0); }});
  cases.push_back({"order past the count", [](std::string& b) { PutIntAt(b, 115856 + 832, 2); }});
  cases.push_back({"draw mode 7", [](std::string& b) { PutIntAt(b, 115856 + 820, 7); }});
  // Fills the whole 32-byte field, leaving no room for the terminating zero.
  cases.push_back({"script name unterminated",
                   [](std::string& b) { b.replace(save_data::kScriptNameOffset, 32, std::string(32, 'a')); }});
  cases.push_back(
      {"no script name", [](std::string& b) { b.replace(save_data::kScriptNameOffset, 32, std::string(32, '\0')); }});
  cases.push_back(
      {"text unterminated", [](std::string& b) { b.replace(save_data::kTextOffset, 400, std::string(400, 'a')); }});
  // The face name is the last 260-byte field before the variable counts, hence counts - 260.
  cases.push_back(
      {"face name unterminated", [=](std::string& b) { b.replace(counts - 260, 260, std::string(260, 'f')); }});
  cases.push_back(
      {"variable name unterminated", [=](std::string& b) { b.replace(counts + 12, 32, std::string(32, 'v')); }});
  cases.push_back({"save-screen flag 9", [=](std::string& b) { PutIntAt(b, tail + 4, 9); }});
  for (const Case& c : cases) {
    // Each case damages a fresh copy, so no refusal can be owed to an earlier case.
    std::string bytes = good;
    c.damage(bytes);
    SaveData out;
    std::string error;
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, with c.what naming
    // the one that was accepted.
    EXPECT_FALSE(save_data::Decode(bytes, out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
