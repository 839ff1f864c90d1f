// The substitution rules over the process-wide system font index.
#include "engine/font/system_fonts.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "engine/font/system_font_index.h"

namespace engine::font {
namespace {

// Substring test on an already normalized name; the callers use it for style words anywhere in the
// name, not only at its end.
bool Contains(const std::string& haystack, const char* needle) {
  return haystack.find(needle) != std::string::npos;
}

// Maps a normalized name prefix to the regular face of a standard family; Styled derives the bold
// and italic faces from it.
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

// Consumes `rest` greedily with the first style word that matches at its front, in table order, so
// "bolditalic" is taken before "bold" and "psmt" before "ps". Example "boldmt": "bold", then "mt",
// so true. An empty rest is true, and "narrow" is false. There is no backtracking.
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

// Relies on each of the three families being declared as regular, bold, oblique, bold oblique in a
// row. Example: kHelvetica with bold and italic gives offset 3, which is kHelveticaBoldOblique.
// Symbol and ZapfDingbats have no styled faces, so they come back unchanged.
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
  // FindStandard tries these names in order and takes the first one the index has.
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
    // kNone yields an empty list, so FindStandard finds nothing for it.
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
  // Takes "demi" and "black" anywhere in the name as bold. The prefix compare only matches when
  // the name starts with "impact", and it returns nonzero for shorter names.
  return Contains(n, "bold") || Contains(n, "black") || Contains(n, "heavy") ||
         Contains(n, "demi") || n.compare(0, 6, "impact") == 0;
}

bool NameIsItalic(const std::string& n) { return Contains(n, "italic") || Contains(n, "oblique"); }

// A null face gives an empty path, which callers read as no usable font. `standard` is carried
// whatever face was found.
SubstituteFace FromIndexed(const IndexedFace* f, StandardFont standard) {
  SubstituteFace out;
  if (f) {
    out.path = f->path;
    out.index = f->index;
  }
  out.standard = standard;
  return out;
}

const IndexedFace* FindStandard(SystemFontIndex& index, StandardFont font) {
  for (const std::string& name : StandardCandidates(font)) {
    if (const IndexedFace* f = index.ByPostScript(name)) return f;
  }
  return nullptr;
}

// The scripts a character collection needs; Han for any other ordering.
uint32_t CoverageFor(const std::string& ordering) {
  // Japan1 needs both Han and Kana. Korea1 needs only Hangul. Any other ordering, such as GB1,
  // asks for Han.
  if (ordering == "Japan1" || ordering == "Japan2") return kCoverHan | kCoverKana;
  if (ordering == "Korea1" || ordering == "KR") return kCoverHangul;
  return kCoverHan;
}

}  // namespace

// Strips only exactly six ASCII capitals followed by '+', with at least one character after it.
// "ABCDEF+Arial" gives "Arial". "abcdef+Arial" and the bare "ABCDEF+" stay as they are.
std::string_view StripSubsetPrefix(std::string_view base_font) {
  if (base_font.size() > 7 && base_font[6] == '+') {
    bool upper = true;
    for (int i = 0; i < 6; ++i) upper = upper && base_font[i] >= 'A' && base_font[i] <= 'Z';
    if (upper) base_font.remove_prefix(7);
  }
  return base_font;
}

// Only the first alias whose prefix matches is tried. If the rest is not pure style words, the
// result is kNone without trying a shorter prefix. Example "Arial-BoldMT" normalizes to
// "arialboldmt", which does not start with "arialmt"; "arial" matches, rest "boldmt", giving
// kHelveticaBold. "ArialNarrow" gives kNone.
StandardFont StandardFontFromName(std::string_view base_font) {
  std::string name = NormalizeFontName(StripSubsetPrefix(base_font));
  for (const FamilyAlias& alias : kStandardFamilies) {
    std::string_view prefix(alias.prefix);
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = name.substr(prefix.size());
    if (!OnlyStyleWords(rest)) return StandardFont::kNone;
    return Styled(alias.regular, Contains(rest, "bold"), NameIsItalic(rest));
  }
  return StandardFont::kNone;
}

// An "impact" prefix is enough. Otherwise the name must be an accepted standard alias and also
// start with one of the three Windows families. So "Helvetica" is false and
// "TimesNewRomanPS-BoldMT" is true.
bool IsWindowsCoreTrueType(std::string_view base_font) {
  std::string name = NormalizeFontName(StripSubsetPrefix(base_font));
  if (name.compare(0, 6, "impact") == 0) return true;
  if (StandardFontFromName(base_font) == StandardFont::kNone) return false;
  for (const char* family : {"arial", "timesnewroman", "couriernew"}) {
    if (name.compare(0, std::strlen(family), family) == 0) return true;
  }
  return false;
}

// Tries in order: CJK coverage, the standard 14 through URW and metric-compatible names, the exact
// PostScript name, the family with style, URW lookalike families, a generic standard face chosen
// by flags, and finally the first face of the index.
SubstituteFace FindSubstitute(const SubstituteRequest& request) {
  static std::mutex mutex;
  // Lookups open files, and a returned face lasts only until the next lookup, so the whole search
  // and the copy into SubstituteFace run under one lock.
  const std::lock_guard<std::mutex> lock(mutex);
  SystemFontIndex& index = SystemFontIndex::Get();
  StandardFont standard = StandardFontFromName(request.base_font);
  // A CID font of a CJK collection needs a face that covers it, whatever its name says.
  if (!request.ordering.empty() && request.ordering != "Identity") {
    uint32_t need = CoverageFor(request.ordering);
    const IndexedFace* named =
        index.ByPostScript(NormalizeFontName(StripSubsetPrefix(request.base_font)));
    if (named && (named->coverage & need) == need) return FromIndexed(named, standard);
    if (const IndexedFace* f = index.ByCoverage(need)) return FromIndexed(f, standard);
  }
  if (standard != StandardFont::kNone) {
    if (const IndexedFace* f = FindStandard(index, standard)) return FromIndexed(f, standard);
  }
  std::string name = NormalizeFontName(StripSubsetPrefix(request.base_font));
  // Bold comes from a weight of 600 or more, ForceBold, or a bold word in the name. Italic comes
  // from the Italic flag, any nonzero italic angle, or an italic word.
  bool bold = request.weight >= 600 || (request.flags & kFlagForceBold) || NameIsBold(name);
  bool italic = (request.flags & kFlagItalic) || request.italic_angle != 0 || NameIsItalic(name);

  // An empty name skips all name rules and goes to the generic face.
  if (!name.empty()) {
    if (const IndexedFace* f = index.ByPostScript(name)) return FromIndexed(f, standard);
    std::string_view base = StripSubsetPrefix(request.base_font);
    // The family is the base name up to the first ',' or '-'. "Garamond-Bold" gives "garamond". A
    // name with neither is used whole.
    std::string family = NormalizeFontName(base.substr(0, base.find_first_of(",-")));
    if (const IndexedFace* f = index.ByFamily(family, bold, italic)) {
      return FromIndexed(f, standard);
    }
    // Matched against the whole normalized name. The first alias whose URW family the index has
    // wins.
    for (const UrwFamily& urw : kUrwFamilies) {
      if (name.compare(0, std::strlen(urw.prefix), urw.prefix) != 0) continue;
      if (const IndexedFace* f = index.ByFamily(urw.family, bold, italic)) {
        return FromIndexed(f, standard);
      }
    }
  }
  // Fixed pitch outranks serif, and anything else gets Helvetica. Example: fixed pitch plus bold
  // asks for kCourierBold.
  StandardFont generic = StandardFont::kHelvetica;
  if (request.flags & kFlagFixedPitch) {
    generic = StandardFont::kCourier;
  } else if (request.flags & kFlagSerif) {
    generic = StandardFont::kTimesRoman;
  }
  if (const IndexedFace* f = FindStandard(index, Styled(generic, bold, italic))) {
    return FromIndexed(f, standard);
  }
  // Null when the index is empty, which FromIndexed turns into an empty path.
  return FromIndexed(index.First(), standard);
}

}  // namespace engine::font
