// C interface: bookmarks, actions, destinations and links.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/doc/document.h"
#include "engine/fpdf/handles.h"
#include "engine/fpdf/string_buffer.h"
#include "engine/nav/action.h"
#include "engine/nav/destination.h"
#include "engine/nav/float_value.h"
#include "engine/nav/link_list.h"
#include "engine/nav/navigation.h"
#include "engine/nav/outline.h"
#include "engine/page/page.h"
#include "fpdf_engine.h"

namespace nav = engine::nav;
using engine::fpdf::Barrier;
using engine::fpdf::CopyToBuffer;
using engine::fpdf::ToAction;
using engine::fpdf::ToBookmark;
using engine::fpdf::ToDestination;
using engine::fpdf::ToDocument;
using engine::fpdf::ToHandle;
using engine::fpdf::ToLink;
using engine::fpdf::ToPage;

extern "C" {

FPDF_BOOKMARK FPDFBookmark_GetFirstChild(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark) {
  return Barrier<FPDF_BOOKMARK>(nullptr, [&]() -> FPDF_BOOKMARK {
    // Only the document is checked: a null bookmark is passed on to FirstChild as it stands.
    if (!document) return nullptr;
    return ToHandle(nav::FirstChild(*ToDocument(document), ToBookmark(bookmark)));
  });
}

FPDF_BOOKMARK FPDFBookmark_GetNextSibling(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark) {
  return Barrier<FPDF_BOOKMARK>(nullptr, [&]() -> FPDF_BOOKMARK {
    if (!document || !bookmark) return nullptr;
    // The sibling comes from the bookmark alone; the document is only checked for null.
    return ToHandle(nav::NextSibling(*ToBookmark(bookmark)));
  });
}

FPDF_ACTION FPDFBookmark_GetAction(FPDF_BOOKMARK bookmark) {
  return Barrier<FPDF_ACTION>(nullptr, [&]() -> FPDF_ACTION {
    if (!bookmark) return nullptr;
    // No document is needed, since the action comes from the bookmark's own record.
    return ToHandle(nav::OwnAction(*ToBookmark(bookmark)));
  });
}

FPDF_DEST FPDFBookmark_GetDest(FPDF_DOCUMENT document, FPDF_BOOKMARK bookmark) {
  return Barrier<FPDF_DEST>(nullptr, [&]() -> FPDF_DEST {
    if (!document || !bookmark) return nullptr;
    // `document` is only checked for null; the destination is read from the bookmark's record.
    return ToHandle(nav::OwnDestination(*ToBookmark(bookmark)));
  });
}

unsigned long FPDFBookmark_GetTitle(FPDF_BOOKMARK bookmark, void* buffer, unsigned long length) {
  return Barrier(0ul, [&]() -> unsigned long {
    if (!bookmark) return 0;
    // The title becomes UTF-16LE with a terminator before it is copied, so the byte count includes
    // the two terminator bytes.
    const std::u16string title = nav::OutlineTitle(ToBookmark(bookmark)->object);
    return CopyToBuffer(engine::fpdf::Utf16LeWithTerminator(title), buffer, length);
  });
}

FPDF_DEST FPDFAction_GetDest(FPDF_DOCUMENT document, FPDF_ACTION action) {
  return Barrier<FPDF_DEST>(nullptr, [&]() -> FPDF_DEST {
    if (!document || !action) return nullptr;
    return ToHandle(nav::ActionDestination(*ToAction(action)));
  });
}

unsigned long FPDFAction_GetFilePath(FPDF_ACTION action, void* buffer, unsigned long length) {
  return Barrier(0ul, [&]() -> unsigned long {
    if (!action) return 0;
    const std::optional<std::string> path = nav::ActionFilePath(ToAction(action)->object);
    // An action with no file path gives 0. A path is copied as its bytes plus a terminator, with
    // no UTF-16 conversion.
    return path ? CopyToBuffer(engine::fpdf::WithTerminator(*path), buffer, length) : 0;
  });
}

unsigned long FPDFAction_GetURIPath(FPDF_DOCUMENT document, FPDF_ACTION action, void* buffer,
                                    unsigned long length) {
  return Barrier(0ul, [&]() -> unsigned long {
    if (!document || !action) return 0;
    const nav::Action& record = *ToAction(action);
    // The URI is resolved against the document stored in the action's record, not the `document`
    // argument, which is only checked for null.
    const std::optional<std::string> uri = nav::ActionUri(*record.document, record.object);
    return uri ? CopyToBuffer(engine::fpdf::WithTerminator(*uri), buffer, length) : 0;
  });
}

unsigned long FPDFAction_GetType(FPDF_ACTION action) {
  return Barrier(0ul, [&]() -> unsigned long {
    if (!action) return 0;
    // The action's kind is found first, then mapped to the numeric type code of the C interface.
    return nav::ActionTypeCode(nav::ActionKindOf(ToAction(action)->object));
  });
}

int FPDFDest_GetDestPageIndex(FPDF_DOCUMENT document, FPDF_DEST dest) {
  return Barrier(-1, [&] {
    // -1 is the failure value here, not 0, because 0 is a valid page index.
    if (!document || !dest) return -1;
    const nav::Destination& record = *ToDestination(dest);
    // The page index is resolved against the destination's own document, not the `document`
    // argument.
    return nav::DestinationPageIndex(*record.document, record.object);
  });
}

unsigned long FPDFDest_GetView(FPDF_DEST dest, unsigned long* count, float* params) {
  // The count is zeroed before anything else, so it reads 0 for a null destination or when the
  // body does not reach the assignment below.
  if (count) *count = 0;
  return Barrier(0ul, [&]() -> unsigned long {
    if (!dest) return 0;
    const nav::Destination& record = *ToDestination(dest);
    const nav::ZoomMode mode = nav::DestinationZoomMode(record.object);
    const std::vector<float> values = nav::ZoomParameters(record.object);
    // Parameters are copied in the order ZoomParameters returns them, and count is set to how many
    // there are. The return value is the zoom mode, not the count.
    if (params) std::copy(values.begin(), values.end(), params);
    if (count) *count = values.size();
    return static_cast<unsigned long>(mode);
  });
}

FPDF_LINK FPDFLink_GetLinkAtPoint(FPDF_PAGE page, double x, double y) {
  return Barrier<FPDF_LINK>(nullptr, [&]() -> FPDF_LINK {
    engine::page::Page* p = ToPage(page);
    if (!p) return nullptr;
    // Both coordinates pass through ClampToFloat before the hit test on the page's dictionary.
    return ToHandle(
        nav::LinkAtPoint(p->document(), p->dict(), nav::ClampToFloat(x), nav::ClampToFloat(y)));
  });
}

FPDF_ACTION FPDFLink_GetAction(FPDF_LINK link) {
  return Barrier<FPDF_ACTION>(nullptr, [&]() -> FPDF_ACTION {
    if (!link) return nullptr;
    // The action comes from the link's record alone, with no document check.
    return ToHandle(nav::OwnAction(*ToLink(link)));
  });
}

FPDF_DEST FPDFLink_GetDest(FPDF_DOCUMENT document, FPDF_LINK link) {
  return Barrier<FPDF_DEST>(nullptr, [&]() -> FPDF_DEST {
    if (!document || !link) return nullptr;
    // `document` is only checked for null; the destination is read from the link's record.
    return ToHandle(nav::OwnDestination(*ToLink(link)));
  });
}

}  // extern "C"
