// Fonts for built appearances.
#include "engine/annot/annotation_font.h"

#include "engine/annot/font_encoder.h"
#include "engine/font/encoding.h"
#include "engine/font/font_base.h"
#include "engine/font/glyph_list.h"
#include "engine/font/system_fonts.h"

namespace engine::annot {
namespace {

// Turns the enum back into the name written as /BaseFont, so the constructor writes whatever name
// StandardFontFromName picks as its full standard spelling and never as the caller's raw text.
const char* StandardFontName(font::StandardFont font) {
  switch (font) {
    case font::StandardFont::kCourier:
      return "Courier";
    case font::StandardFont::kCourierBold:
      return "Courier-Bold";
    case font::StandardFont::kCourierOblique:
      return "Courier-Oblique";
    case font::StandardFont::kCourierBoldOblique:
      return "Courier-BoldOblique";
    case font::StandardFont::kHelveticaBold:
      return "Helvetica-Bold";
    case font::StandardFont::kHelveticaOblique:
      return "Helvetica-Oblique";
    case font::StandardFont::kHelveticaBoldOblique:
      return "Helvetica-BoldOblique";
    case font::StandardFont::kTimesRoman:
      return "Times-Roman";
    case font::StandardFont::kTimesBold:
      return "Times-Bold";
    case font::StandardFont::kTimesItalic:
      return "Times-Italic";
    case font::StandardFont::kTimesBoldItalic:
      return "Times-BoldItalic";
    default:
      // Symbol and ZapfDingbats have no Latin text; everything else reads as Helvetica.
      return "Helvetica";
  }
}

// The short resource names form producers give the standard fonts.
std::string_view ExpandShortName(std::string_view name) {
  // The lookup is exact and case-sensitive, so "HeBO" (BoldOblique) and "HeBo" (Bold) stay
  // distinct.
  static constexpr struct {
    std::string_view short_name, base_font;
  } kNames[] = {
      {"Helv", "Helvetica"},         {"HeBo", "Helvetica-Bold"},
      {"HeOb", "Helvetica-Oblique"}, {"HeBO", "Helvetica-BoldOblique"},
      {"TiRo", "Times-Roman"},       {"TiBo", "Times-Bold"},
      {"TiIt", "Times-Italic"},      {"TiBI", "Times-BoldItalic"},
      {"Cour", "Courier"},           {"CoBo", "Courier-Bold"},
      {"CoOb", "Courier-Oblique"},   {"CoBO", "Courier-BoldOblique"},
  };
  for (const auto& entry : kNames) {
    if (entry.short_name == name) return entry.base_font;
  }
  // Names not in the table pass through unchanged, so a full name such as "Times-Bold" reaches
  // StandardFontFromName as given.
  return name;
}

// The WinAnsi code of a character beyond ASCII, or -1.
int StandardCode(char32_t c) {
  // A character goes to its glyph name and the name to its WinAnsi code, which matches the
  // /WinAnsiEncoding that Dictionary writes for standard fonts; Encode and CanEncode keep only
  // positive results.
  const char* name = font::UnicodeToGlyphName(c);
  return name ? font::EncodingCode(font::BaseEncoding::kWinAnsi, name) : -1;
}

}  // namespace

// base_font_ is set in the initializer list before the body calls Dictionary(), which builds the
// Type1 dictionary from it while dict_ is still uninitialized; encoder_ stays null, so Encode
// takes the WinAnsi path.
AnnotationFont::AnnotationFont(doc::Document& document, std::string_view base_font)
    : base_font_(StandardFontName(font::StandardFontFromName(ExpandShortName(base_font)))) {
  font_ = font::LoadFont(document, Dictionary());
}

// dict_ is set, so Dictionary() returns the document's own dictionary; the encoder is built from
// the loaded font, so font_ must be loaded first.
AnnotationFont AnnotationFont::FromDictionary(doc::Document& document, QPDFObjectHandle dict) {
  AnnotationFont font;
  font.dict_ = dict;
  font.font_ = font::LoadFont(document, dict);
  font.encoder_ = FontEncoder::For(document, dict, *font.font_);
  return font;
}

// There is no encoder here; ucs2_ alone makes Encode write two big-endian bytes per character and
// CanEncode accept only non-surrogate BMP characters.
AnnotationFont AnnotationFont::Ucs2(doc::Document& document, QPDFObjectHandle dict) {
  AnnotationFont font;
  font.dict_ = dict;
  font.font_ = font::LoadFont(document, dict);
  font.ucs2_ = true;
  return font;
}

// For a standard font each call builds a fresh direct dictionary; nothing is cached.
QPDFObjectHandle AnnotationFont::Dictionary() const {
  if (dict_.isInitialized()) return dict_;
  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type1"));
  dict.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + base_font_));
  dict.replaceKey("/Encoding", QPDFObjectHandle::newName("/WinAnsiEncoding"));
  return dict;
}

std::string AnnotationFont::Encode(std::u16string_view text) const {
  std::string encoded;
  encoded.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A surrogate pair is one character.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and both units are
      // consumed.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (ucs2_) {
      // Example: U+00E9 becomes the bytes 0x00 0xE9; a character above U+FFFF has no two-byte code
      // and is dropped.
      if (c <= 0xFFFF) {
        encoded += static_cast<char>(c >> 8);
        encoded += static_cast<char>(c & 0xFF);
      }
      continue;
    }
    // A code from the encoder may be several bytes long; characters it has no code for are
    // skipped.
    if (encoder_) {
      const std::string* code = encoder_->Find(c);
      // A no-break space is a space that does not break.
      if (!code && c == 0xA0) code = encoder_->Find(U' ');
      if (code) encoded += *code;
      continue;
    }
    // Printable ASCII is written as itself, which agrees with WinAnsi for 0x20 to 0x7E.
    if (c >= 0x20 && c < 0x7F) {
      encoded += static_cast<char>(c);
      continue;
    }
    if (c == 0xA0) {
      encoded += ' ';
      continue;
    }
    const int code = StandardCode(c);
    if (code > 0) encoded += static_cast<char>(code);
  }
  return encoded;
}

bool AnnotationFont::CanEncode(char32_t c) const {
  // Each branch mirrors the matching branch of Encode, so a character accepted here is not dropped
  // when encoded alone.
  if (ucs2_) return c <= 0xFFFF && (c < 0xD800 || c >= 0xE000);
  if (encoder_) return encoder_->Find(c) != nullptr;
  return (c >= 0x20 && c < 0x7F) || c == 0xA0 || StandardCode(c) > 0;
}

bool AnnotationFont::HasGlyph(char32_t c) const {
  if (!CanEncode(c) || !font_) return false;
  const auto* outline_font = dynamic_cast<const font::FontBase*>(font_.get());
  // Fonts that are not a FontBase are taken to draw every code they encode.
  if (!outline_font) return true;
  // The character is rebuilt as UTF-16 so that Encode joins it back; 0x1F600 becomes D83D DE00.
  std::u16string units;
  if (c > 0xFFFF) {
    units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    units += static_cast<char16_t>(c);
  }
  const std::string bytes = Encode(units);
  size_t offset = 0;
  int length = 0;
  // Only the first code of the bytes is checked, and glyph index 0 counts as no glyph.
  return outline_font->GlyphIndex(outline_font->NextCode(bytes, &offset, &length)) != 0;
}

float AnnotationFont::Width(std::string_view encoded, float size) const {
  if (!font_) return 0;
  float width = 0;
  size_t offset = 0;
  // The loop ends only because NextCode moves offset past each code it reads, so multi-byte codes
  // are measured once each.
  while (offset < encoded.size()) {
    int length = 0;
    width += font_->Width(font_->NextCode(encoded, &offset, &length));
  }
  // Widths are in thousandths of text space; a total of 500 at size 12 gives 6.
  return width * size / 1000;
}

float AnnotationFont::Ascent(float size) const {
  const float ascent = font_ ? font_->Ascent() : 0;
  // When the font gives no positive ascent, 718 is used; at size 10 that is 7.18.
  return (ascent > 0 ? ascent : 718) * size / 1000;
}

float AnnotationFont::Descent(float size) const {
  const float descent = font_ ? font_->Descent() : 0;
  // When the font gives no negative descent, -207 is used; at size 10 that is -2.07.
  return (descent < 0 ? descent : -207) * size / 1000;
}

std::string LiteralString(std::string_view bytes) {
  std::string literal = "(";
  for (char c : bytes) {
    // The backslash goes before the character itself, so "a(b" becomes "(a\(b)"; CR and LF are
    // written as escapes so that line-end handling cannot change the bytes.
    if (c == '(' || c == ')' || c == '\\') literal += '\\';
    if (c == '\r') {
      literal += "\\r";
      continue;
    }
    if (c == '\n') {
      literal += "\\n";
      continue;
    }
    literal += c;
  }
  literal += ')';
  return literal;
}

}  // namespace engine::annot
