// Field text in the DA font with fallbacks for the characters it lacks.
#include "engine/annot/field_fonts.h"

#include <cstdio>
#include <string>

#include "engine/font/glyph_list.h"

namespace engine::annot {
namespace {

// Most distinct characters looked for in fallbacks; one simple font holds up to 255.
constexpr size_t kMaxMissing = 4096;
// Codes start at 1 in the Differences array, so 255 characters fill codes 1 to 255. Missing
// characters past this count are left for the CJK fallbacks, or dropped when none covers them.
constexpr size_t kMaxSimpleFallback = 255;

// Calls `visit` with each code point of `text` (surrogate pairs joined) and the number of
// UTF-16 units it takes.
template <typename Visit>
void ForEachCodePoint(std::u16string_view text, Visit&& visit) {
  // Walks UTF-16 units. A lone or misordered surrogate is visited as its own code point, one unit
  // long.
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    size_t units = 1;
    // Only a high surrogate followed directly by a low surrogate is joined into one code point.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] < 0xE000) {
      // For example D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      units = 2;
    }
    visit(c, text.substr(i, units));
    // Together with the loop's ++i, this skips the low surrogate that was just consumed.
    i += units - 1;
  }
}

// Names the glyph from the glyph list when it has one. Otherwise uses "uniXXXX" in the BMP and
// "uXXXXX" above it; for example 0x1F600 becomes "u1F600".
std::string GlyphNameOf(char32_t c) {
  if (const char* name = font::UnicodeToGlyphName(c)) return name;
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), c <= 0xFFFF ? "uni%04X" : "u%05X",
                static_cast<unsigned>(c));
  return buffer;
}

// A simple font drawing `chars` by glyph name at codes 1 and up, on the system's sans-serif.
QPDFObjectHandle SimpleFallback(const std::vector<char32_t>& chars) {
  // The first character gets code 1, the next code 2, and so on. Codes therefore follow the order
  // of `chars`, and its size must stay within 255.
  std::string differences = "[1";
  for (char32_t c : chars) differences += " /" + GlyphNameOf(c);
  differences += "]";
  return QPDFObjectHandle::parse(
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
      "/Differences " +
      differences + " >> >>");
}

// The CJK character collections of the fallbacks: Chinese (also for ideographs), Japanese
// for kana, Korean for Hangul.
enum class Collection { kChinese, kJapanese, kKorean };
// Sizes the per-collection lists and must equal the number of Collection values. The tables in
// CjkFallback are indexed in the same enum order.
constexpr int kCollectionCount = 3;

Collection CollectionOf(char32_t c) {
  // Hangul Jamo, Hangul Compatibility Jamo and Hangul Syllables.
  if ((c >= 0x1100 && c < 0x1200) || (c >= 0x3130 && c < 0x3190) || (c >= 0xAC00 && c < 0xD7B0)) {
    return Collection::kKorean;
  }
  // Hiragana and Katakana. Anything else reaching here, ideographs included, goes to the Chinese
  // collection.
  if (c >= 0x3040 && c < 0x3100) return Collection::kJapanese;
  return Collection::kChinese;
}

// A composite font over the UCS-2 CMap of `collection`.
QPDFObjectHandle CjkFallback(Collection collection) {
  static constexpr const char* kCMaps[] = {"UniGB-UCS2-H", "UniJIS-UCS2-H", "UniKS-UCS2-H"};
  static constexpr const char* kOrderings[] = {"GB1", "Japan1", "Korea1"};
  const char* cmap = kCMaps[static_cast<int>(collection)];
  const char* ordering = kOrderings[static_cast<int>(collection)];
  return QPDFObjectHandle::parse(
      std::string("<< /Type /Font /Subtype /Type0 /BaseFont /FieldFallback /Encoding /") + cmap +
      " /DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /FieldFallback "
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (" +
      ordering +
      ") /Supplement 0 >> /FontDescriptor << /Type /FontDescriptor /FontName /FieldFallback "
      "/Flags 4 /FontBBox [0 -120 1000 880] /ItalicAngle 0 /Ascent 880 /Descent -120 "
      "/CapHeight 700 /StemV 80 >> >>] >>");
}

}  // namespace

FieldFonts::FieldFonts(doc::Document& document, AnnotationFont primary, std::u16string_view text,
                       QPDFObjectHandle fonts) {
  // The primary is always index 0 and /F0. Its covered_ slot stays empty because FontFor asks the
  // primary's CanEncode instead.
  fonts.replaceKey("/F0", primary.Dictionary());
  fonts_.push_back(std::move(primary));
  names_.push_back("/F0");
  covered_.emplace_back();
  std::vector<char32_t> missing;
  std::set<char32_t> seen;
  ForEachCodePoint(text, [&](char32_t c, std::u16string_view) {
    // Skips control characters and what the primary can encode. It also stops collecting once
    // kMaxMissing characters are listed, so later characters get no fallback.
    if (c < 0x20 || missing.size() >= kMaxMissing || fonts_[0].CanEncode(c)) return;
    // `seen` drops duplicates while `missing` keeps the order of first appearance.
    if (seen.insert(c).second) missing.push_back(c);
  });
  // With no missing characters, only /F0 is registered.
  if (missing.empty()) return;
  std::vector<char32_t> simple(missing.begin(),
                               missing.begin() + std::min(missing.size(), kMaxSimpleFallback));
  // /F1 is never used. AddFallback registers the font only if it has a glyph for at least one of
  // these characters.
  AddFallback(AnnotationFont::FromDictionary(document, SimpleFallback(simple)), simple, "/F2",
              fonts);
  std::vector<char32_t> rest[kCollectionCount];
  for (char32_t c : missing) {
    // FontFor already sees the simple fallback here. Only characters it lacks, plus those past the
    // first 255, go to a CJK font.
    if (FontFor(c) < 0) rest[static_cast<int>(CollectionOf(c))].push_back(c);
  }
  for (int i = 0; i < kCollectionCount; ++i) {
    if (rest[i].empty()) continue;
    // /F3, /F4 and /F5 are Chinese, Japanese and Korean, in the order of Collection.
    AddFallback(AnnotationFont::Ucs2(document, CjkFallback(static_cast<Collection>(i))), rest[i],
                "/F" + std::to_string(3 + i), fonts);
  }
}

void FieldFonts::AddFallback(AnnotationFont font, const std::vector<char32_t>& wanted,
                             const std::string& name, QPDFObjectHandle fonts) {
  // Keeps only the wanted characters the font really has, so FontFor never routes a character to a
  // font without its glyph.
  std::set<char32_t> covered;
  for (char32_t c : wanted) {
    if (font.HasGlyph(c)) covered.insert(c);
  }
  // A font covering nothing is not added, which keeps fonts_, names_ and covered_ parallel. Run
  // indices may therefore skip names: index 1 can be /F3.
  if (covered.empty()) return;
  fonts.replaceKey(name, font.Dictionary());
  fonts_.push_back(std::move(font));
  names_.push_back(name);
  covered_.push_back(std::move(covered));
}

int FieldFonts::FontFor(char32_t c) const {
  // Fonts are searched in the order they were added, so the primary wins over any fallback.
  // Characters not in the constructor's text find no fallback and yield -1.
  if (fonts_[0].CanEncode(c)) return 0;
  for (size_t i = 1; i < fonts_.size(); ++i) {
    if (covered_[i].count(c)) return static_cast<int>(i);
  }
  return -1;
}

FieldFonts::Runs FieldFonts::Encode(std::u16string_view text) const {
  Runs runs;
  ForEachCodePoint(text, [&](char32_t c, std::u16string_view units) {
    const int font = FontFor(c);
    if (font < 0) return;
    // A new run starts whenever the font changes. If the primary lacks only "ж", then "abжc" gives
    // runs for font 0, the fallback, then 0 again.
    if (runs.empty() || runs.back().font != font) runs.push_back({font, std::string()});
    // The font encodes the code point's own UTF-16 units, one or two of them.
    runs.back().bytes += fonts_[font].Encode(units);
  });
  return runs;
}

float FieldFonts::Width(const Runs& runs, float size) const {
  float width = 0;
  for (const Run& run : runs) width += fonts_[run.font].Width(run.bytes, size);
  return width;
}

std::vector<float> FieldFonts::Advances(const std::u16string& text, float size) const {
  std::vector<float> advances(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Each unit is encoded and measured alone, so both halves of a surrogate pair are measured
    // separately rather than as one character.
    advances[i] = Width(Encode(std::u16string_view(text).substr(i, 1)), size);
  }
  return advances;
}

void FieldFonts::Show(ContentWriter& writer, const Runs& runs, float size) const {
  for (const Run& run : runs) {
    // Each run selects its font again with Tf, and Tj advances the text position, so consecutive
    // runs continue on the same line.
    writer.Op(names_[run.font]).Number(size).Op("Tf");
    writer.Op(LiteralString(run.bytes) + " Tj");
  }
}

}  // namespace engine::annot
