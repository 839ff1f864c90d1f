// ExtGState entries.
#include "engine/page/ext_gstate.h"

#include <algorithm>
#include <cmath>

#include "engine/font/font.h"

namespace engine::page {
namespace {

// Dash arrays longer than this are treated as solid lines.
constexpr int kMaxDashEntries = 1024;

bool ReadNumber(QPDFObjectHandle value, float* out) {
  if (!value.isNumber()) return false;
  const double v = value.getNumericValue();
  if (!std::isfinite(v)) return false;
  *out = static_cast<float>(std::clamp(v, -1e30, 1e30));
  return true;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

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

bool ReadDash(QPDFObjectHandle array, QPDFObjectHandle phase, LineState* line) {
  if (!array.isArray()) return false;
  float phase_value = 0;
  if (!phase.isNull() && !ReadNumber(phase, &phase_value)) return false;
  std::vector<float> dash;
  bool any_positive = false;
  bool valid = array.getArrayNItems() <= kMaxDashEntries;
  const int n = valid ? array.getArrayNItems() : 0;
  for (int i = 0; i < n && valid; ++i) {
    float v = 0;
    valid = ReadNumber(array.getArrayItem(i), &v) && v >= 0;
    any_positive |= v > 0;
    dash.push_back(v);
  }
  if (!valid || !any_positive) dash.clear();
  line->dash = std::move(dash);
  line->dash_phase = line->dash.empty() ? 0 : phase_value;
  return true;
}

int RenderingIntent(const std::string& name) {
  if (name == "Perceptual") return 0;
  if (name == "Saturation") return 2;
  if (name == "AbsoluteColorimetric") return 3;
  return 1;
}

void ApplyExtGState(doc::Document& document, QPDFObjectHandle dict, GraphicsState* state) {
  if (!dict.isDictionary()) return;
  float v = 0;
  if (ReadNumber(dict.getKey("/LW"), &v)) state->line.width = std::fabs(v);
  if (ReadNumber(dict.getKey("/LC"), &v)) state->line.cap = std::clamp(static_cast<int>(v), 0, 2);
  if (ReadNumber(dict.getKey("/LJ"), &v)) state->line.join = std::clamp(static_cast<int>(v), 0, 2);
  if (ReadNumber(dict.getKey("/ML"), &v) && v >= 1) state->line.miter_limit = v;
  QPDFObjectHandle dash = dict.getKey("/D");
  if (dash.isArray() && dash.getArrayNItems() == 2) {
    ReadDash(dash.getArrayItem(0), dash.getArrayItem(1), &state->line);
  }
  QPDFObjectHandle intent = dict.getKey("/RI");
  if (intent.isName()) state->rendering_intent = RenderingIntent(intent.getName().substr(1));
  QPDFObjectHandle op = dict.getKey("/OP");
  if (op.isBool()) {
    state->overprint_stroke = op.getBoolValue();
    // op defaults to OP when only OP is given.
    if (!dict.hasKey("/op")) state->overprint_fill = state->overprint_stroke;
  }
  QPDFObjectHandle op_fill = dict.getKey("/op");
  if (op_fill.isBool()) state->overprint_fill = op_fill.getBoolValue();
  if (ReadNumber(dict.getKey("/OPM"), &v)) state->overprint_mode = v != 0 ? 1 : 0;
  if (ReadNumber(dict.getKey("/FL"), &v) && v >= 0) state->flatness = v;
  QPDFObjectHandle sa = dict.getKey("/SA");
  if (sa.isBool()) state->stroke_adjust = sa.getBoolValue();
  BlendMode blend;
  if (ReadBlendMode(dict.getKey("/BM"), &blend)) state->blend = blend;
  QPDFObjectHandle smask = dict.getKey("/SMask");
  if (smask.isName() && smask.getName() == "/None") {
    state->soft_mask.reset();
  } else if (smask.isDictionary()) {
    state->soft_mask = std::make_shared<const SoftMask>(SoftMask{smask, state->ctm});
  }
  if (ReadNumber(dict.getKey("/CA"), &v)) state->stroke_alpha = Clamp01(v);
  if (ReadNumber(dict.getKey("/ca"), &v)) state->fill_alpha = Clamp01(v);
  QPDFObjectHandle ais = dict.getKey("/AIS");
  if (ais.isBool()) state->alpha_is_shape = ais.getBoolValue();
  QPDFObjectHandle tk = dict.getKey("/TK");
  if (tk.isBool()) state->text_knockout = tk.getBoolValue();
  QPDFObjectHandle font = dict.getKey("/Font");
  if (font.isArray() && font.getArrayNItems() == 2 && font.getArrayItem(0).isDictionary() &&
      ReadNumber(font.getArrayItem(1), &v)) {
    state->text.font_dict = font.getArrayItem(0);
    state->text.font = font::LoadFont(document, state->text.font_dict);
    state->text.font_size = v;
  }
  QPDFObjectHandle halftone = dict.getKey("/HT");
  if (halftone.isName() && halftone.getName() == "/Default") {
    state->halftone = QPDFObjectHandle();
  } else if (halftone.isDictionary() || halftone.isStream()) {
    state->halftone = halftone;
  }
  // TR2 takes precedence over TR; Identity and Default both mean no transfer.
  QPDFObjectHandle transfer = dict.hasKey("/TR2") ? dict.getKey("/TR2") : dict.getKey("/TR");
  if (transfer.isName()) {
    state->transfer = QPDFObjectHandle();
  } else if (transfer.isDictionary() || transfer.isStream() || transfer.isArray()) {
    state->transfer = transfer;
  }
}

}  // namespace engine::page
