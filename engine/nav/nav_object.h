// The objects that the C interface hands out as navigation handles: each names one object of
// its document and is kept by that document until it closes, so its address is a stable
// handle.
#ifndef ENGINE_NAV_NAV_OBJECT_H_
#define ENGINE_NAV_NAV_OBJECT_H_

#include <qpdf/QPDFObjectHandle.hh>

#include "engine/doc/document.h"
#include "engine/geom/rect.h"

namespace engine::nav {

struct NavObject {
  doc::Document* document;
  QPDFObjectHandle object;
};

// An outline item dictionary.
struct Bookmark : NavObject {};
// An action dictionary.
struct Action : NavObject {};
// A destination array.
struct Destination : NavObject {};
// A link annotation dictionary with its Rect, edges in order.
struct Link : NavObject {
  geom::Rect rect;
};

}  // namespace engine::nav

#endif  // ENGINE_NAV_NAV_OBJECT_H_
