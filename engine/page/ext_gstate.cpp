// ExtGState entries.
#include "engine/page/ext_gstate.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/font/font.h"
#include "engine/geom/clamp_to_int.h"

namespace engine::page {
namespace {

using std::string_view_literals::operator""sv;

// Dash arrays longer than this are treated as solid lines.
constexpr int kMaxDashEntries = 1024;

// Returns false without touching `out` for non-numbers and NaN or infinite values; the clamp to
// ±1e30 keeps the float conversion finite, so a huge value such as 1e300 reads as 1e30.
bool ReadNumber(QPDFObjectHandle value, float* out) {
  if (!value.isNumber()) return false;
  const double v = value.getNumericValue();
  if (!std::isfinite(v)) return false;
  *out = static_cast<float>(std::clamp(v, -1e30, 1e30));
  return true;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// The table lists the blend mode names of an ExtGState. /Compatible is read as kNormal. Names are
// compared with their leading slash.
bool ReadBlendMode(QPDFObjectHandle value, BlendMode* mode) {
  static const std::pair<const char*, BlendMode> kModes[] = {
      {"/Normal", BlendMode::kNormal},         {"/Compatible", BlendMode::kNormal},
      {"/Multiply", BlendMode::kMultiply},     {"/Screen", BlendMode::kScreen},
      {"/Overlay", BlendMode::kOverlay},       {"/Darken", BlendMode::kDarken},
      {"/Lighten", BlendMode::kLighten},       {"/ColorDodge", BlendMode::kColorDodge},
      {"/ColorBurn", BlendMode::kColorBurn},   {"/HardLight", BlendMode::kHardLight},
      {"/SoftLight", BlendMode::kSoftLight},   {"/Difference", BlendMode::kDifference},
      {"/Exclusion", BlendMode::kExclusion},   {"/Hue", BlendMode::kHue},
      {"/Saturation", BlendMode::kSaturation}, {"/Color", BlendMode::kColor},
      {"/Luminosity", BlendMode::kLuminosity}};
  // For an array, only the first 64 items are tried, in order. Nested arrays are skipped, so the
  // recursion is one level deep. The first name the table knows wins, e.g. [/Foo /Multiply
  // /Screen] gives kMultiply.
  if (value.isArray()) {
    const int n = std::min(value.getArrayNItems(), 64);
    for (int i = 0; i < n; ++i) {
      QPDFObjectHandle item = value.getArrayItem(i);
      if (!item.isArray() && ReadBlendMode(item, mode)) return true;
    }
    return false;
  }
  if (!value.isName()) return false;
  const std::string name = value.getName();
  for (const auto& [key, m] : kModes) {
    if (name == key) {
      *mode = m;
      return true;
    }
  }
  return false;
}

// Returns false and leaves `line` untouched only when `array` is not an array or `phase` is
// neither null nor a finite number. Otherwise it always writes both fields.
bool ReadDash(QPDFObjectHandle array, QPDFObjectHandle phase, LineState* line) {
  if (!array.isArray()) return false;
  float phase_value = 0;
  if (!phase.isNull() && !ReadNumber(phase, &phase_value)) return false;
  std::vector<float> dash;
  bool any_positive = false;
  // More than kMaxDashEntries items counts as invalid, so the loop reads nothing and the line
  // becomes solid.
  bool valid = array.getArrayNItems() <= kMaxDashEntries;
  const int n = valid ? array.getArrayNItems() : 0;
  for (int i = 0; i < n && valid; ++i) {
    float v = 0;
    valid = ReadNumber(array.getArrayItem(i), &v) && v >= 0;
    any_positive |= v > 0;
    dash.push_back(v);
  }
  // Examples: [3 1] is kept as is. [0 0] has no positive entry and [3 -1] is invalid, so both
  // become solid. A solid line always gets phase 0.
  if (!valid || !any_positive) dash.clear();
  line->dash = std::move(dash);
  line->dash_phase = line->dash.empty() ? 0 : phase_value;
  return true;
}

// `name` has no leading slash; callers strip it first.
int RenderingIntent(const std::string& name) {
  if (name == "Perceptual") return 0;
  if (name == "Saturation") return 2;
  if (name == "AbsoluteColorimetric") return 3;
  return 1;
}

// Entries are applied in the dictionary's iteration order. Each entry only changes its own fields,
// except OP/op and TR/TR2, which are ordered explicitly below.
void ApplyExtGState(doc::Document& document, QPDFObjectHandle dict, GraphicsState* state) {
  if (!dict.isDictionary()) return;
  // One pass over the entries: a dictionary is applied many times on some pages.
  bool has_fill_overprint = false;
  bool has_tr2 = false;
  float v = 0;
  for (auto item : dict.ditems()) {
    // Compared as views: a length check before any byte, for the many keys per dictionary.
    const std::string_view key = item.first;
    QPDFObjectHandle value = item.second;
    if (key == "/LW"sv) {
      // A negative width is taken by magnitude, e.g. -2 becomes 2.
      if (ReadNumber(value, &v)) state->line.width = std::fabs(v);
    } else if (key == "/LC"sv) {
      // Values are clamped into 0..2, so 5 becomes cap 2.
      if (ReadNumber(value, &v)) state->line.cap = geom::ClampToInt(v, 0, 2);
    } else if (key == "/LJ"sv) {
      if (ReadNumber(value, &v)) state->line.join = geom::ClampToInt(v, 0, 2);
    } else if (key == "/ML"sv) {
      // Miter limits below 1 are ignored and leave the previous limit.
      if (ReadNumber(value, &v) && v >= 1) state->line.miter_limit = v;
    } else if (key == "/D"sv) {
      // The value must be a two-item [array phase] pair. A malformed pair changes nothing.
      if (value.isArray() && value.getArrayNItems() == 2) {
        ReadDash(value.getArrayItem(0), value.getArrayItem(1), &state->line);
      }
    } else if (key == "/RI"sv) {
      // substr(1) drops the slash, so /Perceptual reaches RenderingIntent as "Perceptual" and
      // gives 0.
      if (value.isName()) state->rendering_intent = RenderingIntent(value.getName().substr(1));
    } else if (key == "/OP"sv) {
      if (value.isBool()) {
        // If the dictionary has an /op key of any kind, OP never sets the fill overprint. This
        // holds whether /op comes before or after OP in the iteration.
        state->overprint_stroke = value.getBoolValue();
        // op defaults to OP when only OP is given.
        if (!has_fill_overprint && !dict.hasKey("/op"))
          state->overprint_fill = state->overprint_stroke;
      }
    } else if (key == "/op"sv) {
      if (value.isBool()) {
        state->overprint_fill = value.getBoolValue();
        has_fill_overprint = true;
      }
    } else if (key == "/OPM"sv) {
      // Any nonzero mode, such as 2, is stored as 1.
      if (ReadNumber(value, &v)) state->overprint_mode = v != 0 ? 1 : 0;
    } else if (key == "/FL"sv) {
      if (ReadNumber(value, &v) && v >= 0) state->flatness = v;
    } else if (key == "/SA"sv) {
      if (value.isBool()) state->stroke_adjust = value.getBoolValue();
    } else if (key == "/BM"sv) {
      BlendMode blend;
      if (ReadBlendMode(value, &blend)) state->blend = blend;
    } else if (key == "/SMask"sv) {
      if (value.isName() && value.getName() == "/None") {
        state->soft_mask.reset();
      } else if (value.isDictionary()) {
        // The mask keeps the CTM in force when gs runs, so a later cm does not move it.
        state->soft_mask = std::make_shared<const SoftMask>(SoftMask{value, state->ctm});
      }
    } else if (key == "/CA"sv) {
      if (ReadNumber(value, &v)) state->stroke_alpha = Clamp01(v);
    } else if (key == "/ca"sv) {
      if (ReadNumber(value, &v)) state->fill_alpha = Clamp01(v);
    } else if (key == "/AIS"sv) {
      if (value.isBool()) state->alpha_is_shape = value.getBoolValue();
    } else if (key == "/TK"sv) {
      if (value.isBool()) state->text_knockout = value.getBoolValue();
    } else if (key == "/Font"sv) {
      if (value.isArray() && value.getArrayNItems() == 2 && value.getArrayItem(0).isDictionary() &&
          ReadNumber(value.getArrayItem(1), &v)) {
        // The font dictionary is kept alongside the loaded font. The size may be any finite
        // number, negative included.
        state->text.font_dict = value.getArrayItem(0);
        state->text.font = font::LoadFont(document, state->text.font_dict);
        state->text.font_size = v;
      }
    } else if (key == "/HT"sv) {
      if (value.isName() && value.getName() == "/Default") {
        // An empty handle marks the default halftone. Other value types leave the halftone as it
        // was.
        state->halftone = QPDFObjectHandle();
      } else if (value.isDictionary() || value.isStream()) {
        state->halftone = value;
      }
    } else if (key == "/TR"sv || key == "/TR2"sv) {
      // TR2 takes precedence over TR; Identity, Default and malformed values all mean no
      // transfer.
      if (key == "/TR"sv && (has_tr2 || dict.hasKey("/TR2"))) continue;
      // has_tr2 covers a TR that comes after TR2; the hasKey check above covers a TR that comes
      // before it.
      has_tr2 |= key == "/TR2"sv;
      state->transfer = color::MakeTransferTable(value);
    }
  }
}

}  // namespace engine::page
