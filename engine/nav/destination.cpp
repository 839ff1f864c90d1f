// Destination arrays: page index, zoom mode, parameters; named destination resolution.
#include "engine/nav/destination.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "engine/nav/float_value.h"
#include "engine/nav/named_destinations.h"

namespace engine::nav {

namespace {

struct ModeName {
  const char* name;
  ZoomMode mode;
  size_t parameters;
};

// The parameter counts are the most each mode takes: XYZ its left, top and zoom, FitR the four
// sides of its rectangle, FitH, FitV, FitBH and FitBV one coordinate.
constexpr ModeName kModes[] = {
    {"/XYZ", ZoomMode::kXYZ, 3},     {"/Fit", ZoomMode::kFit, 0},     {"/FitH", ZoomMode::kFitH, 1},
    {"/FitV", ZoomMode::kFitV, 1},   {"/FitR", ZoomMode::kFitR, 4},   {"/FitB", ZoomMode::kFitB, 0},
    {"/FitBH", ZoomMode::kFitBH, 1}, {"/FitBV", ZoomMode::kFitBV, 1},
};

// Up to `limit` elements from the third on, as floats.
std::vector<float> Values(QPDFObjectHandle dest, size_t limit) {
  std::vector<float> values;
  if (!dest.isArray()) return values;
  const size_t size = static_cast<size_t>(dest.getArrayNItems());
  // Elements 0 and 1 are the page and the mode name, so the values start at index 2; an element
  // FloatValue gives no value for becomes 0.
  for (size_t i = 2; i < size && values.size() < limit; ++i) {
    values.push_back(FloatValue(dest.getArrayItem(static_cast<int>(i))).value_or(0.0f));
  }
  return values;
}

}  // namespace

QPDFObjectHandle ResolveDestination(doc::Document& document, QPDFObjectHandle entry) {
  if (entry.isArray()) return entry;
  std::string name;
  if (entry.isName()) {
    // substr(1) drops the slash getName keeps, so the name /Chap1 and the string "Chap1" look up
    // the same key "Chap1".
    name = entry.getName().substr(1);
  } else if (entry.isString()) {
    name = entry.getStringValue();
  } else {
    return QPDFObjectHandle();
  }
  return document.cache<NamedDestinations>().Find(document, name);
}

int DestinationPageIndex(const doc::Document& document, QPDFObjectHandle dest) {
  if (!dest.isArray() || dest.getArrayNItems() == 0) return -1;
  QPDFObjectHandle page = dest.getArrayItem(0);
  double number = 0;
  if (page.getValueAsNumber(number)) {
    // Clamping before the cast keeps the conversion in range: 1e12 becomes INT_MAX, and 2.7
    // truncates to 2.
    return static_cast<int>(std::clamp(number, double{INT_MIN}, double{INT_MAX}));
  }
  // A page dictionary is found by its object and generation number; an indirect object that is not
  // a page gets whatever PageIndex gives.
  if (page.isDictionary()) return document.PageIndex(page.getObjGen());
  return -1;
}

ZoomMode DestinationZoomMode(QPDFObjectHandle dest) {
  if (!dest.isArray() || dest.getArrayNItems() < 2) return ZoomMode::kNone;
  QPDFObjectHandle name = dest.getArrayItem(1);
  if (!name.isName()) return ZoomMode::kNone;
  const std::string text = name.getName();
  for (const ModeName& mode : kModes) {
    if (text == mode.name) return mode.mode;
  }
  return ZoomMode::kNone;
}

size_t MaxZoomParameters(ZoomMode mode) {
  for (const ModeName& entry : kModes) {
    if (entry.mode == mode) return entry.parameters;
  }
  // kNone has no table entry and so takes no parameters.
  return 0;
}

// SIZE_MAX places no cap, so every element from the third on is returned.
std::vector<float> DestinationValues(QPDFObjectHandle dest) { return Values(dest, SIZE_MAX); }

std::vector<float> ZoomParameters(QPDFObjectHandle dest) {
  // For [p /FitH 100 200], FitH allows one value and the result is {100}; an unknown mode gives
  // kNone and an empty vector.
  return Values(dest, MaxZoomParameters(DestinationZoomMode(dest)));
}

}  // namespace engine::nav
