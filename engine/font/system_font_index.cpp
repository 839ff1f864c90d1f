// The system font index: FreeType's view of every face in the font folders, Type 1 files
// opened on demand.
#include "engine/font/system_font_index.h"

#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "engine/font/sfnt_names.h"
#include "engine/font/type1_header.h"

namespace engine::font {
namespace {

namespace fs = std::filesystem;

// Get scans these folders recursively; a folder that is missing is skipped.
const char* const kFontFolders[] = {"/usr/share/fonts", "/usr/share/X11/fonts/Type1",
                                    "/usr/share/X11/fonts/TTF", "/usr/local/share/fonts"};
// Bounds on what one scan reads, against unusual installations.
constexpr size_t kMaxFiles = 20000;
constexpr long kMaxFacesPerFile = 64;
// A lower rank is preferred: 0 for single-font files, 1 for collections, 2 for Type 1. Best and
// the ByFamily score rely on this order.
constexpr int kSingleFontRank = 0;
constexpr int kType1Rank = 2;

bool Contains(const std::string& haystack, const char* needle) {
  return haystack.find(needle) != std::string::npos;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

int FormatRank(const fs::path& path) {
  // The extension is normalized, so ".TTF" becomes "ttf". A rank of -1 means the file is not
  // indexed.
  std::string ext = NormalizeFontName(path.extension().string());
  if (ext == "otf" || ext == "ttf") return kSingleFontRank;
  if (ext == "ttc" || ext == "otc") return 1;
  if (ext == "t1" || ext == "pfb" || ext == "pfa") return kType1Rank;
  return -1;
}

void AddFace(FT_Face face, const std::string& path, long index, int rank,
             std::vector<IndexedFace>* faces) {
  // Faces that are not scalable are left out of the index.
  if (!FT_IS_SCALABLE(face)) return;
  IndexedFace f;
  f.path = path;
  f.index = index;
  f.format_rank = rank;
  const char* ps = FT_Get_Postscript_Name(face);
  f.postscript = NormalizeFontName(ps ? ps : "");
  f.family = NormalizeFontName(face->family_name ? face->family_name : "");
  std::string style = NormalizeFontName(face->style_name ? face->style_name : "");
  f.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 || Contains(style, "bold");
  f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 || Contains(style, "italic") ||
             Contains(style, "oblique");
  f.fixed = FT_IS_FIXED_WIDTH(face) != 0;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // A PANOSE family kind of 2 decides by the serif-style digit, 2 to 10. Otherwise the family name
  // decides, and "sansserif" is excluded because it contains "serif".
  if (os2 && os2->version != 0xFFFF && os2->panose[0] == 2) {
    f.serif = os2->panose[1] >= 2 && os2->panose[1] <= 10;
  } else {
    f.serif = (Contains(f.family, "serif") && !Contains(f.family, "sansserif")) ||
              Contains(f.family, "roman") || Contains(f.family, "times");
  }
  bool has_unicode = false;
  for (int i = 0; i < face->num_charmaps; ++i) {
    FT_CharMap cmap = face->charmaps[i];
    if (cmap->encoding == FT_ENCODING_UNICODE) has_unicode = true;
    if (cmap->platform_id == 3 && cmap->encoding_id == 0) f.symbolic = true;
  }
  // Each flag is set only when the face maps its probe characters. Han needs both probes.
  if (has_unicode && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    if (FT_Get_Char_Index(face, 0x4E2D) && FT_Get_Char_Index(face, 0x6587)) f.coverage |= kCoverHan;
    if (FT_Get_Char_Index(face, 0x3042)) f.coverage |= kCoverKana;
    if (FT_Get_Char_Index(face, 0xAC00)) f.coverage |= kCoverHangul;
  }
  faces->push_back(std::move(f));
}

// A font file read by offset for FreeType, through a small buffer. FT_New_Face maps a file
// whole; indexing opens every file of the font folders once and reads a few tables of each, for
// which copying those tables costs less than mapping and unmapping the files. FreeType reads
// fields a few bytes at a time, hence the buffer.
class FontFileStream {
 public:
  // Anything that is not a regular file is closed at once, so OpenFace returns null for it.
  explicit FontFileStream(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat info;
    if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
      close(fd_);
      fd_ = -1;
    }
    if (fd_ >= 0) size_ = static_cast<unsigned long>(info.st_size);
  }
  ~FontFileStream() {
    if (fd_ >= 0) close(fd_);
  }
  // Copying is deleted because stream_ holds a pointer to this object and the destructor closes
  // fd_. A copy would read through the old object and close the descriptor twice.
  FontFileStream(const FontFileStream&) = delete;
  FontFileStream& operator=(const FontFileStream&) = delete;

  // Face `index` of the file, to be released with FT_Done_Face before the stream goes; null
  // when it cannot be opened.
  FT_Face OpenFace(FT_Library library, long index) {
    if (fd_ < 0) return nullptr;
    // stream_ is reset on every call, so only one face may be alive at a time. Open releases each
    // face before opening the next. close does nothing because the object owns fd_.
    stream_ = FT_StreamRec{};
    stream_.size = size_;
    stream_.descriptor.pointer = this;
    stream_.read = Read;
    stream_.close = [](FT_Stream) {};
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream_;
    FT_Face face = nullptr;
    return FT_Open_Face(library, &args, index, &face) == 0 ? face : nullptr;
  }

 private:
  static constexpr unsigned long kBufferBytes = 16 << 10;

  // Reads `count` bytes at `offset`; a count of 0 asks whether `offset` can be reached.
  static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char* out,
                            unsigned long count) {
    auto* file = static_cast<FontFileStream*>(stream->descriptor.pointer);
    // Following FreeType's stream convention, a seek returns 0 on success. An offset past the end
    // of the file fails.
    if (count == 0) return offset <= file->size_ ? 0 : 1;
    // A read larger than the buffer goes straight to the file. A short result tells FreeType the
    // read fell short.
    if (count > kBufferBytes) return file->ReadAt(offset, out, count);
    // The buffer is refilled from the requested offset whenever the range is not wholly inside it.
    // Near the end of the file the count is clipped: for a 100-byte file, 8 bytes at 96 return 4.
    if (offset < file->buffer_offset_ || offset + count > file->buffer_offset_ + file->buffered_) {
      file->buffer_offset_ = offset;
      file->buffered_ = file->ReadAt(offset, file->buffer_, kBufferBytes);
      count = std::min(count, file->buffered_);
    }
    std::copy_n(file->buffer_ + (offset - file->buffer_offset_), count, out);
    return count;
  }

  // Interrupted reads are retried. The loop stops at end of file or on an error and returns the
  // bytes read so far.
  unsigned long ReadAt(unsigned long offset, unsigned char* out, unsigned long count) const {
    unsigned long done = 0;
    while (done < count) {
      const ssize_t n = pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<unsigned long>(n);
    }
    return done;
  }

  int fd_;
  unsigned long size_ = 0;
  FT_StreamRec stream_{};
  unsigned char buffer_[kBufferBytes];
  unsigned long buffer_offset_ = 0;
  unsigned long buffered_ = 0;
};

// Faces are ordered by path, then by index. First relies on this order, and so do ties in Best,
// where the earlier face wins.
void SortByPath(std::vector<IndexedFace>* faces) {
  std::sort(faces->begin(), faces->end(), [](const IndexedFace& a, const IndexedFace& b) {
    return std::tie(a.path, a.index) < std::tie(b.path, b.index);
  });
}

}  // namespace

// Only ASCII letters and digits are kept, in lowercase. For example, "Times New Roman,Bold"
// becomes "timesnewromanbold".
std::string NormalizeFontName(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  return out;
}

SystemFontIndex& SystemFontIndex::Get() {
  static std::once_flag once;
  static std::unique_ptr<SystemFontIndex> index;
  // call_once builds the index a single time, even when several threads call Get together.
  std::call_once(once, [] {
    index = std::make_unique<SystemFontIndex>(
        std::vector<std::string>(std::begin(kFontFolders), std::end(kFontFolders)));
  });
  return *index;
}

SystemFontIndex::SystemFontIndex(const std::vector<std::string>& folders) {
  // If FreeType fails to start, the index stays empty and no file is opened.
  if (FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    return;
  }
  size_t files = 0;
  for (const std::string& folder : folders) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) continue;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator() && files < kMaxFiles; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const int rank = FormatRank(it->path());
      if (rank < 0) continue;
      ++files;
      std::string path = it->path().string();
      // Type 1 files with a readable header, and single-font files whose names can be read without
      // FreeType, are put off into pending_. Collections, and files whose names cannot be read
      // this way, are opened now.
      if (rank == kType1Rank) {
        if (const std::optional<Type1Names> names = ReadType1NamesFromFile(path)) {
          pending_.push_back({std::move(path),
                              rank,
                              {NormalizeFontName(names->font_name)},
                              {NormalizeFontName(names->family)}});
          continue;
        }
      } else if (rank == kSingleFontRank) {
        if (std::optional<std::vector<std::string>> names = ReadSfntNameCandidatesFromFile(path)) {
          // A braced initializer is evaluated left to right, so the names are copied into the
          // PostScript list before they are moved into the family list.
          pending_.push_back({std::move(path), rank, *names, std::move(*names)});
          continue;
        }
      }
      Open(path, rank);
    }
  }
  // Scan order depends on the file system; sort for reproducible choices.
  SortByPath(&faces_);
  std::sort(pending_.begin(), pending_.end(),
            [](const PendingFile& a, const PendingFile& b) { return a.path < b.path; });
}

SystemFontIndex::~SystemFontIndex() {
  if (library_) FT_Done_FreeType(library_);
}

// Face 0 gives the face count, capped at kMaxFacesPerFile. If face 0 fails, the whole file is
// skipped; a later failure skips only that index.
void SystemFontIndex::Open(const std::string& path, int rank) {
  FontFileStream file(path);
  long count = 1;
  for (long i = 0; i < count; ++i) {
    FT_Face face = file.OpenFace(library_, i);
    if (face == nullptr) {
      if (i == 0) return;
      continue;
    }
    if (i == 0) count = std::min<long>(face->num_faces, kMaxFacesPerFile);
    AddFace(face, path, i, rank, &faces_);
    // The face must be released before the next OpenFace resets the stream it reads through.
    FT_Done_Face(face);
  }
}

// New faces are appended to faces_, which is then sorted again. This can invalidate pointers
// returned earlier by the lookups.
template <typename Wanted>
void SystemFontIndex::OpenPending(Wanted wanted) {
  if (std::none_of(pending_.begin(), pending_.end(), wanted)) return;
  std::vector<PendingFile> kept;
  for (PendingFile& file : pending_) {
    if (wanted(file)) {
      Open(file.path, file.format_rank);
    } else {
      kept.push_back(std::move(file));
    }
  }
  pending_ = std::move(kept);
  SortByPath(&faces_);
}

// Every pass opens at least one pending file, so the loop ends. Equal ranks are also opened,
// because a face of the same format may still score better. For example, if the best face is a
// collection at rank 1 and rank 0 files may match, those are opened and the search is run again.
template <typename Matches, typename Better, typename MayMatch>
const IndexedFace* SystemFontIndex::Best(Matches matches, Better better, MayMatch may_match) {
  auto search = [&] {
    const IndexedFace* best = nullptr;
    for (const IndexedFace& f : faces_) {
      if (matches(f) && (!best || better(f, *best))) best = &f;
    }
    return best;
  };
  const IndexedFace* best = search();
  // Every preference puts the format first, so only a pending file of a format no worse than
  // the best face's can do better: pending files are opened a format at a time, best first.
  for (;;) {
    int rank = INT_MAX;
    for (const PendingFile& file : pending_) {
      if (file.format_rank < rank && may_match(file)) rank = file.format_rank;
    }
    if (rank == INT_MAX || (best && best->format_rank < rank)) return best;
    OpenPending(
        [&](const PendingFile& file) { return file.format_rank == rank && may_match(file); });
    best = search();
  }
}

// The comparison is strict, so among faces of one format the first in path order wins.
const IndexedFace* SystemFontIndex::ByPostScript(const std::string& name) {
  return Best([&](const IndexedFace& f) { return f.postscript == name; },
              [](const IndexedFace& f, const IndexedFace& best) {
                return f.format_rank < best.format_rank;
              },
              [&](const PendingFile& file) { return Contains(file.postscript, name); });
}

const IndexedFace* SystemFontIndex::ByFamily(const std::string& family, bool bold, bool italic) {
  // Style mismatches weigh less than one format step.
  auto score = [&](const IndexedFace& f) {
    // A format step of 8 outweighs the largest style penalty of 6. For example, a rank 0 face with
    // both styles wrong scores 6, which beats an exact rank 1 face scoring 8.
    return (f.bold != bold) * 4 + (f.italic != italic) * 2 + f.format_rank * 8;
  };
  return Best([&](const IndexedFace& f) { return f.family == family; },
              [&](const IndexedFace& f, const IndexedFace& best) { return score(f) < score(best); },
              [&](const PendingFile& file) { return Contains(file.family, family); });
}

// When no opened face covers the need, every pending file ends up opened, one rank at a time.
const IndexedFace* SystemFontIndex::ByCoverage(uint32_t need) {
  // Clear text tells nothing of coverage: any pending file may cover.
  return Best([&](const IndexedFace& f) { return (f.coverage & need) == need; },
              [](const IndexedFace& f, const IndexedFace& best) {
                return f.format_rank < best.format_rank;
              },
              [](const PendingFile&) { return true; });
}

const IndexedFace* SystemFontIndex::First() {
  // Pending files whose path sorts before the current first face are opened one by one. A file
  // that yields no face is simply dropped, and the loop goes on.
  while (!pending_.empty() && (faces_.empty() || pending_.front().path < faces_.front().path)) {
    const PendingFile file = std::move(pending_.front());
    pending_.erase(pending_.begin());
    Open(file.path, file.format_rank);
    SortByPath(&faces_);
  }
  return faces_.empty() ? nullptr : &faces_.front();
}

}  // namespace engine::font
