#include "platform/fonts/font_library.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-aat.h>
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <future>
#include <set>
#include <system_error>

namespace fonts {

FamilyChoice SubstituteFamily(std::string_view utf8Name) {
  if (!utf8Name.empty() && utf8Name.front() == '@') utf8Name.remove_prefix(1);
  if (utf8Name.find("明朝") != std::string_view::npos) return {"IPAMincho", "serif"};
  if (utf8Name.find("ゴシック") != std::string_view::npos) return {"IPAGothic", "sans-serif"};
  if (utf8Name.empty()) return {"IPAMincho", "serif"};
  return {std::string(utf8Name), "sans-serif"};
}

namespace {

struct OpenFaceRecord {
  std::string family;  // the family fontconfig gave
  std::string file;
  int index = 0;
  FT_Face face = nullptr;
  int cellHeight = -1;  // the size currently set on the face
  int ascent = 0;
  int cellUnits = 1;  // ascent + descent in font units (Windows metrics when present)
  int ascentUnits = 1;
  hb_font_t* shaper = nullptr;  // made at the first vertical-form lookup
  // The glyphs the vertical shaping could change (every glyph a substitution it applies can
  // start at), with the shaper; nullptr when any glyph may change (a face with AAT tables).
  hb_set_t* verticalInputs = nullptr;
};

struct NameRecord {
  std::string name;  // as asked
  int face = -1;
  bool fellBack = false;
};

// Names remembered; any further name is looked up again each time it is opened.
constexpr size_t kMaxNames = 1024;

bool SameFamily(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

struct CFontLibrary::Impl {
  FT_Library library = nullptr;
  // fontconfig's configuration and font list (its files and caches read, some 5 ms) is loaded on
  // a thread of its own from the construction; the first lookup waits for it.
  std::future<FcConfig*> loading;
  FcConfig* config = nullptr;

  FcConfig* Config() {
    if (loading.valid()) config = loading.get();
    return config;
  }
  std::vector<OpenFaceRecord> faces;
  std::vector<NameRecord> names;
  hb_buffer_t* buffer = nullptr;  // one buffer for every vertical-form lookup

  // Japanese text written top to bottom: the properties every vertical-form lookup shapes with.
  // The kana script and the Japanese language pick the faces' Japanese lookups for every
  // character, common punctuation included.
  static hb_segment_properties_t VerticalProperties() {
    hb_segment_properties_t props = HB_SEGMENT_PROPERTIES_DEFAULT;
    props.direction = HB_DIRECTION_TTB;
    props.script = HB_SCRIPT_KATAKANA;
    props.language = hb_language_from_string("ja", -1);
    return props;
  }

  void MakeShaper(OpenFaceRecord& rec) {
    hb_face_t* face = hb_ft_face_create_referenced(rec.face);
    rec.shaper = hb_font_create(face);
    // Once per face: the input glyphs of every substitution the shaping plan applies. A glyph
    // outside them comes out of the shaping as it went in.
    if (!hb_aat_layout_has_substitution(face)) {
      const hb_segment_properties_t props = VerticalProperties();
      hb_shape_plan_t* plan = hb_shape_plan_create_cached(face, &props, nullptr, 0, nullptr);
      hb_set_t* lookups = hb_set_create();
      hb_ot_shape_plan_collect_lookups(plan, HB_OT_TAG_GSUB, lookups);
      rec.verticalInputs = hb_set_create();
      for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);)
        hb_ot_layout_lookup_collect_glyphs(face, HB_OT_TAG_GSUB, lookup, nullptr, rec.verticalInputs, nullptr, nullptr);
      hb_set_destroy(lookups);
      hb_shape_plan_destroy(plan);
    }
    hb_face_destroy(face);
  }

  // A character the shaping itself leaves as it is, before any substitution: a letter that
  // does not decompose (no normalisation), is no mark, no space, not ignorable (Hangul fillers
  // are letters the shaping hides) and has no vertical presentation form of its own.
  static bool PlainLetter(char32_t code) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    if (hb_unicode_general_category(unicode, code) != HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER) return false;
    if (code == 0x115F || code == 0x1160 || code == 0x3164 || code == 0xFFA0) return false;
    hb_codepoint_t a = 0, b = 0;
    return !hb_unicode_decompose(unicode, code, &a, &b);
  }

  // The vertical-writing form of a character: the glyph HarfBuzz's shaping of the character
  // alone, written top to bottom, gives (the face's `vert`/`vrt2` substitution). A plain letter
  // whose glyph no substitution of the shaping starts at (most kanji and kana) is its own form
  // without shaping. Shaping reads the font's own tables through its own font functions, so
  // FreeType's size and glyph slot are left as they are.
  FT_UInt VerticalGlyph(OpenFaceRecord& rec, char32_t code, FT_UInt horizontal) {
    if (horizontal == 0) return 0;
    if (!rec.shaper) MakeShaper(rec);
    hb_codepoint_t nominal = 0;
    if (rec.verticalInputs && PlainLetter(code) && hb_font_get_nominal_glyph(rec.shaper, code, &nominal) &&
        nominal != 0 && !hb_set_has(rec.verticalInputs, nominal))
      return nominal;
    return ShapedVerticalGlyph(rec, code, horizontal);
  }

  FT_UInt ShapedVerticalGlyph(OpenFaceRecord& rec, char32_t code, FT_UInt horizontal) {
    if (!rec.shaper) MakeShaper(rec);
    if (!buffer) buffer = hb_buffer_create();
    hb_buffer_clear_contents(buffer);
    uint32_t text = static_cast<uint32_t>(code);
    hb_buffer_add_utf32(buffer, &text, 1, 0, 1);
    const hb_segment_properties_t props = VerticalProperties();
    hb_buffer_set_segment_properties(buffer, &props);
    hb_shape(rec.shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    // Anything but one glyph for the one character is not a form of it: keep the plain glyph.
    return count == 1 && info[0].codepoint != 0 ? info[0].codepoint : horizontal;
  }

  // Asks fontconfig for a family, preferring faces that cover Japanese. Returns the file.
  bool Match(const std::string& family, std::string& file, int& index, std::string& gotFamily) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    // Added field by field, never parsed: a face name from a script cannot inject pattern syntax.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(Config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(Config(), pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* path = nullptr;
    FcChar8* fam = nullptr;
    int idx = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (ok) {
      file = reinterpret_cast<const char*>(path);
      if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) != FcResultMatch) idx = 0;
      index = idx;
      gotFamily.clear();
      // A family may carry several names (IPAMincho, IPA明朝): any of them counts as found.
      for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &fam) == FcResultMatch; ++n) {
        std::string name = reinterpret_cast<const char*>(fam);
        if (gotFamily.empty() || SameFamily(name, family)) gotFamily = name;
      }
    }
    FcPatternDestroy(match);
    return ok;
  }

  bool SetCell(OpenFaceRecord& rec, int cellHeight) {
    if (rec.cellHeight == cellHeight) return true;
    // The em is scaled so that ascent + descent make the cell exactly cellHeight pixels tall.
    FT_F26Dot6 size =
        static_cast<FT_F26Dot6>(static_cast<int64_t>(cellHeight) * 64 * rec.face->units_per_EM / rec.cellUnits);
    if (size < 1) size = 1;
    if (FT_Set_Char_Size(rec.face, 0, size, 72, 72) != 0) return false;
    rec.cellHeight = cellHeight;
    rec.ascent =
        static_cast<int>((static_cast<int64_t>(rec.ascentUnits) * cellHeight + rec.cellUnits / 2) / rec.cellUnits);
    return true;
  }
};

CFontLibrary::CFontLibrary() : m_impl(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&m_impl->library) != 0) m_impl->library = nullptr;
  try {
    m_impl->loading = std::async(std::launch::async, [] { return FcInitLoadConfigAndFonts(); });
  } catch (const std::system_error&) {  // no thread to be had
    m_impl->config = FcInitLoadConfigAndFonts();
  }
}

CFontLibrary::~CFontLibrary() {
  // HarfBuzz holds references to the FreeType faces: it lets them go first.
  if (m_impl->buffer) hb_buffer_destroy(m_impl->buffer);
  for (auto& rec : m_impl->faces) {
    if (rec.verticalInputs) hb_set_destroy(rec.verticalInputs);
    if (rec.shaper) hb_font_destroy(rec.shaper);
  }
  for (auto& rec : m_impl->faces)
    if (rec.face) FT_Done_Face(rec.face);
  if (m_impl->library) FT_Done_FreeType(m_impl->library);
  if (FcConfig* config = m_impl->Config()) FcConfigDestroy(config);
}

bool CFontLibrary::Ok() const { return m_impl->library && m_impl->Config(); }

int CFontLibrary::OpenFace(std::string_view utf8Name, bool* fellBack) {
  if (fellBack) *fellBack = false;
  if (!Ok()) return -1;
  for (const NameRecord& n : m_impl->names) {
    if (n.name == utf8Name) {
      if (fellBack) *fellBack = n.fellBack;
      return n.face;
    }
  }

  FamilyChoice choice = SubstituteFamily(utf8Name);
  OpenFaceRecord rec;
  bool found = m_impl->Match(choice.family, rec.file, rec.index, rec.family) && SameFamily(rec.family, choice.family);
  if (!found && !m_impl->Match(choice.generic, rec.file, rec.index, rec.family)) return -1;
  if (fellBack) *fellBack = !found;
  // One face per font file, however many names lead to it: names come from scripts.
  int face = -1;
  for (size_t i = 0; i < m_impl->faces.size(); ++i)
    if (m_impl->faces[i].file == rec.file && m_impl->faces[i].index == rec.index) face = static_cast<int>(i);
  if (face < 0) {
    if (FT_New_Face(m_impl->library, rec.file.c_str(), rec.index, &rec.face) != 0) return -1;
    rec.ascentUnits = rec.face->ascender;
    rec.cellUnits = rec.face->ascender - rec.face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(rec.face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
      if (os2->usWinAscent + os2->usWinDescent > 0) {
        rec.ascentUnits = os2->usWinAscent;
        rec.cellUnits = os2->usWinAscent + os2->usWinDescent;
      }
    }
    if (rec.cellUnits <= 0) rec.cellUnits = rec.face->units_per_EM > 0 ? rec.face->units_per_EM : 1;
    m_impl->faces.push_back(std::move(rec));
    face = static_cast<int>(m_impl->faces.size() - 1);
  }
  if (m_impl->names.size() < kMaxNames) m_impl->names.push_back({std::string(utf8Name), face, !found});
  return face;
}

std::string CFontLibrary::FaceFamily(int face) const {
  if (face < 0 || face >= static_cast<int>(m_impl->faces.size())) return {};
  return m_impl->faces[face].family;
}

std::vector<std::string> CFontLibrary::JapaneseFamilies() {
  std::vector<std::string> out;
  if (!Ok()) return out;
  FcPattern* pattern = FcPatternCreate();
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddLangSet(pattern, FC_LANG, langs);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(m_impl->Config(), pattern, objects);
  std::set<std::string> unique;
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* fam = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch && fam)
        unique.insert(reinterpret_cast<const char*>(fam));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcLangSetDestroy(langs);
  FcPatternDestroy(pattern);
  out.assign(unique.begin(), unique.end());
  return out;
}

int CFontLibrary::Ascent(int face, int cellHeight) {
  if (face < 0 || face >= static_cast<int>(m_impl->faces.size()) || cellHeight <= 0) return 0;
  OpenFaceRecord& rec = m_impl->faces[face];
  return m_impl->SetCell(rec, cellHeight) ? rec.ascent : 0;
}

unsigned CFontLibrary::GlyphIndex(int face, char32_t code, GlyphForm form) {
  if (face < 0 || face >= static_cast<int>(m_impl->faces.size())) return 0;
  OpenFaceRecord& rec = m_impl->faces[face];
  FT_UInt glyph = FT_Get_Char_Index(rec.face, code);
  return form == GlyphForm::kVertical ? m_impl->VerticalGlyph(rec, code, glyph) : glyph;
}

unsigned CFontLibrary::ShapedVerticalGlyphIndex(int face, char32_t code) {
  if (face < 0 || face >= static_cast<int>(m_impl->faces.size())) return 0;
  OpenFaceRecord& rec = m_impl->faces[face];
  FT_UInt glyph = FT_Get_Char_Index(rec.face, code);
  return glyph == 0 ? 0 : m_impl->ShapedVerticalGlyph(rec, code, glyph);
}

bool CFontLibrary::RenderMono(int face, char32_t code, int cellHeight, MonoBitmap& out, GlyphForm form) {
  out = MonoBitmap{};
  if (face < 0 || face >= static_cast<int>(m_impl->faces.size()) || cellHeight <= 0) return false;
  OpenFaceRecord& rec = m_impl->faces[face];
  if (!m_impl->SetCell(rec, cellHeight)) return false;
  FT_UInt glyph = GlyphIndex(face, code, form);
  if (glyph == 0) return false;
  if (FT_Load_Glyph(rec.face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return false;
  if (FT_Render_Glyph(rec.face->glyph, FT_RENDER_MODE_MONO) != 0) return false;
  const FT_Bitmap& bm = rec.face->glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  out.bits = bm.buffer;
  out.pitch = bm.pitch;
  out.width = static_cast<int>(bm.width);
  out.rows = static_cast<int>(bm.rows);
  out.left = rec.face->glyph->bitmap_left;
  out.top = rec.ascent - rec.face->glyph->bitmap_top;
  return true;
}

}  // namespace fonts
