// Type 3 fonts.
#include "engine/font/type3_font.h"

#include <cmath>

#include "engine/font/encoding.h"
#include "engine/font/glyph_list.h"
#include "engine/font/object_values.h"

namespace engine::font {
namespace {

// Caps the bytes read from the ToUnicode stream.
constexpr size_t kMaxToUnicodeSize = 16u << 20;

}  // namespace

Type3Font::Type3Font(const QPDFObjectHandle& dict) {
  // Without a FontMatrix, glyph space is taken as 1/1000 text space, the usual Type 1 scale.
  matrix_ = MatrixValue(DictValue(dict, "/FontMatrix"), geom::Matrix(0.001f, 0, 0, 0.001f, 0, 0));
  char_procs_ = DictValue(dict, "/CharProcs");
  QPDFObjectHandle resources = DictValue(dict, "/Resources");
  if (resources.isInitialized() && resources.isDictionary()) resources_ = resources;

  QPDFObjectHandle encoding = DictValue(dict, "/Encoding");
  QPDFObjectHandle differences;
  // A dictionary fills names from its BaseEncoding, then applies its Differences. A bare name
  // gives only the base encoding, with no Differences.
  if (encoding.isInitialized() && encoding.isDictionary()) {
    BaseEncoding base = EncodingFromName(NameValue(DictValue(encoding, "/BaseEncoding")));
    for (int code = 0; code < 256; ++code) {
      if (const char* name = EncodingGlyphName(base, code)) names_[code] = name;
    }
    differences = DictValue(encoding, "/Differences");
  } else if (encoding.isInitialized() && encoding.isName()) {
    BaseEncoding base = EncodingFromName(NameValue(encoding));
    for (int code = 0; code < 256; ++code) {
      if (const char* name = EncodingGlyphName(base, code)) names_[code] = name;
    }
  }
  ApplyDifferences(differences, &names_);

  // Glyph space to text space is FontMatrix; the contract's glyph units are 1/1000 of that.
  float scale = 1000.0f * matrix_.a;
  QPDFObjectHandle widths = DictValue(dict, "/Widths");
  float first = NumberValue(DictValue(dict, "/FirstChar"), 0);
  if (widths.isInitialized() && widths.isArray() && first >= 0 && first < 256) {
    first_char_ = static_cast<int>(first);
    // Limits the widths so that first_char_ plus their count never passes 256.
    int n = std::min(widths.getArrayNItems(), 256 - first_char_);
    for (int i = 0; i < n; ++i) {
      float w = NumberValue(widths.getArrayItem(i)) * scale;
      // A non-finite width is stored as 0 rather than skipped, which keeps later widths aligned
      // with their codes.
      widths_.push_back(std::isfinite(w) ? w : 0);
    }
  }
  geom::Rect box = RectValue(DictValue(dict, "/FontBBox"));
  bbox_ = box.Transform(matrix_);
  // After the matrix maps the box into text space, it is scaled by 1000 into the same glyph units
  // as the widths.
  bbox_ = {bbox_.left * 1000, bbox_.bottom * 1000, bbox_.right * 1000, bbox_.top * 1000};
  // Any non-finite edge resets the whole box to empty.
  if (!std::isfinite(bbox_.left + bbox_.bottom + bbox_.right + bbox_.top)) bbox_ = {};

  std::string data = StreamData(DictValue(dict, "/ToUnicode"), kMaxToUnicodeSize);
  if (!data.empty()) to_unicode_ = ToUnicodeMap::Parse(data);
}

// Each code is one byte. At the end of the bytes the length is 0, so callers can tell that case
// from a real code 0.
uint32_t Type3Font::NextCode(std::string_view bytes, size_t* offset, int* length) const {
  if (*offset >= bytes.size()) {
    *length = 0;
    return 0;
  }
  *length = 1;
  return static_cast<uint8_t>(bytes[(*offset)++]);
}

// Codes below FirstChar or past the end of /Widths have width 0.
float Type3Font::Width(uint32_t code) const {
  if (code < static_cast<uint32_t>(first_char_)) return 0;
  size_t i = code - first_char_;
  return i < widths_.size() ? widths_[i] : 0;
}

const std::string& Type3Font::GlyphName(uint32_t code) const {
  static const std::string empty;
  return code < 256 ? names_[code] : empty;
}

QPDFObjectHandle Type3Font::CharProc(uint32_t code) const {
  const std::string& name = GlyphName(code);
  QPDFObjectHandle procs = char_procs_;
  // CharProcs keys are names, so the glyph name gets its slash back. A missing or non-stream entry
  // gives a null handle.
  if (name.empty() || !procs.isInitialized() || !procs.isDictionary()) return QPDFObjectHandle();
  QPDFObjectHandle proc = procs.getKey("/" + name);
  return proc.isStream() ? proc : QPDFObjectHandle();
}

// Tries ToUnicode first, then the glyph name through the glyph list, and last the code itself as a
// code point. An empty ToUnicode destination therefore yields empty text rather than a fallback.
std::u32string Type3Font::Unicode(uint32_t code) const {
  std::u32string text;
  if (to_unicode_ && to_unicode_->Lookup(code, &text)) return text;
  text = GlyphNameToUnicode(GlyphName(code));
  if (!text.empty()) return text;
  return std::u32string(1, static_cast<char32_t>(code));
}

}  // namespace engine::font
