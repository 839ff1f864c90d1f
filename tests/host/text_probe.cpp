// Probing text pages and search.
#include "tests/host/text_probe.h"

#include <algorithm>

#include "tests/host/probe_hash.h"

namespace testing_support {
namespace {

// Characters looked up again by the centre of their box.
constexpr int kPositionLookups = 8;

void ProbeSearch(FPDF_TEXTPAGE text_page, std::vector<unsigned short> pattern, unsigned long flags,
                 int chars, ProbeHash* hash) {
  // FindTextStart reads the pattern up to a zero unit, so the terminator is appended here; the
  // caller's vector holds the bare pattern.
  pattern.push_back(0);
  FPDF_SCHHANDLE search = PDFium_FindTextStart(text_page, pattern.data(), flags, 0);
  // Whether the search opened goes into the hash, so a null handle and a search with no matches
  // hash differently.
  hash->Value(search != nullptr);
  if (!search) return;
  // Every match starts at a later character, so a page has at most `chars` of them.
  for (int step = 0; step <= chars && PDFium_FindTextNext(search); ++step) {
    hash->Value(PDFium_GetTextSchResultIndex(search));
    hash->Value(PDFium_GetTextSchCount(search));
  }
  // Stepping back starts from where the forward walk stopped, so this hashes the matches again in
  // reverse order.
  for (int step = 0; step <= chars && PDFium_FindTextPrev(search); ++step) {
    hash->Value(PDFium_GetTextSchResultIndex(search));
    hash->Value(PDFium_GetTextSchCount(search));
  }
  PDFium_FindTextClose(search);
}

}  // namespace

uint64_t ProbeText(FPDF_PAGE page, std::vector<unsigned short> pattern, unsigned long flags) {
  FPDF_TEXTPAGE text_page = PDFium_LoadTextPage(page);
  if (!text_page) return 0;
  ProbeHash hash;
  const int chars = PDFium_CountTextChars(text_page);
  hash.Value(chars);
  for (int i = 0; i < chars; ++i) {
    // The box starts zeroed, so a failed lookup still hashes fixed bytes rather than leftovers.
    double box[4] = {0, 0, 0, 0};
    hash.Value(PDFium_GetTextCharBox(text_page, i, &box[0], &box[1], &box[2], &box[3]));
    hash.Bytes(box, sizeof box);
    hash.Value(PDFium_GetTextFontSize(text_page, i));
  }
  // With 100 characters the step is 12 and lookups hit indices 0, 12, …, 96, nine in all; under 8
  // characters the step is 1 and every character is looked up.
  const int step = std::max(1, chars / kPositionLookups);
  for (int i = 0; i < chars; i += step) {
    double left = 0, right = 0, bottom = 0, top = 0;
    PDFium_GetTextCharBox(text_page, i, &left, &right, &bottom, &top);
    hash.Value(
        PDFium_GetTextCharIndexAtPos(text_page, (left + right) / 2, (bottom + top) / 2, 1, 1));
  }
  // Sized `chars` + 1 so the terminating unit fits, and max guards a negative count; the whole
  // buffer, terminator slot included, is hashed.
  std::vector<unsigned short> text(static_cast<size_t>(std::max(chars, 0)) + 1);
  const int units = PDFium_GetText(text_page, 0, chars, text.data());
  hash.Value(units);
  hash.Bytes(text.data(), text.size() * sizeof(unsigned short));
  const int rects = PDFium_CountTextRects(text_page, 0, chars);
  hash.Value(rects);
  for (int i = 0; i < rects; ++i) {
    double rect[4] = {0, 0, 0, 0};
    hash.Value(PDFium_GetTextRect(text_page, i, &rect[0], &rect[1], &rect[2], &rect[3]));
    hash.Bytes(rect, sizeof rect);
  }
  // clamp keeps the default pattern inside the text: a one-character page gives a one-unit
  // pattern, an empty page an empty one.
  if (pattern.empty()) pattern.assign(text.begin(), text.begin() + std::clamp(chars, 0, 2));
  ProbeSearch(text_page, std::move(pattern), flags, chars, &hash);
  PDFium_CloseTextPage(text_page);
  return hash.get();
}

}  // namespace testing_support
