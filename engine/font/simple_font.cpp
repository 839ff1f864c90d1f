// Simple fonts: encodings, widths and glyph selection.
#include "engine/font/simple_font.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/font/font_cache.h"
#include "engine/font/glyph_index_name.h"
#include "engine/font/glyph_list.h"
#include "engine/font/object_values.h"

namespace engine::font {
namespace {

// NaN marks both a Widths entry that is not a number and a face advance not yet measured. It is
// tested with std::isnan because NaN compares unequal even to itself.
constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();

// FreeType's charmaps for the built-in encoding of Type 1 and CFF programs.
const FT_Encoding kBuiltInEncodings[] = {FT_ENCODING_ADOBE_CUSTOM, FT_ENCODING_ADOBE_STANDARD,
                                         FT_ENCODING_ADOBE_EXPERT, FT_ENCODING_ADOBE_LATIN_1};

// A static empty string lets GlyphName return a const reference for codes above 255 without
// referring to a temporary.
const std::string& EmptyName() {
  static const std::string empty;
  return empty;
}

// Whether the names of the encoding's Differences are mostly ZapfDingbats names (a1..a191),
// which only that font has glyphs of.
bool DifferencesNameDingbats(const QPDFObjectHandle& dict) {
  // Only a dictionary Encoding carries Differences, so a name Encoding or a missing one gives
  // false. The numbers in the array are skipped. A name that the glyph list knows counts as
  // "other" even when it is also a dingbat name.
  QPDFObjectHandle encoding = DictValue(dict, "/Encoding");
  if (!encoding.isInitialized() || !encoding.isDictionary()) return false;
  QPDFObjectHandle differences = DictValue(encoding, "/Differences");
  if (!differences.isInitialized() || !differences.isArray()) return false;
  int dingbats = 0;
  int others = 0;
  const int n = differences.getArrayNItems();
  for (int i = 0; i < n; ++i) {
    QPDFObjectHandle item = differences.getArrayItem(i);
    if (!item.isName()) continue;
    const std::string name = NameValue(item);
    if (GlyphNameToUnicode(name).empty() && !DingbatNameToUnicode(name).empty()) {
      ++dingbats;
    } else {
      ++others;
    }
  }
  // A strict majority is needed. For example, [32 /a1 /a2 /space] gives 2 against 1 and so true,
  // while a tie gives false.
  return dingbats > others;
}

}  // namespace

SimpleFont::SimpleFont(const QPDFObjectHandle& dict, FontCache& cache) {
  // -1 and kUnset mean "not yet looked up". GlyphIndex and FaceAdvance fill these entries lazily
  // per code.
  glyphs_.fill(-1);
  face_widths_.fill(kUnset);
  std::string base_font = NameValue(DictValue(dict, "/BaseFont"));
  FontDescriptor descriptor = FontDescriptor::Read(DictValue(dict, "/FontDescriptor"));
  symbolic_ = (descriptor.flags & kFlagSymbolic) != 0;
  missing_width_ = descriptor.missing_width;
  has_missing_width_ = descriptor.has_missing_width;
  // LoadFace must come before ReadEncoding, because the default base encoding and the built-in
  // names depend on face_, embedded_ and standard_.
  LoadFace(base_font, descriptor, cache);
  ReadEncoding(dict);
  if (!embedded_ && symbolic_ && standard_ != StandardFont::kZapfDingbats &&
      DifferencesNameDingbats(dict)) {
    // Whatever its name, a symbolic font drawn by ZapfDingbats glyph names needs that font's
    // glyphs.
    LoadFace("ZapfDingbats", descriptor, cache);
    // The encoding is read again because the new face, and standard_ as set by FindSubstitute, can
    // change the default base encoding and the names taken from the face.
    ReadEncoding(dict);
  }
  // This is computed after the last ReadEncoding, since it reads base_encoding_. It tests the
  // dictionary's BaseFont name, not the substitute.
  dingbat_names_ = symbolic_ || base_encoding_ == BaseEncoding::kZapfDingbats ||
                   StandardFontFromName(base_font) == StandardFont::kZapfDingbats;
  ReadWidths(dict);
  SetMetrics(descriptor);
  to_unicode_ = ReadToUnicode(dict);
}

// If the descriptor's program fails to open, embedded_ stays false and a substitute is looked up
// instead. When the substitute has no path, face_ keeps whatever value it had before.
void SimpleFont::LoadFace(const std::string& base_font, const FontDescriptor& descriptor,
                          FontCache& cache) {
  if (descriptor.program_kind != FontDescriptor::ProgramKind::kNone) {
    face_ = descriptor.OpenProgram(cache.library());
    embedded_ = face_ != nullptr;
  }
  draw_notdef_ = embedded_;
  if (embedded_) return;
  SubstituteRequest request;
  request.base_font = base_font;
  request.flags = descriptor.flags;
  request.weight = descriptor.weight;
  request.italic_angle = descriptor.italic_angle;
  SubstituteFace substitute = FindSubstitute(request);
  standard_ = substitute.standard;
  if (!substitute.path.empty()) face_ = cache.SystemFace(substitute.path, substitute.index);
}

// An Encoding that is neither a name nor a dictionary is treated like a missing one: there is no
// base encoding and no Differences.
void SimpleFont::ReadEncoding(const QPDFObjectHandle& dict) {
  QPDFObjectHandle encoding = DictValue(dict, "/Encoding");
  QPDFObjectHandle differences;
  BaseEncoding base = BaseEncoding::kNone;
  if (encoding.isInitialized() && encoding.isName()) {
    base = EncodingFromName(NameValue(encoding));
  } else if (encoding.isInitialized() && encoding.isDictionary()) {
    base = EncodingFromName(NameValue(DictValue(encoding, "/BaseEncoding")));
    differences = DictValue(encoding, "/Differences");
  }
  // A substitute TrueType face counts here too, not only an embedded one.
  bool true_type = face_ && face_->IsTrueType();
  // The names are cleared so that a second call, after the face changes, keeps nothing from the
  // first.
  names_.fill(std::string());
  if (base == BaseEncoding::kNone) {
    if (standard_ == StandardFont::kSymbol) {
      base = BaseEncoding::kSymbol;
    } else if (standard_ == StandardFont::kZapfDingbats) {
      base = BaseEncoding::kZapfDingbats;
    } else if ((embedded_ && !true_type) || (true_type && symbolic_)) {
      base = BaseEncoding::kNone;  // the program's own encoding, or codes through the cmap
    } else {
      base = BaseEncoding::kStandard;
    }
  }
  base_encoding_ = base;
  // For example, a non-embedded, non-symbolic TrueType font with no Encoding falls to kStandard
  // above, and its names come from that table.
  for (int code = 0; code < 256; ++code) {
    const char* name = EncodingGlyphName(base, code);
    if (name) names_[code] = name;
  }
  // The first built-in charmap the face offers wins. Codes that map to glyph 0 keep their earlier,
  // empty, name.
  if (base == BaseEncoding::kNone && face_ && !true_type) {
    for (FT_Encoding e : kBuiltInEncodings) {
      if (!face_->SelectEncoding(e)) continue;
      for (int code = 0; code < 256; ++code) {
        unsigned gid = face_->CharIndex(code);
        if (gid) names_[code] = face_->GlyphName(gid);
      }
      break;
    }
  }
  // Differences are applied last, so they override both the base encoding's names and the
  // program's built-in names.
  ApplyDifferences(differences, &names_);
}

void SimpleFont::ReadWidths(const QPDFObjectHandle& dict) {
  QPDFObjectHandle widths = DictValue(dict, "/Widths");
  if (!widths.isInitialized() || !widths.isArray()) return;
  float first = NumberValue(DictValue(dict, "/FirstChar"), 0);
  // This test is written negated so that a NaN FirstChar is also rejected. In that case
  // has_widths_ stays false and the face's advances are used.
  if (!(first >= 0 && first < 256)) return;
  first_char_ = static_cast<int>(first);
  // The entries are clipped so that no code passes 255. For example, FirstChar 250 with 10 widths
  // keeps 6, for codes 250 to 255.
  int n = std::min(widths.getArrayNItems(), 256 - first_char_);
  widths_.reserve(n);
  for (int i = 0; i < n; ++i) widths_.push_back(NumberValue(widths.getArrayItem(i), kUnset));
  has_widths_ = true;
}

// Every code is one byte. At the end of the bytes the length is 0, the code is 0, and the offset
// is left unchanged.
uint32_t SimpleFont::NextCode(std::string_view bytes, size_t* offset, int* length) const {
  if (*offset >= bytes.size()) {
    *length = 0;
    return 0;
  }
  *length = 1;
  return static_cast<uint8_t>(bytes[(*offset)++]);
}

bool SimpleFont::PdfWidth(uint32_t code, float* width) const {
  if (!has_widths_ || code < static_cast<uint32_t>(first_char_)) return false;
  size_t i = code - first_char_;
  if (i >= widths_.size() || std::isnan(widths_[i])) return false;
  *width = widths_[i];
  return true;
}

// Glyph 0 measures 0, and negative advances are clamped to 0. The result is cached per code in a
// mutable array, so const callers fill it too.
float SimpleFont::FaceAdvance(uint32_t code) const {
  if (code > 255 || !face_) return 0;
  float& w = face_widths_[code];
  if (std::isnan(w)) {
    unsigned gid = GlyphIndex(code);
    w = gid ? std::max(0.0f, face_->Advance(gid)) : 0;
  }
  return w;
}

// The order is Widths, then MissingWidth, then the face's advance. For example, with Widths
// covering 32 to 126 and no MissingWidth, code 200 in a standard-14 substitute takes the face's
// advance, while in any other font it takes missing_width_.
float SimpleFont::Width(uint32_t code) const {
  if (code > 255) return 0;
  float width;
  if (PdfWidth(code, &width)) return width;
  // Codes beyond Widths take MissingWidth; a standard font that gives none keeps its own
  // metrics there.
  if (has_widths_ && (standard_ == StandardFont::kNone || has_missing_width_)) {
    return missing_width_;
  }
  if (face_ && GlyphIndex(code)) return FaceAdvance(code);
  return missing_width_;
}

// This gives the horizontal scale that makes a substitute glyph fill the PDF's width. For example,
// a width of 600 against an advance of 500 gives 1.2, while an advance of 595 gives about 1.008,
// which is within 1% and so becomes 1.
float SimpleFont::GlyphStretch(uint32_t code) const {
  float width;
  if (embedded_ || !PdfWidth(code, &width) || width <= 0) return 1;
  float advance = FaceAdvance(code);
  if (advance <= 0) return 1;
  float stretch = width / advance;
  return std::fabs(stretch - 1) < 0.01f ? 1 : stretch;
}

const std::string& SimpleFont::GlyphName(uint32_t code) const {
  return code < 256 ? names_[code] : EmptyName();
}

unsigned SimpleFont::GlyphIndex(uint32_t code) const {
  if (code > 255 || !face_) return 0;
  int& gid = glyphs_[code];
  // A failed selection caches 0, not -1, so it is not retried.
  if (gid < 0) gid = static_cast<int>(SelectGlyph(static_cast<int>(code)));
  return static_cast<unsigned>(gid);
}

// Each step selects its charmap before calling CharIndex, because selection changes the face's
// active charmap. Substitute TrueType faces come here, not to SelectTrueType.
unsigned SimpleFont::SelectGlyph(int code) const {
  if (embedded_ && face_->IsTrueType()) return SelectTrueType(code);
  if (unsigned gid = SelectByName(code)) return gid;
  for (FT_Encoding e : kBuiltInEncodings) {
    if (face_->SelectEncoding(e)) {
      if (unsigned gid = face_->CharIndex(code)) return gid;
    }
  }
  if (face_->SelectCmap(3, 0)) {
    // For example, code 0x41 tries 0x41, 0xF041, 0xF141 and 0xF241 in turn.
    for (uint32_t offset : {0u, 0xF000u, 0xF100u, 0xF200u}) {
      if (unsigned gid = face_->CharIndex(offset + code)) return gid;
    }
  }
  return 0;
}

// By the glyph name: the program's own names, a gXX index, then the name's unicode.
unsigned SimpleFont::SelectByName(int code) const {
  const std::string& name = names_[code];
  if (name.empty()) return 0;
  if (unsigned gid = face_->GlyphByName(name.c_str())) return gid;
  unsigned index = 0;
  if (GlyphIndexFromName(name, &index) && index < face_->GlyphCount()) return index;
  std::u32string text = NameUnicode(name);
  // Only a name with a single code point is looked up. A name that maps to several code points is
  // skipped.
  if (text.size() == 1 && face_->SelectEncoding(FT_ENCODING_UNICODE)) {
    if (unsigned gid = face_->CharIndex(text[0])) return gid;
  }
  return 0;
}

// TrueType programs: symbolic fonts by code through (3,0) (also at the 0xF000, 0xF100 and
// 0xF200 offsets) then (1,0); non-symbolic fonts by glyph name through (3,1) and through
// (1,0) via Mac OS Roman, then the program's glyph names. When the preferred way finds
// nothing the other is tried.
unsigned SimpleFont::SelectTrueType(int code) const {
  auto by_code = [this, code]() -> unsigned {
    if (face_->SelectCmap(3, 0)) {
      for (uint32_t offset : {0u, 0xF000u, 0xF100u, 0xF200u}) {
        if (unsigned gid = face_->CharIndex(offset + code)) return gid;
      }
    }
    if (face_->SelectCmap(1, 0)) return face_->CharIndex(code);
    return 0;
  };
  auto by_name = [this, code]() -> unsigned {
    const std::string& name = names_[code];
    if (name.empty()) return 0;
    std::u32string text = NameUnicode(name);
    if (text.size() == 1 && face_->SelectCmap(3, 1)) {
      if (unsigned gid = face_->CharIndex(text[0])) return gid;
    }
    int mac = MacOsRomanCode(name);
    if (mac >= 0 && face_->SelectCmap(1, 0)) {
      if (unsigned gid = face_->CharIndex(mac)) return gid;
    }
    if (unsigned gid = face_->GlyphByName(name.c_str())) return gid;
    unsigned index = 0;
    if (GlyphIndexFromName(name, &index) && index < face_->GlyphCount()) return index;
    return 0;
  };
  // The preferred way goes first, then the other. After that comes the raw code through (3,1).
  // Last, a face with no charmaps at all takes the code itself as the glyph index, if it is within
  // the glyph count.
  unsigned gid = symbolic_ ? by_code() : by_name();
  if (gid == 0) gid = symbolic_ ? by_name() : by_code();
  if (gid == 0 && face_->SelectCmap(3, 1)) gid = face_->CharIndex(code);
  if (gid == 0 && face_->face()->num_charmaps == 0 &&
      static_cast<unsigned>(code) < face_->GlyphCount()) {
    gid = code;
  }
  return gid;
}

std::u32string SimpleFont::NameUnicode(const std::string& name) const {
  std::u32string text = GlyphNameToUnicode(name);
  if (text.empty() && dingbat_names_) text = DingbatNameToUnicode(name);
  return text;
}

// ToUnicode goes first. Then come the encoding's name and the face's own name of the selected
// glyph. Otherwise the code itself is returned: for example, code 0x41 named "A" gives U+0041.
std::u32string SimpleFont::Unicode(uint32_t code) const {
  std::u32string text;
  if (to_unicode_ && to_unicode_->Lookup(code, &text)) return text;
  if (code > 255) return std::u32string(1, static_cast<char32_t>(code));
  if (!names_[code].empty()) {
    text = NameUnicode(names_[code]);
    if (!text.empty()) return text;
  }
  if (face_) {
    if (unsigned gid = GlyphIndex(code)) {
      text = NameUnicode(face_->GlyphName(gid));
      if (!text.empty()) return text;
    }
  }
  return std::u32string(1, static_cast<char32_t>(code));
}

}  // namespace engine::font
