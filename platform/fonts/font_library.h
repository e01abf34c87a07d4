#pragma once
// Font faces for the text renderer: finding a face by its name (with the substitution of the
// Windows Japanese faces by the IPA fonts), listing the installed Japanese families, and
// rasterising one character in monochrome, as written across or in its vertical-writing form.
// The only code that sees FreeType, fontconfig and HarfBuzz.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fonts {

// One rasterised character: 1 bit per pixel, rows MSB first, as FreeType's monochrome mode
// leaves it. left/top place the bitmap relative to the top-left corner of the character cell.
// The bits stay valid until the next call on the same library.
struct MonoBitmap {
  const uint8_t* bits = nullptr;
  int pitch = 0;
  int width = 0;
  int rows = 0;
  int left = 0;
  int top = 0;
};

// The fontconfig family to ask for a face name (UTF-8), and the generic family behind it:
// names with 明朝 go to IPAMincho/serif, names with ゴシック to IPAGothic/sans-serif, any other
// name stands as it is with a Japanese-capable sans-serif behind it. A leading "@" (the
// vertical-writing twin of a face) is ignored.
struct FamilyChoice {
  std::string family;
  std::string generic;
};
FamilyChoice SubstituteFamily(std::string_view utf8Name);

// The form of a character to draw. Characters that stand upright in vertical text take the
// face's vertical-writing form (its `vert`/`vrt2` substitution): 、 。 and small kana move to the
// upper right of the cell, brackets, dashes and the long vowel mark turn to run down the
// column. A character without a vertical form has the same glyph in both.
enum class GlyphForm { kHorizontal, kVertical };

class CFontLibrary {
 public:
  // Starts loading fontconfig's configuration on a thread of its own; the first call that
  // needs it (Ok, OpenFace, JapaneseFamilies) waits for it. One thread uses the library.
  CFontLibrary();
  ~CFontLibrary();
  CFontLibrary(const CFontLibrary&) = delete;
  CFontLibrary& operator=(const CFontLibrary&) = delete;

  bool Ok() const;

  // Opens (or finds already open) the face for a name; returns its index, or -1 when no face at
  // all can be found. fellBack tells that the face found is not the family asked for.
  int OpenFace(std::string_view utf8Name, bool* fellBack = nullptr);
  // The family name the face of an index was opened as (UTF-8), for messages.
  std::string FaceFamily(int face) const;

  // Installed outline families that cover Japanese, one entry per family (its first name),
  // sorted so that the order is the same on every run.
  std::vector<std::string> JapaneseFamilies();

  // Rasterises a character at a cell height in pixels (ascent + descent of the face, as the
  // Windows font height means). False when the face has no glyph for it or FreeType fails.
  bool RenderMono(int face, char32_t code, int cellHeight, MonoBitmap& out, GlyphForm form = GlyphForm::kHorizontal);
  // The face's glyph index for a character in a form; 0 when the face has no glyph for it.
  unsigned GlyphIndex(int face, char32_t code, GlyphForm form);
  // The vertical form as shaping the character alone gives it, for every character: what
  // GlyphIndex with kVertical answers, which leaves out the shaping where it cannot change
  // the glyph.
  unsigned ShapedVerticalGlyphIndex(int face, char32_t code);
  // The ascent, in pixels, of the face at a cell height (where the baseline lies in the cell).
  int Ascent(int face, int cellHeight);

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace fonts
