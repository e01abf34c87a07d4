#include "platform/fonts/font_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sjis_char.h"

TEST(FontSubstitution, WindowsJapaneseFacesGoToTheIpaFonts) {
  struct Case {
    const char* name;
    const char* family;
    const char* generic;
  } cases[] = {
      {"ＭＳ 明朝", "IPAMincho", "serif"},          {"ＭＳ Ｐ明朝", "IPAMincho", "serif"},
      {"@ＭＳ 明朝", "IPAMincho", "serif"},         {"ＭＳ ゴシック", "IPAGothic", "sans-serif"},
      {"DejaVu Sans", "DejaVu Sans", "sans-serif"}, {"", "IPAMincho", "serif"},
  };
  for (const Case& c : cases) {
    fonts::FamilyChoice choice = fonts::SubstituteFamily(c.name);
    EXPECT_EQ(choice.family, c.family) << c.name;
    EXPECT_EQ(choice.generic, c.generic) << c.name;
  }
}

TEST(FontLibrary, ListsTheInstalledJapaneseFamilies) {
  fonts::CFontLibrary library;
  ASSERT_TRUE(library.Ok());
  std::vector<std::string> families = library.JapaneseFamilies();
  EXPECT_NE(std::find(families.begin(), families.end(), "IPAMincho"), families.end());
  EXPECT_NE(std::find(families.begin(), families.end(), "IPAGothic"), families.end());
}

TEST(FontLibrary, OpensSubstitutedFacesAndFallsBackForUnknownNames) {
  fonts::CFontLibrary library;
  bool fellBack = true;
  int mincho = library.OpenFace("ＭＳ 明朝", &fellBack);
  ASSERT_GE(mincho, 0);
  EXPECT_FALSE(fellBack);
  EXPECT_EQ(library.FaceFamily(mincho), "IPAMincho");
  // Pattern syntax in a name is taken as part of the name, not as fontconfig options.
  int other = library.OpenFace("NoSuchFace:weight=200", &fellBack);
  ASSERT_GE(other, 0);
  EXPECT_TRUE(fellBack);
  EXPECT_EQ(library.OpenFace("ＭＳ 明朝"), mincho);  // opened once
  EXPECT_EQ(library.OpenFace("ＭＳ Ｐ明朝"), mincho) << "names of one font file share its face";
  library.OpenFace("NoSuchFace:weight=200", &fellBack);
  EXPECT_TRUE(fellBack) << "remembered with the name";
}

TEST(FontLibrary, MonochromeGlyphsFitTheCell) {
  fonts::CFontLibrary library;
  int face = library.OpenFace("ＭＳ ゴシック");
  ASSERT_GE(face, 0);
  for (int height : {13, 24, 48}) {
    fonts::MonoBitmap bm;
    ASSERT_TRUE(library.RenderMono(face, U'■', height, bm)) << height;
    EXPECT_GT(bm.width, height / 2);
    EXPECT_GE(bm.top, 0);
    EXPECT_LE(bm.top + bm.rows, height) << "the glyph stays inside a cell of the height";
    EXPECT_GT(library.Ascent(face, height), height / 2);
  }
  fonts::MonoBitmap bm;
  EXPECT_FALSE(library.RenderMono(face, 0x10FFFD, 24, bm));  // no glyph
}

// The vertical-writing form is the face's own (its vert substitution): punctuation, small kana
// and the dash have one; ordinary kana and kanji keep their glyph.
TEST(FontLibrary, VerticalFormsComeFromTheFace) {
  fonts::CFontLibrary library;
  struct Case {
    char32_t code;
    bool hasVerticalForm;
  } cases[] = {{U'、', true},  {U'。', true},  {U'ゃ', true}, {U'ァ', true},
               {0x2015, true}, {U'あ', false}, {U'陽', false}};
  for (const char* name : {"@ＭＳ 明朝", "@ＭＳ ゴシック"}) {
    int face = library.OpenFace(name);
    ASSERT_GE(face, 0);
    EXPECT_EQ(library.OpenFace(name + 1), face) << "a vertical face is its plain face turned";
    for (const Case& c : cases) {
      unsigned across = library.GlyphIndex(face, c.code, fonts::GlyphForm::kHorizontal);
      unsigned down = library.GlyphIndex(face, c.code, fonts::GlyphForm::kVertical);
      EXPECT_NE(across, 0u) << name << " U+" << std::hex << static_cast<uint32_t>(c.code);
      EXPECT_EQ(across != down, c.hasVerticalForm) << name << " U+" << std::hex << static_cast<uint32_t>(c.code);
    }
    fonts::MonoBitmap bm;
    EXPECT_EQ(library.GlyphIndex(face, 0x10FFFD, fonts::GlyphForm::kVertical), 0u) << "no glyph in either form";
    EXPECT_FALSE(library.RenderMono(face, 0x10FFFD, 24, bm, fonts::GlyphForm::kVertical));
    // Rendering in the vertical form moves 、 up: its bitmap starts nearer the cell top.
    fonts::MonoBitmap across, down;
    ASSERT_TRUE(library.RenderMono(face, U'、', 32, across));
    ASSERT_TRUE(library.RenderMono(face, U'、', 32, down, fonts::GlyphForm::kVertical));
    EXPECT_LT(down.top + down.rows, across.top) << name;
    EXPECT_GT(down.left, across.left + across.width) << name;
  }
}

// Letters whose glyph no substitution of the vertical shaping starts at skip the shaping: for
// every two-byte Shift-JIS character in every installed Japanese face the form is the one the
// shaping gives.
TEST(FontLibrary, TheVerticalFormWithoutShapingIsTheShapedOne) {
  fonts::CFontLibrary library;
  sjis::CCharDecoder decoder;
  std::vector<char32_t> codes;
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
      if (trail != 0x7F)
        if (char32_t u = decoder.Decode(static_cast<uint16_t>(lead << 8 | trail)); u != 0) codes.push_back(u);
  }
  ASSERT_GT(codes.size(), 7000u);
  const std::vector<std::string> families = library.JapaneseFamilies();
  ASSERT_FALSE(families.empty());
  for (const std::string& family : families) {
    int face = library.OpenFace("@" + family);
    ASSERT_GE(face, 0) << family;
    int differing = 0, forms = 0;
    for (char32_t u : codes) {
      const unsigned shaped = library.ShapedVerticalGlyphIndex(face, u);
      differing += library.GlyphIndex(face, u, fonts::GlyphForm::kVertical) != shaped;
      forms += shaped != library.GlyphIndex(face, u, fonts::GlyphForm::kHorizontal);
    }
    EXPECT_EQ(differing, 0) << family;
    EXPECT_GT(forms, 20) << family << ": the face's vertical forms are found";
  }
}

TEST(SjisCharDecoder, DecodesSingleCharacters) {
  sjis::CCharDecoder decoder;
  struct Case {
    uint16_t code;
    char32_t unicode;
  } cases[] = {
      {0x41, U'A'},     {0x82A0, U'あ'}, {0xB1, U'ｱ'},  // half-width katakana is one byte
      {0x8140, U'　'},  {0x81A1, U'■'},  {0x8540, 0},   // unassigned pair
      {0x815C, 0x2015},                                 // the dash: HORIZONTAL BAR, as CP932 has it
      {0x8100, 0},      {0x80, 0},       {0xFD, 0},     // lone lead byte, unassigned single bytes
  };
  for (const Case& c : cases) EXPECT_EQ(decoder.Decode(c.code), c.unicode) << std::hex << c.code;
}
