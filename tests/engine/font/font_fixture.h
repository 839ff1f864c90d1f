// Test helpers for fonts: a qpdf document built from fixture objects, a font cache over it,
// and the installed font files the tests embed.
#ifndef TESTS_ENGINE_FONT_FONT_FIXTURE_H_
#define TESTS_ENGINE_FONT_FONT_FIXTURE_H_

#include <qpdf/QPDF.hh>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/font/font_cache.h"
#include "tests/support/pdf_builder.h"

namespace engine::font {

inline const char kUrwOpenType[] = "/usr/share/fonts/opentype/urw-base35/";
inline const char kUrwType1[] = "/usr/share/fonts/type1/urw-base35/";
inline const char kDroidFallback[] = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Objects go in with PdfBuilder's numbering; Font(n) loads object n as a font.
class FontFixture {
 public:
  FontFixture() : builder_(testing_support::PdfBuilder::WithPages({"/MediaBox [0 0 10 10]"})) {}

  FontFixture& Object(int number, const std::string& body) {
    builder_.Object(number, body);
    return *this;
  }
  FontFixture& Stream(int number, const std::string& dict, const std::string& data) {
    builder_.Stream(number, dict, data);
    return *this;
  }

  std::shared_ptr<const font::Font> Load(int number) {
    Open();
    return cache_.Load(qpdf_->getObjectByID(number, 0));
  }
  // Loads `program` embedded as a symbolic TrueType font (objects 10 to 12).
  std::shared_ptr<const font::Font> LoadSymbolicTrueType(const std::string& program) {
    return Object(10,
                  "<< /Type /Font /Subtype /TrueType /BaseFont /Squares "
                  "/FontDescriptor 11 0 R >>")
        .Object(11, "<< /Type /FontDescriptor /Flags 4 /FontFile2 12 0 R >>")
        .Stream(12, "", program)
        .Load(10);
  }
  QPDFObjectHandle Get(int number) {
    Open();
    return qpdf_->getObjectByID(number, 0);
  }
  FontCache& cache() { return cache_; }

 private:
  void Open() {
    if (qpdf_) return;
    data_ = builder_.Build();
    qpdf_ = std::make_unique<QPDF>();
    qpdf_->setSuppressWarnings(true);
    qpdf_->processMemoryFile("fixture", data_.data(), data_.size());
  }

  testing_support::PdfBuilder builder_;
  std::string data_;
  std::unique_ptr<QPDF> qpdf_;
  FontCache cache_;
};

// Helpers for unicode comparisons.
inline std::u32string U(const char32_t* s) { return std::u32string(s); }

}  // namespace engine::font

#endif  // TESTS_ENGINE_FONT_FONT_FIXTURE_H_
