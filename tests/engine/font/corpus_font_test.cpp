// Loads every font dictionary of every corpus file and exercises it: no crash, no hang, and
// fonts with embedded programs mostly load them.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/font/cid_font.h"
#include "engine/font/font_cache.h"
#include "engine/font/font_descriptor.h"
#include "engine/font/simple_font.h"
#include "tests/support/corpus.h"
#include "tests/support/require_corpus.h"

namespace engine::font {
namespace {

namespace fs = std::filesystem;

// fonts and embedded are counted only for fonts that are a FontBase. with_program counts
// descriptors that name any font program.
struct Counts {
  int fonts = 0;
  int with_program = 0;
  int embedded = 0;
};

// Feeds all 256 byte values through the font's code splitter. An offset that fails to advance
// aborts this helper instead of looping forever. The per-code queries' results are ignored; only
// crashes or hangs show.
void Exercise(const Font& font, Counts* counts) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  size_t offset = 0;
  while (offset < bytes.size()) {
    int length = 0;
    size_t before = offset;
    uint32_t code = font.NextCode(bytes, &offset, &length);
    ASSERT_GT(offset, before);
    font.Width(code);
    font.GlyphOutline(code);
    font.Unicode(code);
    float w1y, vx, vy;
    font.VerticalMetrics(code, &w1y, &vx, &vy);
  }
  if (auto* base = dynamic_cast<const FontBase*>(&font)) {
    ++counts->fonts;
    if (base->embedded()) ++counts->embedded;
  }
}

TEST(CorpusFontTest, EveryFontLoads) {
  REQUIRE_CORPUS();
  const std::vector<std::string> paths = testing_support::CorpusFiles();
  Counts counts;
  int files = 0;
  for (const std::string& path : paths) {
    // A fresh QPDF per file. Files that fail to open are skipped and not counted in files.
    QPDF qpdf;
    qpdf.setSuppressWarnings(true);
    try {
      qpdf.processFile(path.c_str());
    } catch (const std::exception&) {
      continue;
    }
    ++files;
    FontCache cache;
    std::vector<QPDFObjectHandle> objects;
    try {
      objects = qpdf.getAllObjects();
    } catch (const std::exception&) {
      continue;
    }
    for (QPDFObjectHandle& object : objects) {
      try {
        if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font")) {
          continue;
        }
        std::string subtype = object.getKey("/Subtype").isName()
                                  ? object.getKey("/Subtype").getName()
                                  : std::string();
        // Descendant CIDFonts are skipped here, since they are reached through their Type0 parent.
        if (subtype == "/CIDFontType0" || subtype == "/CIDFontType2") continue;
        QPDFObjectHandle descriptor = object.getKey("/FontDescriptor");
        if (subtype == "/Type0") {
          QPDFObjectHandle d = object.getKey("/DescendantFonts");
          if (d.isArray() && d.getArrayNItems() > 0) {
            // A Type0 font has no descriptor of its own, so the first descendant's descriptor
            // decides has_program.
            descriptor = d.getArrayItem(0).getKeyIfDict("/FontDescriptor");
          }
        }
        bool has_program =
            FontDescriptor::Read(descriptor).program_kind != FontDescriptor::ProgramKind::kNone;
        std::shared_ptr<const Font> font = cache.Load(object);
        ASSERT_NE(font, nullptr);
        if (has_program) ++counts.with_program;
        // Comparing with this snapshot tells whether Exercise counted this particular font as
        // embedded.
        int embedded_before = counts.embedded;
        Exercise(*font, &counts);
        if (has_program && counts.embedded == embedded_before && getenv("FONT_CORPUS_VERBOSE")) {
          printf("not loaded: %s %s\n", fs::path(path).filename().c_str(),
                 object.unparse().c_str());
        }
      } catch (const std::exception&) {
      }
    }
  }
  printf("%d files, %d fonts, %d with programs, %d loaded from them\n", files, counts.fonts,
         counts.with_program, counts.embedded);
  EXPECT_GT(files, 0);
  // At least 95% of fonts with programs must load them: for example, 200 with programs need 190
  // embedded. Integer multiplication avoids rounding.
  EXPECT_GE(counts.embedded * 100, counts.with_program * 95);
}

}  // namespace
}  // namespace engine::font
