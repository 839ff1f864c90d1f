// Helpers for the shading tests: a document to hold objects, and pixel reads from paint
// sources.
#ifndef TESTS_ENGINE_RENDER_SHADING_SHADING_TEST_SUPPORT_H_
#define TESTS_ENGINE_RENDER_SHADING_SHADING_TEST_SUPPORT_H_

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/doc/document.h"
#include "engine/render/paint_source.h"

namespace engine::render {

// An empty document whose object store the tests fill with shadings and functions.
class ShadingTestDocument {
 public:
  ShadingTestDocument() {
    auto qpdf = std::make_unique<QPDF>();
    qpdf->emptyPDF();
    qpdf_ = qpdf.get();
    document_ =
        std::make_unique<doc::Document>(std::move(qpdf), std::vector<QPDFObjectHandle>{}, false);
  }

  doc::Document& document() { return *document_; }

  // A stream with the given dictionary text and data.
  QPDFObjectHandle Stream(const std::string& dict, const std::string& data) {
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(qpdf_, data);
    stream.replaceDict(QPDFObjectHandle::parse(dict));
    return stream;
  }

 private:
  QPDF* qpdf_;
  std::unique_ptr<doc::Document> document_;
};

using Rgba = std::array<int, 4>;

inline Rgba PixelAt(const PaintSource& source, int x, int y) {
  uint8_t rgba[4] = {1, 2, 3, 4};
  source.Generate(x, y, 1, rgba);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// True when the colour channels are within `tolerance` of the expected ones and alpha
// matches exactly; alpha 0 pixels compare by alpha only.
inline bool Near(const Rgba& actual, const Rgba& expected, int tolerance = 3) {
  if (actual[3] != expected[3]) return false;
  if (expected[3] == 0) return true;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(actual[i] - expected[i]) > tolerance) return false;
  }
  return true;
}

inline std::string ToString(const Rgba& p) {
  return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) +
         ", " + std::to_string(p[3]) + ")";
}

}  // namespace engine::render

#endif  // TESTS_ENGINE_RENDER_SHADING_SHADING_TEST_SUPPORT_H_
