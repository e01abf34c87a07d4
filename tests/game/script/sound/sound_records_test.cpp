// The stored forms of the channel and movie records: their sizes and layout, a round trip, and
// damaged bytes brought back into range.
#include "game/script/sound/sound_records.h"

#include <gtest/gtest.h>

#include "platform/little_endian.h"
#include "platform/sjis.h"

// The layout is a 32-byte name followed by eight 4-byte integers, 32 + 8 * 4 = 64. Field values
// differ where they can, so that swapped fields show up.
TEST(SoundRecords, ChannelRecordIsSixtyFourBytesInItsOrder) {
  const ChannelRecord r{.file = "bgm_hiru.ogg",
                        .playing = 1,
                        .paused = 0,
                        .loop = 1,
                        .mute = 1,
                        .fadingOut = 1,
                        .loopPosition = 1500,
                        .volume = -2500,
                        .pan = -10000};
  const std::string b = sound_records::Encode(r);
  ASSERT_EQ(b.size(), 64u);
  // The explicit length of 13 takes in the zero after the 12 letters; the 19 bytes checked next
  // fill the name up to 32.
  EXPECT_EQ(b.substr(0, 13), std::string("bgm_hiru.ogg\0", 13));
  EXPECT_EQ(b.substr(13, 19), std::string(19, '\0'));
  const int expected[] = {1, 0, 1, 1, 1, 1500, -2500, -10000};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(le::GetInt32(b.data() + 32 + 4 * i), expected[i]) << i;
  ChannelRecord back;
  ASSERT_TRUE(sound_records::Decode(b, back));
  EXPECT_EQ(back, r);
}

// Two integers come first, then two 32-byte names at offsets 8 and 40, which makes 72.
TEST(SoundRecords, MovieRecordIsSeventyTwoBytesInItsOrder) {
  const MovieRecord r{.loop = 1, .paused = 1, .movie = "ed.bmp", .picture = "pic.bmp"};
  const std::string b = sound_records::Encode(r);
  ASSERT_EQ(b.size(), 72u);
  EXPECT_EQ(le::GetInt32(b.data()), 1);
  EXPECT_EQ(le::GetInt32(b.data() + 4), 1);
  EXPECT_EQ(std::string(b.data() + 8), "ed.bmp");
  EXPECT_EQ(std::string(b.data() + 40), "pic.bmp");
  MovieRecord back;
  ASSERT_TRUE(sound_records::Decode(b, back));
  EXPECT_EQ(back, r);
}

// A wrong size is refused and the output reset to its defaults, which is why c and m are given a
// value beforehand. With the right size, each field is brought into range instead.
TEST(SoundRecords, DamagedBytesAreRefusedOrBroughtIntoRange) {
  ChannelRecord c;
  c.file = "x";
  EXPECT_FALSE(sound_records::Decode(std::string(63, '\0'), c));
  EXPECT_EQ(c, ChannelRecord{});
  MovieRecord m;
  m.loop = 1;
  EXPECT_FALSE(sound_records::Decode(std::string(73, '\0'), m));
  EXPECT_EQ(m, MovieRecord{});

  std::string b(64, '\xff');             // no end to the name, every int -1
  le::PutInt32(&b[32 + 4 * 6], 5000);    // volume above 0
  le::PutInt32(&b[32 + 4 * 7], -70000);  // pan past the left
  ASSERT_TRUE(sound_records::Decode(b, c));
  EXPECT_LE(c.file.size(), 31u);
  // The stored -1 becomes 1 for a flag and 0 for the loop position.
  EXPECT_EQ(c.playing, 1);
  EXPECT_EQ(c.loopPosition, 0);
  EXPECT_EQ(c.volume, 0);
  EXPECT_EQ(c.pan, -10000);
  ASSERT_TRUE(sound_records::Decode(std::string(72, '\x41'), m));
  // With no zero in the 32 bytes, the name is cut to 31.
  EXPECT_EQ(m.movie, std::string(31, 'A'));
  EXPECT_EQ(m.loop, 1);
}

TEST(SoundRecords, LongNamesAreCutWholeCharactersFirst) {
  const std::string kanji = SJ("音");  // two bytes
  struct Case {
    std::string in;
    size_t size;
  };
  // The limit is 31 bytes. 30 letters and a two-byte character make 32, so the whole character is
  // dropped and 30 remain; 29 and the character fit exactly. A zero inside the name ends it,
  // leaving "ab".
  const Case cases[] = {{std::string(40, 'a'), 31},
                        {std::string(30, 'a') + kanji, 30},
                        {std::string(29, 'a') + kanji, 31},
                        {std::string("ab\0cd", 5), 2}};
  for (const Case& c : cases) EXPECT_EQ(sound_records::FitName(c.in).size(), c.size) << c.in;
}
