// Explicit destinations (ISO 32000-2, 12.3.2.2): the target page, the zoom mode and its
// parameters, and the resolution of a Dest or D entry to a destination array.
#ifndef ENGINE_NAV_DESTINATION_H_
#define ENGINE_NAV_DESTINATION_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <vector>

#include "engine/doc/document.h"

namespace engine::nav {

// The zoom modes by the name in a destination's second element; the values are the ones the
// C interface reports.
enum class ZoomMode : unsigned long {
  kNone = 0,
  kXYZ = 1,
  kFit = 2,
  kFitH = 3,
  kFitV = 4,
  kFitR = 5,
  kFitB = 6,
  kFitBH = 7,
  kFitBV = 8,
};

// The destination array that `entry` names: an array is itself the destination, a name or a
// string is looked up among the document's named destinations. A null handle for anything
// else and for a name found nowhere.
QPDFObjectHandle ResolveDestination(doc::Document& document, QPDFObjectHandle entry);

// The target page of destination array `dest`: a number as an integer (not compared with the
// page count), a page dictionary as its index in the document; -1 for anything else.
int DestinationPageIndex(const doc::Document& document, QPDFObjectHandle dest);

// The zoom mode named by the second element; kNone when there is none or it matches no mode.
ZoomMode DestinationZoomMode(QPDFObjectHandle dest);

// The largest number of parameters `mode` has.
size_t MaxZoomParameters(ZoomMode mode);

// Every element from the third on, in order, as a float; an element that is not a number
// (such as null, which keeps the current value) gives 0.
std::vector<float> DestinationValues(QPDFObjectHandle dest);

// The parameters the zoom mode reports: the first values, no more than the mode has.
std::vector<float> ZoomParameters(QPDFObjectHandle dest);

}  // namespace engine::nav

#endif  // ENGINE_NAV_DESTINATION_H_
