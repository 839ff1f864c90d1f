// Substitute fonts for fonts a PDF does not embed: the system font folders indexed once per
// process with FreeType (family, style, weight, serif, fixed pitch, symbolic, CJK coverage),
// the standard 14 fonts and their usual aliases on the metric-compatible URW base35 fonts, then
// a match by the FontDescriptor's flags and weight, and a CJK fallback by CID ordering.
#ifndef ENGINE_FONT_SYSTEM_FONTS_H_
#define ENGINE_FONT_SYSTEM_FONTS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::font {

// FontDescriptor flag bits (ISO 32000-1, 9.8.2).
constexpr uint32_t kFlagFixedPitch = 1u << 0;
constexpr uint32_t kFlagSerif = 1u << 1;
constexpr uint32_t kFlagSymbolic = 1u << 2;
constexpr uint32_t kFlagScript = 1u << 3;
constexpr uint32_t kFlagNonsymbolic = 1u << 5;
constexpr uint32_t kFlagItalic = 1u << 6;
constexpr uint32_t kFlagForceBold = 1u << 18;

// The standard 14 fonts.
enum class StandardFont {
  kNone,
  kCourier,
  kCourierBold,
  kCourierOblique,
  kCourierBoldOblique,
  kHelvetica,
  kHelveticaBold,
  kHelveticaOblique,
  kHelveticaBoldOblique,
  kTimesRoman,
  kTimesBold,
  kTimesItalic,
  kTimesBoldItalic,
  kSymbol,
  kZapfDingbats,
};

// The standard font a /BaseFont names, directly or through a usual alias (Arial, ArialMT,
// Arial-BoldMT, TimesNewRoman, TimesNewRomanPS-BoldItalicMT, CourierNew, with ",Bold" and
// "-Italic" style suffixes and an optional subset prefix "ABCDEF+"); kNone otherwise.
StandardFont StandardFontFromName(std::string_view base_font);

// True when `base_font` names Arial, Times New Roman or Courier New in any style or alias that
// StandardFontFromName accepts, or Impact: the Windows core TrueType fonts, whose first 258
// glyphs follow the standard Macintosh glyph order.
bool IsWindowsCoreTrueType(std::string_view base_font);

// The base font name without a subset prefix "ABCDEF+".
std::string_view StripSubsetPrefix(std::string_view base_font);

struct SubstituteRequest {
  std::string base_font;  // /BaseFont as given
  uint32_t flags = 0;     // FontDescriptor /Flags
  int weight = 0;         // FontDescriptor /FontWeight, 0 when absent
  float italic_angle = 0;
  std::string ordering;  // CIDSystemInfo /Ordering of CID fonts ("Japan1", ...), else empty
};

struct SubstituteFace {
  std::string path;  // empty when the system has no usable font at all
  long index = 0;
  StandardFont standard = StandardFont::kNone;  // set when the request names a standard font
};

// The system font that best stands in for the request.
SubstituteFace FindSubstitute(const SubstituteRequest& request);

}  // namespace engine::font

#endif  // ENGINE_FONT_SYSTEM_FONTS_H_
