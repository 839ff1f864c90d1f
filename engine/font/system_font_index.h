// The faces of the system font folders as FreeType reports them (names, style, CJK
// coverage), for choosing substitute fonts. A font file is opened with FreeType only once a
// lookup could choose it, and until then stands in the index by the names it declares: a
// Type 1 program by those of its clear text, a TrueType or OpenType file by those of its name
// table. Collections, and files whose names cannot be read so, are opened when the index is
// built. A lookup therefore answers exactly as an index of every face opened up front would.
#ifndef ENGINE_FONT_SYSTEM_FONT_INDEX_H_
#define ENGINE_FONT_SYSTEM_FONT_INDEX_H_

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::font {

// Scripts a face covers.
enum Coverage : uint32_t {
  kCoverHan = 1,
  kCoverKana = 2,
  kCoverHangul = 4,
};

// Lower case letters and digits only: the form in which names are compared.
std::string NormalizeFontName(std::string_view name);

struct IndexedFace {
  std::string path;
  long index = 0;
  std::string postscript;  // normalized
  std::string family;      // normalized
  bool bold = false;
  bool italic = false;
  bool fixed = false;
  bool serif = false;
  bool symbolic = false;
  uint32_t coverage = 0;
  int format_rank = 0;  // lower is preferred among faces of the same name
};

class SystemFontIndex {
 public:
  // The index of the system font folders, built on first use. Lookups open files, so callers
  // on more than one thread take turns.
  static SystemFontIndex& Get();

  // Indexes the font files below `folders`.
  explicit SystemFontIndex(const std::vector<std::string>& folders);
  ~SystemFontIndex();
  SystemFontIndex(const SystemFontIndex&) = delete;
  SystemFontIndex& operator=(const SystemFontIndex&) = delete;

  // Each lookup returns a face that stays valid until the next lookup, or null. Among equal
  // candidates the first by path and face index wins.

  // The face whose normalized PostScript name is `name`, preferring OpenType and TrueType.
  const IndexedFace* ByPostScript(const std::string& name);
  // The face of a normalized family with the closest style.
  const IndexedFace* ByFamily(const std::string& family, bool bold, bool italic);
  // The face of the best format that covers every script of `need`.
  const IndexedFace* ByCoverage(uint32_t need);
  // The first face of all.
  const IndexedFace* First();

 private:
  // A file not opened yet, known by the names (normalized) its faces may have.
  struct PendingFile {
    std::string path;
    int format_rank;
    std::vector<std::string> postscript;
    std::vector<std::string> family;
  };

  // Opens `path` with FreeType and adds its scalable faces.
  void Open(const std::string& path, int rank);
  // Opens the pending files that `wanted` accepts.
  template <typename Wanted>
  void OpenPending(Wanted wanted);
  // The face that `better` prefers among the faces that `matches` accepts, the first by path
  // among equals. Opens the pending files that `may_match` accepts when one of them could
  // be preferred.
  template <typename Matches, typename Better, typename MayMatch>
  const IndexedFace* Best(Matches matches, Better better, MayMatch may_match);

  FT_Library library_ = nullptr;
  std::vector<IndexedFace> faces_;  // sorted by path and face index
  std::vector<PendingFile> pending_;
};

}  // namespace engine::font

#endif  // ENGINE_FONT_SYSTEM_FONT_INDEX_H_
