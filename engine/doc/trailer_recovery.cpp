// Trailer recovery by scanning the file text.
#include "engine/doc/trailer_recovery.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine::doc {

namespace {

// How far around the root entry the other trailer entries are looked for.
constexpr int64_t kEntryWindow = 2048;
// How far before "/Type /Catalog" its object header may be.
constexpr int64_t kHeaderWindow = 4096;

// The PDF white-space characters, NUL included, which may separate the parts of a reference or an
// object header.
bool IsSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipSpaces(const std::string& text, size_t& i) {
  while (i < text.size() && IsSpace(text[i])) ++i;
}

// Reads an unsigned integer of at most 10 digits at `i`.
bool ReadNumber(const std::string& text, size_t& i, std::string& out) {
  const size_t start = i;
  while (i < text.size() && IsDigit(text[i]) && i - start < 10) ++i;
  // Fails when no digit is at `i`, or when an eleventh digit follows the tenth, so a longer number
  // is rejected rather than split; `i` stays past the digits read even on failure.
  if (i == start || (i < text.size() && IsDigit(text[i]))) return false;
  out = text.substr(start, i - start);
  return true;
}

// Reads "N G R" at `i` (after optional spaces) into `reference`.
bool ReadReference(const std::string& text, size_t& i, std::string& reference) {
  std::string number;
  std::string generation;
  SkipSpaces(text, i);
  if (!ReadNumber(text, i, number)) return false;
  SkipSpaces(text, i);
  if (!ReadNumber(text, i, generation)) return false;
  SkipSpaces(text, i);
  if (i >= text.size() || text[i] != 'R') return false;
  ++i;
  // The reference is rebuilt with single spaces, so "12\n0  R" comes out as "12 0 R".
  reference = number + " " + generation + " R";
  return true;
}

// Reads "[ ... ]" at `i` (after optional spaces), at most 512 bytes.
bool ReadArray(const std::string& text, size_t& i, std::string& array) {
  SkipSpaces(text, i);
  if (i >= text.size() || text[i] != '[') return false;
  // The array ends at the first ']' after the '['; a closing bracket more than 512 bytes on fails,
  // so the kept text, brackets included, is at most 513 bytes.
  const size_t end = text.find(']', i);
  if (end == std::string::npos || end - i > 512) return false;
  array = text.substr(i, end - i + 1);
  i = end + 1;
  return true;
}

// Clamps the range to the file, so windows near either end come out shorter; the result is cut to
// the bytes actually read.
std::string ReadText(Source& source, int64_t from, int64_t to) {
  from = std::max<int64_t>(from, 0);
  to = std::min(to, source.length());
  if (to <= from) return std::string();
  std::string text(static_cast<size_t>(to - from), '\0');
  source.seek(from, SEEK_SET);
  text.resize(source.read(text.data(), text.size()));
  return text;
}

// Remembers the last "/Root N G R" of the file.
class RootFinder : public InputSource::Finder {
 public:
  explicit RootFinder(Source& source) : source_(source) {}
  // Runs at each "/Root" found, with the source positioned on it. Each accepted match overwrites
  // the stored offset and reference, so the last one in the file is kept.
  bool check() override {
    const qpdf_offset_t at = source_.tell();
    const std::string text = ReadText(source_, at, at + 64);
    size_t i = 5;
    std::string reference;
    if (text.compare(0, 5, "/Root") != 0 || !ReadReference(text, i, reference)) return false;
    at_ = at;
    reference_ = reference;
    // Moves past the reference just read before the search goes on.
    source_.seek(at + static_cast<int64_t>(i), SEEK_SET);
    return true;
  }
  int64_t at() const { return at_; }
  const std::string& reference() const { return reference_; }

 private:
  Source& source_;
  // Stays -1 until a reference is accepted.
  int64_t at_ = -1;
  std::string reference_;
};

// Remembers the last object whose dictionary says "/Type /Catalog".
class CatalogFinder : public InputSource::Finder {
 public:
  explicit CatalogFinder(Source& source) : source_(source) {}
  bool check() override {
    const qpdf_offset_t at = source_.tell();
    // `at` is the offset of "/Catalog"; up to kHeaderWindow bytes before it are read, fewer near
    // the start of the file.
    const std::string before = ReadText(source_, at - kHeaderWindow, at);
    size_t end = before.size();
    while (end > 0 && IsSpace(before[end - 1])) --end;
    // Only "/Type" directly before it, spaces aside, counts, so /Catalog as the value of any other
    // key is rejected.
    if (end < 5 || before.compare(end - 5, 5, "/Type") != 0) return false;
    // The nearest "N G obj" before it.
    for (size_t obj = before.rfind("obj", end); obj != std::string::npos && obj > 0;
         obj = before.rfind("obj", obj - 1)) {
      size_t i = obj;
      while (i > 0 && IsSpace(before[i - 1])) --i;
      size_t generation_end = i;
      while (i > 0 && IsDigit(before[i - 1])) --i;
      // No digits before this "obj", as in "endobj", so an earlier one is tried.
      if (i == generation_end) continue;
      const std::string generation = before.substr(i, generation_end - i);
      while (i > 0 && IsSpace(before[i - 1])) --i;
      const size_t number_end = i;
      while (i > 0 && IsDigit(before[i - 1])) --i;
      if (i == number_end || number_end - i > 10 || generation.size() > 10) continue;
      // E.g. "12 0 obj" gives "12 0 R"; neither number may exceed 10 digits.
      reference_ = before.substr(i, number_end - i) + " " + generation + " R";
      // Past the eight bytes of "/Catalog"; a later accepted match overwrites reference_.
      source_.seek(at + 8, SEEK_SET);
      return true;
    }
    return false;
  }
  const std::string& reference() const { return reference_; }

 private:
  Source& source_;
  std::string reference_;
};

// The value of `key` nearest to `center` in `text`, read by `reader`.
template <typename Reader>
std::string NearestEntry(const std::string& text, size_t center, const std::string& key,
                         Reader reader) {
  std::string best;
  size_t best_distance = std::string::npos;
  // Every occurrence of the key is tried. One followed by a letter or digit is part of a longer
  // name, as in "/IDx", and is skipped, as is one whose value `reader` cannot read.
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    size_t i = at + key.size();
    if (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) continue;
    std::string value;
    if (!reader(text, i, value)) continue;
    const size_t distance = at > center ? at - center : center - at;
    // Only a strictly nearer match replaces the best, so of two at equal distance the earlier one
    // is kept.
    if (distance < best_distance) {
      best_distance = distance;
      best = key + " " + value;
    }
  }
  return best;
}

}  // namespace

std::optional<std::string> RecoverTrailer(Source& source) {
  RootFinder root(source);
  // root.at() stays -1 unless check accepted a match.
  if (source.findLast("/Root", 0, 0, root) && root.at() >= 0) {
    // The window spans kEntryWindow bytes on each side of the last /Root, cut at the file's ends;
    // `center` is the root's offset within it, e.g. a root at 1000 gives from 0 and center 1000.
    const int64_t from = std::max<int64_t>(root.at() - kEntryWindow, 0);
    const std::string around = ReadText(source, from, root.at() + kEntryWindow);
    const size_t center = static_cast<size_t>(root.at() - from);
    std::string entries = "/Root " + root.reference();
    for (const char* key : {"/Info", "/Encrypt"}) {
      const std::string entry = NearestEntry(around, center, key, ReadReference);
      if (!entry.empty()) entries += " " + entry;
    }
    const std::string id = NearestEntry(around, center, "/ID", ReadArray);
    if (!id.empty()) entries += " " + id;
    return "\ntrailer\n<< " + entries + " >>\n";
  }
  CatalogFinder catalog(source);
  // Reached only when no /Root reference is found; the trailer then names just the catalog.
  if (source.findLast("/Catalog", 0, 0, catalog) && !catalog.reference().empty()) {
    return "\ntrailer\n<< /Root " + catalog.reference() + " >>\n";
  }
  return std::nullopt;
}

}  // namespace engine::doc
