// FreeType faces: opening, cmap selection, advances and outline decomposition.
#include "engine/font/font_face.h"

#include FT_CID_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cmath>
#include <utility>

namespace engine::font {
namespace {

constexpr FT_ULong kLastCharacter = 0x10FFFF;

bool IsPrivateUse(FT_ULong c) {
  // The BMP private use area and the private use planes 15 and 16.
  return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= kLastCharacter);
}

}  // namespace

std::shared_ptr<FreeTypeLibrary> FreeTypeLibrary::Create() {
  // Built with new because the constructor is private; the destructor calls FT_Done_FreeType only
  // when library_ was set.
  std::shared_ptr<FreeTypeLibrary> library(new FreeTypeLibrary());
  if (FT_Init_FreeType(&library->library_) != 0) return nullptr;
  return library;
}

FreeTypeLibrary::~FreeTypeLibrary() {
  if (library_) FT_Done_FreeType(library_);
}

std::shared_ptr<FontFace> FontFace::FromMemory(std::shared_ptr<FreeTypeLibrary> library,
                                               std::string data, long index) {
  // An empty program is refused before FreeType sees it.
  if (!library || data.empty()) return nullptr;
  std::unique_ptr<FontFace> face(new FontFace());
  face->library_ = std::move(library);
  // The program is moved into the face before FT_New_Memory_Face, so the pointer FreeType keeps
  // stays valid for the face's life.
  face->data_ = std::move(data);
  FT_Error error = FT_New_Memory_Face(
      face->library_->get(), reinterpret_cast<const FT_Byte*>(face->data_.data()),
      static_cast<FT_Long>(face->data_.size()), index, &face->face_);
  return Finish(std::move(face), error);
}

std::shared_ptr<FontFace> FontFace::FromFile(std::shared_ptr<FreeTypeLibrary> library,
                                             const std::string& path, long index) {
  if (!library) return nullptr;
  std::unique_ptr<FontFace> face(new FontFace());
  face->library_ = std::move(library);
  FT_Error error = FT_New_Face(face->library_->get(), path.c_str(), index, &face->face_);
  return Finish(std::move(face), error);
}

std::shared_ptr<FontFace> FontFace::Finish(std::unique_ptr<FontFace> face, FT_Error error) {
  if (error != 0) {
    // Cleared so the destructor does not call FT_Done_Face on a face FreeType did not open.
    face->face_ = nullptr;
    return nullptr;
  }
  // Non-scalable or glyphless faces are refused. Setting 1000 pixels per em makes one pixel one
  // glyph space unit for every later unhinted load.
  if (!FT_IS_SCALABLE(face->face_) || face->face_->num_glyphs <= 0 ||
      FT_Set_Pixel_Sizes(face->face_, kUnitsPerEm, kUnitsPerEm) != 0) {
    return nullptr;
  }
  // Remembered so HintedOutline can switch back to this size after loading at a device size.
  face->unit_size_ = face->face_->size;
  return std::shared_ptr<FontFace>(face.release());
}

FontFace::~FontFace() {
  // Runs before the library_ member is released, so the face is freed while its FT_Library still
  // exists.
  if (face_) FT_Done_Face(face_);
}

std::string FontFace::Format() const {
  const char* format = FT_Get_Font_Format(face_);
  return format ? format : "";
}

bool FontFace::IsTrueType() const {
  FT_ULong length = 0;
  // A null buffer only queries the table length; sfnt faces with CFF outlines have no glyf table
  // and give false.
  return FT_IS_SFNT(face_) && FT_Load_Sfnt_Table(face_, TTAG_glyf, 0, nullptr, &length) == 0;
}

bool FontFace::IsCidKeyed() const {
  FT_Bool cid_keyed = 0;
  return FT_Get_CID_Is_Internally_CID_Keyed(face_, &cid_keyed) == 0 && cid_keyed;
}

unsigned FontFace::GlyphByName(const char* name) const {
  if (!HasGlyphNames()) return 0;
  return FT_Get_Name_Index(face_, name);
}

std::string FontFace::GlyphName(unsigned gid) const {
  if (!HasGlyphNames() || gid >= GlyphCount()) return std::string();
  char buffer[128];
  if (FT_Get_Glyph_Name(face_, gid, buffer, sizeof(buffer)) != 0) return std::string();
  return buffer;
}

bool FontFace::SelectCmap(int platform_id, int encoding_id) const {
  // The first charmap matching both ids is selected; later duplicates are never tried.
  for (int i = 0; i < face_->num_charmaps; ++i) {
    FT_CharMap cmap = face_->charmaps[i];
    if (cmap->platform_id == platform_id && cmap->encoding_id == encoding_id) {
      return FT_Set_Charmap(face_, cmap) == 0;
    }
  }
  return false;
}

bool FontFace::SelectEncoding(FT_Encoding encoding) const {
  return FT_Select_Charmap(face_, encoding) == 0;
}

unsigned FontFace::CharIndex(uint32_t char_code) const {
  // With no charmap selected, FreeType is not asked and 0 is returned.
  if (!face_->charmap) return 0;
  return FT_Get_Char_Index(face_, char_code);
}

char32_t FontFace::GlyphCharacter(unsigned gid) const {
  // The flag is set before the cmap is read, so a face without a Unicode cmap is not searched
  // again and every later call returns 0.
  if (!glyph_characters_read_) {
    glyph_characters_read_ = true;
    if (SelectEncoding(FT_ENCODING_UNICODE)) {
      glyph_characters_.assign(GlyphCount(), 0);
      FT_UInt glyph = 0;
      // Characters come in increasing order, so the walk ends past the last one.
      FT_ULong c = FT_Get_First_Char(face_, &glyph);
      while (glyph != 0 && c <= kLastCharacter) {
        if (glyph < glyph_characters_.size()) {
          char32_t& slot = glyph_characters_[glyph];
          // The first character seen for a glyph is its lowest, and a later one replaces it only
          // when the held one is private use and the new one is not. For example, U+E000 followed
          // by U+1F600 ends with U+1F600.
          if (slot == 0 || (IsPrivateUse(slot) && !IsPrivateUse(c))) {
            slot = static_cast<char32_t>(c);
          }
        }
        c = FT_Get_Next_Char(face_, c, &glyph);
      }
    }
  }
  return gid < glyph_characters_.size() ? glyph_characters_[gid] : 0;
}

bool FontFace::LoadGlyph(unsigned gid) const {
  if (gid >= GlyphCount()) return false;
  // Loads are unhinted and skip embedded bitmaps, so outlines and advances are the scaled design
  // values.
  return FT_Load_Glyph(face_, gid, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0;
}

float FontFace::Advance(unsigned gid) const {
  if (!LoadGlyph(gid)) return -1;
  // linearHoriAdvance is 16.16 fixed point in pixels, which are glyph units at 1000 pixels per em:
  // 39321600 / 65536 gives 600.
  return static_cast<float>(face_->glyph->linearHoriAdvance) / 65536.0f;
}

namespace {

// State shared by the callbacks: the target path, the current point that ConicTo starts from, and
// whether a contour is open and still needs closing.
struct Decomposer {
  geom::Path* path;
  geom::Point last;
  bool open = false;
};

geom::Point ToPoint(const FT_Vector* v) {
  // Outline coordinates are 26.6 fixed point, so 640 becomes 10.
  return {static_cast<float>(v->x) / 64.0f, static_cast<float>(v->y) / 64.0f};
}

int MoveTo(const FT_Vector* to, void* user) {
  auto* d = static_cast<Decomposer*>(user);
  // Each new contour begins with a move, so the previous contour is closed here; Decompose closes
  // the last one.
  if (d->open) d->path->Close();
  d->last = ToPoint(to);
  d->path->MoveTo(d->last);
  d->open = true;
  return 0;
}

int LineTo(const FT_Vector* to, void* user) {
  auto* d = static_cast<Decomposer*>(user);
  d->last = ToPoint(to);
  d->path->LineTo(d->last);
  return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* d = static_cast<Decomposer*>(user);
  geom::Point c = ToPoint(control);
  geom::Point end = ToPoint(to);
  // The quadratic becomes the equal cubic whose control points lie two thirds of the way from each
  // end toward the quadratic control. From (0,0) via (30,60) to (90,0), this gives (20,40) and
  // (50,40).
  geom::Point c1{d->last.x + 2.0f / 3.0f * (c.x - d->last.x),
                 d->last.y + 2.0f / 3.0f * (c.y - d->last.y)};
  geom::Point c2{end.x + 2.0f / 3.0f * (c.x - end.x), end.y + 2.0f / 3.0f * (c.y - end.y)};
  d->path->CubicTo(c1, c2, end);
  d->last = end;
  return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* d = static_cast<Decomposer*>(user);
  d->last = ToPoint(to);
  d->path->CubicTo(ToPoint(c1), ToPoint(c2), d->last);
  return 0;
}

bool Decompose(FT_Outline* outline, geom::Path* path) {
  static const FT_Outline_Funcs kFuncs = {MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
  Decomposer decomposer{path, {}};
  if (FT_Outline_Decompose(outline, &kFuncs, &decomposer) != 0) return false;
  if (decomposer.open) path->Close();
  // Outlines are cached for the document's life; the doubling growth would keep up to
  // twice their size.
  path->ShrinkToFit();
  return true;
}

}  // namespace

bool FontFace::Outline(unsigned gid, geom::Path* path) const {
  if (!LoadGlyph(gid) || face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  return Decompose(&face_->glyph->outline, path);
}

bool FontFace::HintedOutline(unsigned gid, float x_ppem, float y_ppem, geom::Path* path) const {
  // Sizes outside 1 to 1000 pixels per em are refused, including NaN, which fails both
  // comparisons.
  if (gid >= GlyphCount() || !(x_ppem >= 1 && x_ppem <= kUnitsPerEm) ||
      !(y_ppem >= 1 && y_ppem <= kUnitsPerEm) || face_->units_per_EM == 0) {
    return false;
  }
  // The hinting size is created once, on first use, and kept beside unit_size_ so the 1000-pixel
  // size never has to be set again.
  if (!hint_size_ && FT_New_Size(face_, &hint_size_) != 0) {
    hint_size_ = nullptr;
    return false;
  }
  const FT_F26Dot6 width = std::lround(x_ppem * 64), height = std::lround(y_ppem * 64);
  bool loaded = FT_Activate_Size(hint_size_) == 0;
  if (loaded && (width != hint_width_ || height != hint_height_)) {
    // The cache is cleared first, so a failed FT_Set_Char_Size makes the next call set the size
    // again instead of trusting stale values.
    hint_width_ = hint_height_ = 0;
    loaded = FT_Set_Char_Size(face_, width, height, 72, 72) == 0;
    if (loaded) {
      hint_width_ = width;
      hint_height_ = height;
    }
  }
  loaded = loaded && FT_Load_Glyph(face_, gid, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) == 0 &&
           face_->glyph->format == FT_GLYPH_FORMAT_OUTLINE;
  // FreeType may round the size it hints at (TrueType fonts asking for integer scaling):
  // scale back by the size it used.
  const FT_Size_Metrics& metrics = face_->size->metrics;
  // x_scale maps font units to 26.6 pixels in 16.16 fixed point, so this gives the pixels per em
  // actually used: 12 when 12 was asked for and kept.
  const double x_units = static_cast<double>(metrics.x_scale) * face_->units_per_EM / 65536 / 64;
  const double y_units = static_cast<double>(metrics.y_scale) * face_->units_per_EM / 65536 / 64;
  if (loaded) loaded = x_units > 0 && y_units > 0 && Decompose(&face_->glyph->outline, path);
  // Restored whether or not the load succeeded, so later Advance and Outline calls load at 1000
  // pixels per em again.
  FT_Activate_Size(unit_size_);
  if (!loaded) return false;
  // Scaling by 1000 over the pixels per em used returns glyph units: at 12 pixels per em,
  // coordinates are multiplied by about 83.33.
  path->Transform(geom::Matrix(static_cast<float>(kUnitsPerEm / x_units), 0, 0,
                               static_cast<float>(kUnitsPerEm / y_units), 0, 0));
  return true;
}

}  // namespace engine::font
