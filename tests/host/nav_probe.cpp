// Probing outlines, actions, destinations and links.
#include "tests/host/nav_probe.h"

#include <set>
#include <vector>

#include "tests/host/probe_hash.h"

namespace testing_support {
namespace {

// Strings longer than this are hashed by their length only.
constexpr unsigned long kMaxStringBytes = 1 << 20;

// Hashes a string of one of the getters that return the bytes needed and copy only into a
// buffer that long.
template <typename Getter>
void HashString(Getter get, ProbeHash* hash) {
  // A null buffer of length 0 asks for the size; it is hashed even when 0 or too large, so those
  // cases still differ.
  const unsigned long needed = get(nullptr, 0);
  hash->Value(needed);
  // Above 1 << 20 (1048576) bytes, only the length enters the hash.
  if (needed == 0 || needed > kMaxStringBytes) return;
  std::vector<unsigned char> bytes(needed);
  // The count of the second call is hashed too, so a getter that answers a different size the
  // second time changes the hash.
  hash->Value(get(bytes.data(), needed));
  hash->Bytes(bytes.data(), bytes.size());
}

void HashDest(FPDF_DOCUMENT document, FPDF_DEST dest, ProbeHash* hash) {
  hash->Value(dest != nullptr);
  hash->Value(PDFium_GetDestPageIndex(document, dest));
  unsigned long count = 0;
  // Zeroed so slots the getter leaves unwritten hash the same on every run; all four floats are
  // hashed whatever the count.
  float params[4] = {0, 0, 0, 0};
  hash->Value(PDFium_GetDestView(dest, &count, params));
  hash->Value(count);
  hash->Bytes(params, sizeof params);
}

void HashAction(FPDF_DOCUMENT document, FPDF_ACTION action, ProbeHash* hash) {
  hash->Value(action != nullptr);
  hash->Value(PDFium_GetActionType(action));
  // The destination and both strings are read even for a null action, so what the getters return
  // on null also enters the hash.
  HashDest(document, PDFium_GetActionDest(document, action), hash);
  HashString([&](void* buffer,
                 unsigned long length) { return PDFium_GetActionFilePath(action, buffer, length); },
             hash);
  HashString(
      [&](void* buffer, unsigned long length) {
        return PDFium_GetActionURIPath(document, action, buffer, length);
      },
      hash);
}

}  // namespace

uint64_t ProbeOutline(FPDF_DOCUMENT document, size_t max_items) {
  ProbeHash hash;
  std::set<FPDF_BOOKMARK> visited;
  // The walk starts at the first top-level item, the first child of a null bookmark.
  std::vector<FPDF_BOOKMARK> pending = {PDFium_GetBookmarkFirstChild(document, nullptr)};
  while (!pending.empty() && visited.size() < max_items) {
    FPDF_BOOKMARK item = pending.back();
    pending.pop_back();
    // Null entries (a chain's end or no children) and items already seen are skipped, so a Next or
    // First loop cannot walk forever.
    if (!item || !visited.insert(item).second) continue;
    HashString([&](void* buffer,
                   unsigned long length) { return PDFium_GetBookmarkTitle(item, buffer, length); },
               &hash);
    HashDest(document, PDFium_GetBookmarkDest(document, item), &hash);
    HashAction(document, PDFium_GetBookmarkAction(item), &hash);
    // The sibling is pushed before the child so the child is popped first, which makes the walk
    // depth first.
    pending.push_back(PDFium_GetBookmarkNextSibling(document, item));
    pending.push_back(PDFium_GetBookmarkFirstChild(document, item));
  }
  // The number of distinct items reached is hashed too.
  hash.Value(visited.size());
  return hash.get();
}

uint64_t ProbeLinks(FPDF_DOCUMENT document, FPDF_PAGE page, int grid) {
  ProbeHash hash;
  for (int row = 0; row < grid; ++row) {
    for (int column = 0; column < grid; ++column) {
      double x = 0;
      double y = 0;
      // Odd device points of a raster twice as fine are the centres of the grid's cells.
      PDFium_DeviceToPage(page, 0, 0, 2 * grid, 2 * grid, 0, 2 * column + 1, 2 * row + 1, &x, &y);
      FPDF_LINK link = PDFium_GetLinkAtPoint(page, x, y);
      // Presence is hashed at every point, so where links lie counts, not only what they lead to.
      hash.Value(link != nullptr);
      if (!link) continue;
      HashDest(document, PDFium_GetLinkDest(document, link), &hash);
      HashAction(document, PDFium_GetLinkAction(link), &hash);
    }
  }
  return hash.get();
}

}  // namespace testing_support
