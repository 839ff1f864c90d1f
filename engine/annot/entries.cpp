// Annotation dictionary entries read for built appearances.
#include "engine/annot/entries.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/page/object_geometry.h"

namespace engine::annot {
namespace {

// Longest dash array read from a border.
constexpr size_t kMaxDashLengths = 16;
// More annotations than this on one page are not read.
constexpr int kMaxAnnotations = 10000;

}  // namespace

// Rejects non-numbers, NaN, infinities and magnitudes above 1e7, which keeps the float conversion
// and later arithmetic bounded.
bool ReadNumber(QPDFObjectHandle object, float* value) {
  if (!object.isNumber()) return false;
  const double v = object.getNumericValue();
  if (!std::isfinite(v) || std::fabs(v) > 1e7) return false;
  *value = static_cast<float>(v);
  return true;
}

// False when the value is no array, has more than max_count items, or holds an unreadable item;
// numbers may then still hold the items read before the failure.
bool ReadNumberArray(QPDFObjectHandle array, size_t max_count, std::vector<float>* numbers) {
  numbers->clear();
  if (!array.isArray()) return false;
  const int count = array.getArrayNItems();
  if (count < 0 || static_cast<size_t>(count) > max_count) return false;
  numbers->reserve(count);
  for (int i = 0; i < count; ++i) {
    float v;
    if (!ReadNumber(array.getArrayItem(i), &v)) return false;
    numbers->push_back(v);
  }
  return true;
}

// Reads at most 10000 entries; indirect annotations listed twice are kept once, while direct
// dictionaries cannot be compared and are always kept.
std::vector<QPDFObjectHandle> PageAnnotations(QPDFObjectHandle page) {
  std::vector<QPDFObjectHandle> found;
  QPDFObjectHandle annots = page.getKey("/Annots");
  if (!annots.isArray()) return found;
  const int count = std::min(annots.getArrayNItems(), kMaxAnnotations);
  std::set<QPDFObjGen> seen;
  for (int i = 0; i < count; ++i) {
    QPDFObjectHandle annot = annots.getArrayItem(i);
    if (!annot.isDictionary()) continue;
    if (annot.isIndirect() && !seen.insert(annot.getObjGen()).second) continue;
    found.push_back(annot);
  }
  return found;
}

bool ReadAnnotationRect(QPDFObjectHandle annot, geom::Rect* rect) {
  return page::ReadRect(annot.getKey("/Rect"), rect);
}

int ReadAnnotationFlags(QPDFObjectHandle annot) {
  QPDFObjectHandle flags = annot.getKey("/F");
  // A missing or non-integer /F reads as no flags.
  return flags.isInteger() ? static_cast<int>(flags.getIntValue()) : 0;
}

QPDFObjectHandle NormalAppearance(QPDFObjectHandle annot) {
  QPDFObjectHandle state = annot.getKey("/AS");
  return NormalAppearance(annot, state.isName() ? state.getName() : std::string());
}

// A stream /N is used whatever the state; a dictionary /N needs a state, which keeps its leading
// slash as getName gives it ("/On").
QPDFObjectHandle NormalAppearance(QPDFObjectHandle annot, const std::string& state) {
  QPDFObjectHandle ap = annot.getKey("/AP");
  if (!ap.isDictionary()) return QPDFObjectHandle();
  QPDFObjectHandle normal = ap.getKey("/N");
  if (normal.isStream()) return normal;
  if (!normal.isDictionary() || state.empty()) return QPDFObjectHandle();
  QPDFObjectHandle chosen = normal.getKey(state);
  return chosen.isStream() ? chosen : QPDFObjectHandle();
}

bool ReadColor(QPDFObjectHandle array, AnnotationColor* color) {
  std::vector<float> v;
  // Arrays of 0, 1, 3 or 4 numbers are accepted and 2 is refused; an empty array gives a
  // transparent colour.
  if (!ReadNumberArray(array, 4, &v) || v.size() == 2) return false;
  color->components = static_cast<int>(v.size());
  for (size_t i = 0; i < v.size(); ++i) color->values[i] = std::clamp(v[i], 0.0f, 1.0f);
  return true;
}

AnnotationColor ReadColorOr(QPDFObjectHandle array, const AnnotationColor& fallback) {
  AnnotationColor color;
  return ReadColor(array, &color) ? color : fallback;
}

// One grey component of value 0 is black.
AnnotationColor BlackColor() {
  AnnotationColor color;
  color.components = 1;
  return color;
}

// RGB 1 1 0.
AnnotationColor YellowColor() {
  AnnotationColor color;
  color.components = 3;
  color.values[0] = 1;
  color.values[1] = 1;
  return color;
}

// BS wins over Border even without /W; a dashed BS with a missing or invalid /D uses a dash of 3.
// Border reads as [h v width dash].
AnnotationBorder ReadBorder(QPDFObjectHandle annot) {
  AnnotationBorder border;
  std::vector<float> dash;
  QPDFObjectHandle bs = annot.getKey("/BS");
  if (bs.isDictionary()) {
    float width;
    if (ReadNumber(bs.getKey("/W"), &width)) border.width = std::max(width, 0.0f);
    if (NameOf(bs.getKey("/S")) == "D") {
      if (!ReadNumberArray(bs.getKey("/D"), kMaxDashLengths, &dash)) dash = {3};
    }
  } else {
    std::vector<float> v;
    QPDFObjectHandle array = annot.getKey("/Border");
    if (array.isArray() && array.getArrayNItems() >= 3) {
      float width;
      if (ReadNumber(array.getArrayItem(2), &width)) border.width = std::max(width, 0.0f);
      if (array.getArrayNItems() >= 4) {
        ReadNumberArray(array.getArrayItem(3), kMaxDashLengths, &dash);
      }
    }
  }
  // A dash is used only if at least one length is positive and none is negative; [0 0] and [3 -1]
  // both give a solid line.
  const bool usable = std::any_of(dash.begin(), dash.end(), [](float d) { return d > 0; }) &&
                      std::none_of(dash.begin(), dash.end(), [](float d) { return d < 0; });
  if (usable) border.dash = dash;
  return border;
}

// A missing or invalid entry gives 1, and 1.5 is clamped to 1.
float ReadOpacity(QPDFObjectHandle annot, const std::string& key) {
  float opacity;
  if (!ReadNumber(annot.getKey(key), &opacity)) return 1;
  return std::clamp(opacity, 0.0f, 1.0f);
}

// Insets the rect by RD [left bottom right top]; rect 0 0 100 50 with RD [5 5 5 5] gives 5 5 95
// 45. Negative insets, or insets that leave an empty rect, leave the rect unchanged.
geom::Rect ApplyRectDifferences(QPDFObjectHandle annot, const geom::Rect& rect) {
  std::vector<float> d;
  if (!ReadNumberArray(annot.getKey("/RD"), 4, &d) || d.size() != 4) return rect;
  if (std::any_of(d.begin(), d.end(), [](float v) { return v < 0; })) return rect;
  const geom::Rect inner{rect.left + d[0], rect.bottom + d[1], rect.right - d[2], rect.top - d[3]};
  return inner.IsEmpty() ? rect : inner;
}

// "/Square" gives "Square"; anything that is not a name gives "".
std::string NameOf(QPDFObjectHandle object) {
  if (!object.isName()) return "";
  return object.getName().substr(1);
}

}  // namespace engine::annot
