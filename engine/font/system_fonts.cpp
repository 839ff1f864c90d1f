// The process-wide system font index and the substitution rules.
#include "engine/font/system_fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace engine::font {
namespace {

namespace fs = std::filesystem;

const char* const kFontFolders[] = {"/usr/share/fonts", "/usr/share/X11/fonts/Type1",
                                    "/usr/share/X11/fonts/TTF", "/usr/local/share/fonts"};
// Bounds on what one scan reads, against unusual installations.
constexpr size_t kMaxFiles = 20000;
constexpr long kMaxFacesPerFile = 64;

enum Coverage : uint32_t {
  kCoverHan = 1,
  kCoverKana = 2,
  kCoverHangul = 4,
};

struct IndexedFace {
  std::string path;
  long index = 0;
  std::string postscript;  // normalized: lower case, letters and digits only
  std::string family;      // normalized the same way
  bool bold = false;
  bool italic = false;
  bool fixed = false;
  bool serif = false;
  bool symbolic = false;
  uint32_t coverage = 0;
  int format_rank = 0;  // lower is preferred among faces of the same name
};

std::string Normalize(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
  }
  return out;
}

bool Contains(const std::string& haystack, const char* needle) {
  return haystack.find(needle) != std::string::npos;
}

int FormatRank(const fs::path& path) {
  std::string ext = Normalize(path.extension().string());
  if (ext == "otf" || ext == "ttf") return 0;
  if (ext == "ttc" || ext == "otc") return 1;
  if (ext == "t1" || ext == "pfb" || ext == "pfa") return 2;
  return -1;
}

void AddFace(FT_Face face, const std::string& path, long index, int rank,
             std::vector<IndexedFace>* faces) {
  if (!FT_IS_SCALABLE(face)) return;
  IndexedFace f;
  f.path = path;
  f.index = index;
  f.format_rank = rank;
  const char* ps = FT_Get_Postscript_Name(face);
  f.postscript = Normalize(ps ? ps : "");
  f.family = Normalize(face->family_name ? face->family_name : "");
  std::string style = Normalize(face->style_name ? face->style_name : "");
  f.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 || Contains(style, "bold");
  f.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 || Contains(style, "italic") ||
             Contains(style, "oblique");
  f.fixed = FT_IS_FIXED_WIDTH(face) != 0;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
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
  if (has_unicode && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
    if (FT_Get_Char_Index(face, 0x4E2D) && FT_Get_Char_Index(face, 0x6587)) f.coverage |= kCoverHan;
    if (FT_Get_Char_Index(face, 0x3042)) f.coverage |= kCoverKana;
    if (FT_Get_Char_Index(face, 0xAC00)) f.coverage |= kCoverHangul;
  }
  faces->push_back(std::move(f));
}

class SystemFontIndex {
 public:
  static const SystemFontIndex& Get() {
    static std::once_flag once;
    static std::unique_ptr<SystemFontIndex> index;
    std::call_once(once, [] { index.reset(new SystemFontIndex()); });
    return *index;
  }

  const std::vector<IndexedFace>& faces() const { return faces_; }

  // The face whose normalized PostScript name is `name`, preferring OpenType and TrueType.
  const IndexedFace* ByPostScript(const std::string& name) const {
    const IndexedFace* best = nullptr;
    for (const IndexedFace& f : faces_) {
      if (f.postscript == name && (!best || f.format_rank < best->format_rank)) best = &f;
    }
    return best;
  }

  // The face of a normalized family with the closest style.
  const IndexedFace* ByFamily(const std::string& family, bool bold, bool italic) const {
    const IndexedFace* best = nullptr;
    int best_score = 1 << 20;
    for (const IndexedFace& f : faces_) {
      if (f.family != family) continue;
      int score = (f.bold != bold) * 4 + (f.italic != italic) * 2 + f.format_rank * 8;
      if (score < best_score) {
        best = &f;
        best_score = score;
      }
    }
    return best;
  }

 private:
  SystemFontIndex() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    size_t files = 0;
    for (const char* folder : kFontFolders) {
      std::error_code ec;
      if (!fs::is_directory(folder, ec)) continue;
      fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                          ec);
      for (; !ec && it != fs::recursive_directory_iterator() && files < kMaxFiles;
           it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        int rank = FormatRank(it->path());
        if (rank < 0) continue;
        ++files;
        std::string path = it->path().string();
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) continue;
        long count = std::min<long>(face->num_faces, kMaxFacesPerFile);
        AddFace(face, path, 0, rank, &faces_);
        FT_Done_Face(face);
        for (long i = 1; i < count; ++i) {
          if (FT_New_Face(library, path.c_str(), i, &face) != 0) continue;
          AddFace(face, path, i, rank, &faces_);
          FT_Done_Face(face);
        }
      }
    }
    FT_Done_FreeType(library);
    // Scan order depends on the file system; sort for reproducible choices.
    std::sort(faces_.begin(), faces_.end(), [](const IndexedFace& a, const IndexedFace& b) {
      return std::tie(a.path, a.index) < std::tie(b.path, b.index);
    });
  }

  std::vector<IndexedFace> faces_;
};

struct FamilyAlias {
  const char* prefix;  // normalized name prefix
  StandardFont regular;
};

// Families of the standard 14, longest prefixes first so that "couriernew" wins over
// "courier".
const FamilyAlias kStandardFamilies[] = {
    {"couriernewps", StandardFont::kCourier},      {"couriernew", StandardFont::kCourier},
    {"courierstd", StandardFont::kCourier},        {"courier", StandardFont::kCourier},
    {"helvetica", StandardFont::kHelvetica},       {"arialmt", StandardFont::kHelvetica},
    {"arial", StandardFont::kHelvetica},           {"timesnewromanps", StandardFont::kTimesRoman},
    {"timesnewroman", StandardFont::kTimesRoman},  {"timesroman", StandardFont::kTimesRoman},
    {"times", StandardFont::kTimesRoman},          {"itczapfdingbats", StandardFont::kZapfDingbats},
    {"zapfdingbats", StandardFont::kZapfDingbats}, {"dingbats", StandardFont::kZapfDingbats},
    {"symbolmt", StandardFont::kSymbol},           {"symbol", StandardFont::kSymbol},
};

// Style words that may follow a standard family name.
const char* const kStyleWords[] = {"bolditalic", "boldoblique", "bold",    "italic",
                                   "oblique",    "roman",       "regular", "normal",
                                   "psmt",       "mt",          "ps",      "std"};

bool OnlyStyleWords(std::string_view rest) {
  while (!rest.empty()) {
    bool matched = false;
    for (const char* word : kStyleWords) {
      std::string_view w(word);
      if (rest.substr(0, w.size()) == w) {
        rest.remove_prefix(w.size());
        matched = true;
        break;
      }
    }
    if (!matched) return false;
  }
  return true;
}

StandardFont Styled(StandardFont regular, bool bold, bool italic) {
  int offset = (bold ? 1 : 0) + (italic ? 2 : 0);
  switch (regular) {
    case StandardFont::kCourier:
    case StandardFont::kHelvetica:
    case StandardFont::kTimesRoman:
      return static_cast<StandardFont>(static_cast<int>(regular) + offset);
    default:
      return regular;
  }
}

// URW base35 PostScript names (normalized) of the standard fonts, then metric-compatible
// alternatives.
std::vector<std::string> StandardCandidates(StandardFont font) {
  switch (font) {
    case StandardFont::kCourier:
      return {"nimbusmonopsregular", "liberationmono", "cousine", "freemono"};
    case StandardFont::kCourierBold:
      return {"nimbusmonopsbold", "liberationmonobold", "cousinebold", "freemonobold"};
    case StandardFont::kCourierOblique:
      return {"nimbusmonopsitalic", "liberationmonoitalic", "cousineitalic"};
    case StandardFont::kCourierBoldOblique:
      return {"nimbusmonopsbolditalic", "liberationmonobolditalic", "cousinebolditalic"};
    case StandardFont::kHelvetica:
      return {"nimbussansregular", "liberationsans", "arimo", "freesans"};
    case StandardFont::kHelveticaBold:
      return {"nimbussansbold", "liberationsansbold", "arimobold", "freesansbold"};
    case StandardFont::kHelveticaOblique:
      return {"nimbussansitalic", "liberationsansitalic", "arimoitalic"};
    case StandardFont::kHelveticaBoldOblique:
      return {"nimbussansbolditalic", "liberationsansbolditalic", "arimobolditalic"};
    case StandardFont::kTimesRoman:
      return {"nimbusromanregular", "liberationserif", "tinos", "freeserif"};
    case StandardFont::kTimesBold:
      return {"nimbusromanbold", "liberationserifbold", "tinosbold", "freeserifbold"};
    case StandardFont::kTimesItalic:
      return {"nimbusromanitalic", "liberationserifitalic", "tinositalic"};
    case StandardFont::kTimesBoldItalic:
      return {"nimbusromanbolditalic", "liberationserifbolditalic", "tinosbolditalic"};
    case StandardFont::kSymbol:
      return {"standardsymbolsps", "symbolneu"};
    case StandardFont::kZapfDingbats:
      return {"d050000l", "dingbats"};
    case StandardFont::kNone:
      break;
  }
  return {};
}

struct UrwFamily {
  const char* prefix;
  const char* family;  // normalized family of the URW font
};

// Other base35 families, matched by name prefix.
const UrwFamily kUrwFamilies[] = {
    {"helveticanarrow", "nimbussansnarrow"},
    {"arialnarrow", "nimbussansnarrow"},
    {"bookman", "urwbookman"},
    {"palatino", "p052"},
    {"bookantiqua", "p052"},
    {"newcenturyschlbk", "c059"},
    {"centuryschoolbook", "c059"},
    {"avantgarde", "urwgothic"},
    {"centurygothic", "urwgothic"},
    {"zapfchancery", "z003"},
};

// Impact has no free lookalike; it is a heavy sans whatever its weight entries say.
bool NameIsBold(const std::string& n) {
  return Contains(n, "bold") || Contains(n, "black") || Contains(n, "heavy") ||
         Contains(n, "demi") || n.compare(0, 6, "impact") == 0;
}

bool NameIsItalic(const std::string& n) { return Contains(n, "italic") || Contains(n, "oblique"); }

SubstituteFace FromIndexed(const IndexedFace* f, StandardFont standard) {
  SubstituteFace out;
  if (f) {
    out.path = f->path;
    out.index = f->index;
  }
  out.standard = standard;
  return out;
}

const IndexedFace* FindStandard(const SystemFontIndex& index, StandardFont font) {
  for (const std::string& name : StandardCandidates(font)) {
    if (const IndexedFace* f = index.ByPostScript(name)) return f;
  }
  return nullptr;
}

// The scripts a character collection needs; Han for any other ordering.
uint32_t CoverageFor(const std::string& ordering) {
  if (ordering == "Japan1" || ordering == "Japan2") return kCoverHan | kCoverKana;
  if (ordering == "Korea1" || ordering == "KR") return kCoverHangul;
  return kCoverHan;
}

const IndexedFace* FindCjk(const SystemFontIndex& index, const std::string& ordering) {
  uint32_t need = CoverageFor(ordering);
  const IndexedFace* best = nullptr;
  for (const IndexedFace& f : index.faces()) {
    if ((f.coverage & need) == need && (!best || f.format_rank < best->format_rank)) best = &f;
  }
  return best;
}

}  // namespace

std::string_view StripSubsetPrefix(std::string_view base_font) {
  if (base_font.size() > 7 && base_font[6] == '+') {
    bool upper = true;
    for (int i = 0; i < 6; ++i) upper = upper && base_font[i] >= 'A' && base_font[i] <= 'Z';
    if (upper) base_font.remove_prefix(7);
  }
  return base_font;
}

StandardFont StandardFontFromName(std::string_view base_font) {
  std::string name = Normalize(StripSubsetPrefix(base_font));
  for (const FamilyAlias& alias : kStandardFamilies) {
    std::string_view prefix(alias.prefix);
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = name.substr(prefix.size());
    if (!OnlyStyleWords(rest)) return StandardFont::kNone;
    return Styled(alias.regular, Contains(rest, "bold"), NameIsItalic(rest));
  }
  return StandardFont::kNone;
}

bool IsWindowsCoreTrueType(std::string_view base_font) {
  std::string name = Normalize(StripSubsetPrefix(base_font));
  if (name.compare(0, 6, "impact") == 0) return true;
  if (StandardFontFromName(base_font) == StandardFont::kNone) return false;
  for (const char* family : {"arial", "timesnewroman", "couriernew"}) {
    if (name.compare(0, std::strlen(family), family) == 0) return true;
  }
  return false;
}

SubstituteFace FindSubstitute(const SubstituteRequest& request) {
  const SystemFontIndex& index = SystemFontIndex::Get();
  StandardFont standard = StandardFontFromName(request.base_font);
  // A CID font of a CJK collection needs a face that covers it, whatever its name says.
  if (!request.ordering.empty() && request.ordering != "Identity") {
    uint32_t need = CoverageFor(request.ordering);
    const IndexedFace* named = index.ByPostScript(Normalize(StripSubsetPrefix(request.base_font)));
    if (named && (named->coverage & need) == need) return FromIndexed(named, standard);
    if (const IndexedFace* f = FindCjk(index, request.ordering)) return FromIndexed(f, standard);
  }
  if (standard != StandardFont::kNone) {
    if (const IndexedFace* f = FindStandard(index, standard)) return FromIndexed(f, standard);
  }
  std::string name = Normalize(StripSubsetPrefix(request.base_font));
  bool bold = request.weight >= 600 || (request.flags & kFlagForceBold) || NameIsBold(name);
  bool italic = (request.flags & kFlagItalic) || request.italic_angle != 0 || NameIsItalic(name);

  if (!name.empty()) {
    if (const IndexedFace* f = index.ByPostScript(name)) return FromIndexed(f, standard);
    std::string_view base = StripSubsetPrefix(request.base_font);
    std::string family = Normalize(base.substr(0, base.find_first_of(",-")));
    if (const IndexedFace* f = index.ByFamily(family, bold, italic)) {
      return FromIndexed(f, standard);
    }
    for (const UrwFamily& urw : kUrwFamilies) {
      if (name.compare(0, std::strlen(urw.prefix), urw.prefix) != 0) continue;
      if (const IndexedFace* f = index.ByFamily(urw.family, bold, italic)) {
        return FromIndexed(f, standard);
      }
    }
  }
  StandardFont generic = StandardFont::kHelvetica;
  if (request.flags & kFlagFixedPitch) {
    generic = StandardFont::kCourier;
  } else if (request.flags & kFlagSerif) {
    generic = StandardFont::kTimesRoman;
  }
  if (const IndexedFace* f = FindStandard(index, Styled(generic, bold, italic))) {
    return FromIndexed(f, standard);
  }
  return FromIndexed(index.faces().empty() ? nullptr : &index.faces().front(), standard);
}

}  // namespace engine::font
