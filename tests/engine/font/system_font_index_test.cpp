// The system font index over folders of our own: files opened on demand answer as if they had
// been opened up front, and OpenType stays preferred. Reading sfnt name tables.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/font/sfnt_names.h"
#include "engine/font/system_font_index.h"
#include "tests/engine/font/font_fixture.h"

namespace engine::font {
namespace {

namespace fs = std::filesystem;

// A temporary folder of copies of installed fonts, removed at the end of the test.
class FontFolder {
 public:
  // The process id and a static counter keep folders of parallel test processes and successive
  // objects apart; remove_all first clears leftovers from an earlier run with the same name.
  FontFolder() {
    static int count = 0;
    root_ = fs::temp_directory_path() /
            ("font_index_test_" + std::to_string(::getpid()) + "_" + std::to_string(++count));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  // Removes the whole tree, copies included.
  ~FontFolder() { fs::remove_all(root_); }

  // Copies `source` into the subfolder `sub`; returns the copy's path.
  std::string Add(const std::string& sub, const std::string& source) {
    fs::create_directories(root_ / sub);
    const fs::path target = root_ / sub / fs::path(source).filename();
    // overwrite_existing lets the same source be added twice to one subfolder without throwing.
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    return target.string();
  }
  std::string root() const { return root_.string(); }

 private:
  fs::path root_;
};

const std::string kType1 = kUrwType1;
const std::string kOpenType = kUrwOpenType;

// Lookups use normalized names, lower case without separators, as "nimbusromanregular" shows.
TEST(SystemFontIndexTest, Type1FilesAnswerAsIfOpened) {
  FontFolder folder;
  const std::string otf = folder.Add("1", kOpenType + "NimbusRoman-Regular.otf");
  folder.Add("1", kType1 + "NimbusRoman-Regular.t1");
  const std::string bold = folder.Add("1", kType1 + "NimbusSans-Bold.t1");
  const std::string regular = folder.Add("1", kType1 + "NimbusSans-Regular.t1");
  SystemFontIndex index({folder.root()});

  const IndexedFace* face = index.ByPostScript("nimbusromanregular");
  ASSERT_TRUE(face);
  EXPECT_EQ(face->path, otf);  // OpenType before Type 1 of the same name
  face = index.ByPostScript("nimbussansbold");
  ASSERT_TRUE(face);
  EXPECT_EQ(face->path, bold);
  EXPECT_TRUE(face->bold);
  EXPECT_EQ(face->family, "nimbussans");
  face = index.ByFamily("nimbussans", false, false);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->path, regular);
  // Asking for bold italic gets the bold face when no italic exists, so ByFamily picks a nearest
  // match rather than refusing.
  face = index.ByFamily("nimbussans", true, true);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->path, bold);
  EXPECT_FALSE(index.ByPostScript("nosuchfont"));
  EXPECT_FALSE(index.ByFamily("nosuchfamily", false, false));
  // No face here covers Han, so ByCoverage gives nothing.
  EXPECT_FALSE(index.ByCoverage(kCoverHan));
}

// The Type 1 file sits in subfolder 0 and the OpenType one in 1; First must return the Type 1
// file, with its PostScript name read as well.
TEST(SystemFontIndexTest, FirstFaceMayBeAType1File) {
  FontFolder folder;
  const std::string first = folder.Add("0", kType1 + "D050000L.t1");
  folder.Add("1", kOpenType + "NimbusSans-Regular.otf");
  SystemFontIndex index({folder.root()});
  const IndexedFace* face = index.First();
  ASSERT_TRUE(face);
  EXPECT_EQ(face->path, first);
  EXPECT_EQ(face->postscript, "d050000l");
}

TEST(SystemFontIndexTest, CoverageOfTrueTypeAndType1Faces) {
  FontFolder folder;
  folder.Add("0", kType1 + "NimbusSans-Regular.t1");
  const std::string cjk = folder.Add("1", kDroidFallback);
  SystemFontIndex index({folder.root()});
  // Coverage flags combine with OR; only the CJK file can match.
  const IndexedFace* face = index.ByCoverage(kCoverHan | kCoverKana);
  ASSERT_TRUE(face);
  EXPECT_EQ(face->path, cjk);

  // A second folder with only a Latin face, to check ByCoverage has nothing to fall back on.
  FontFolder latin;
  latin.Add("0", kType1 + "NimbusSans-Regular.t1");
  SystemFontIndex latin_index({latin.root()});
  EXPECT_FALSE(latin_index.ByCoverage(kCoverHan));
  ASSERT_TRUE(latin_index.First());
  EXPECT_EQ(latin_index.First()->postscript, "nimbussansregular");
}

// Every installed URW Type 1 font is found by the PostScript name FreeType gives it.
TEST(SystemFontIndexTest, EveryType1FontFoundByItsName) {
  FontFolder folder;
  std::vector<std::string> paths;
  std::error_code ec;
  // The error_code form keeps a missing folder from throwing; the loop then finds nothing and the
  // ASSERT below fails.
  for (const auto& entry : fs::directory_iterator(kType1, ec)) {
    if (entry.path().extension() == ".t1") paths.push_back(folder.Add("t1", entry.path().string()));
  }
  ASSERT_FALSE(paths.empty());
  SystemFontIndex index({folder.root()});
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const std::string& path : paths) {
    FT_Face ft_face = nullptr;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &ft_face), 0) << path;
    // Names go through NormalizeFontName so they compare with the index's keys.
    const std::string name = NormalizeFontName(FT_Get_Postscript_Name(ft_face));
    FT_Done_Face(ft_face);
    const IndexedFace* face = index.ByPostScript(name);
    ASSERT_TRUE(face) << path;
    EXPECT_EQ(face->path, path);
  }
  FT_Done_FreeType(library);
}

// Every installed single TrueType or OpenType font is found by the PostScript and family
// names FreeType gives it, as the first file by path of that name.
TEST(SystemFontIndexTest, EverySfntFontFoundByItsNames) {
  // Paths are sorted so "first by path" is well defined when several files share a name.
  const std::vector<std::string> folders = {"/usr/share/fonts/truetype", kUrwOpenType};
  std::vector<std::string> paths;
  for (const std::string& folder : folders) {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
      const fs::path ext = entry.path().extension();
      if (ext == ".ttf" || ext == ".otf") paths.push_back(entry.path().string());
    }
  }
  ASSERT_FALSE(paths.empty());
  std::sort(paths.begin(), paths.end());
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const std::string& path : paths) {
    FT_Face ft_face = nullptr;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &ft_face), 0) << path;
    const char* ps = FT_Get_Postscript_Name(ft_face);
    // FreeType can return a null PostScript name and a null family name, so both fall back to an
    // empty string.
    const std::string name = NormalizeFontName(ps ? ps : "");
    const std::string family = NormalizeFontName(ft_face->family_name ? ft_face->family_name : "");
    FT_Done_Face(ft_face);
    // A fresh index per file shows each lookup succeeds without an earlier query having opened
    // files.
    SystemFontIndex index(folders);
    const IndexedFace* face = index.ByPostScript(name);
    ASSERT_TRUE(face) << path;
    EXPECT_EQ(face->postscript, name) << path;
    // Several files may share a name; the index returns the first by path, which sorts no later
    // than this one.
    EXPECT_LE(face->path, path);
    face = index.ByFamily(family, false, false);
    ASSERT_TRUE(face) << path;
    EXPECT_EQ(face->family, family) << path;
  }
  FT_Done_FreeType(library);
}

TEST(SfntNamesTest, NamesOfAFileAndDamagedData) {
  const std::string data = ReadFile(kUrwOpenType + std::string("NimbusSans-Bold.otf"));
  const auto names = ReadSfntNameCandidates(data);
  ASSERT_TRUE(names);
  // The candidates include an empty string along with the family and full names.
  for (const char* name : {"", "nimbussans", "nimbussansbold"}) {
    EXPECT_NE(std::find(names->begin(), names->end(), name), names->end()) << name;
  }
  // Reading the file directly must give the same candidates as reading its bytes.
  EXPECT_EQ(ReadSfntNameCandidatesFromFile(kUrwOpenType + std::string("NimbusSans-Bold.otf")),
            names);
  // Truncated anywhere, collections and other data give nothing or names, never a fault.
  for (size_t size = 0; size < data.size(); size += 97) {
    // The result is discarded; only the absence of a fault is tested.
    ReadSfntNameCandidates(std::string_view(data).substr(0, size));
  }
  // A collection header, all-0xFF data and a missing file each give an empty result.
  EXPECT_FALSE(ReadSfntNameCandidates(std::string("ttcf") + std::string(64, '\0')));
  EXPECT_FALSE(ReadSfntNameCandidates(std::string(64, '\xff')));
  EXPECT_FALSE(ReadSfntNameCandidatesFromFile("/nonexistent/font.ttf"));
}

}  // namespace
}  // namespace engine::font
