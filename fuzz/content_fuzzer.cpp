// The content stream interpreter: the input parsed as page content into page objects, with
// resources of every kind to draw on (simple, CID and Type 3 fonts, an image, a form that
// draws itself, special colour spaces, graphics states with a soft mask, a shading, tiling
// and shading patterns, a marked-content property list).
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/doc/document.h"
#include "engine/geom/rect.h"
#include "engine/page/content_parser.h"

namespace {

// A document holding the resources. Parsing caches what it loads (fonts, colour spaces) in
// the document, which is the same for every input, so one document serves them all.
class ContentResources {
 public:
  ContentResources() {
    auto qpdf = std::make_unique<QPDF>();
    qpdf->setSuppressWarnings(true);
    qpdf->emptyPDF();
    qpdf_ = qpdf.get();
    resources_ = qpdf_->makeIndirectObject(QPDFObjectHandle::newDictionary());
    AddFonts();
    AddXObjects();
    Add("/ColorSpace", "/CS1", Object("[/Indexed /DeviceRGB 1 <000000FFFF00>]"));
    Add("/ColorSpace", "/CS2",
        Object("[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
               "/C0 [0 0 0 0] /C1 [0 1 1 0] /N 1 >>]"));
    Add("/ColorSpace", "/CS3", Object("[/Pattern /DeviceRGB]"));
    Add("/ColorSpace", "/CS4", Object("[/Lab << /WhitePoint [0.95 1 1.09] >>]"));
    const QPDFObjectHandle axial = Object(
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Extend [true true] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>");
    Add("/Shading", "/Sh1", axial);
    QPDFObjectHandle tiling = Stream(
        "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 >>",
        "0 0 5 5 re f /P1 scn 5 5 5 5 re f");
    tiling.getDict().replaceKey("/Resources", resources_);
    Add("/Pattern", "/P1", tiling);
    QPDFObjectHandle shading_pattern = Object("<< /PatternType 2 >>");
    shading_pattern.replaceKey("/Shading", axial);
    Add("/Pattern", "/P2", shading_pattern);
    QPDFObjectHandle mask_group = Stream(
        "<< /Subtype /Form /BBox [0 0 100 100] /Group << /S /Transparency /CS "
        "/DeviceGray >> >>",
        "0.5 g 0 0 50 50 re f");
    QPDFObjectHandle masked = Object("<< /CA 0.5 /ca 0.5 /BM /Multiply /LW 2 /D [[3 1] 0] >>");
    QPDFObjectHandle soft_mask = Object("<< /Type /Mask /S /Luminosity >>");
    soft_mask.replaceKey("/G", mask_group);
    masked.replaceKey("/SMask", soft_mask);
    Add("/ExtGState", "/GS1", masked);
    Add("/ExtGState", "/GS2", Object("<< /SMask /None /TR /Identity /LC 1 /LJ 2 /ML 3 >>"));
    Add("/Properties", "/MC1", Object("<< /Type /OCG /Name (Layer) >>"));
    document_ = std::make_unique<engine::doc::Document>(std::move(qpdf),
                                                        std::vector<QPDFObjectHandle>(), true);
  }

  void Interpret(std::string_view content) {
    engine::page::ContentContext context;
    context.resources = resources_;
    context.area = engine::geom::Rect{0, 0, 612, 792};
    engine::page::ParseContentBytes(*document_, content, context);
  }

 private:
  QPDFObjectHandle Object(const std::string& text) { return QPDFObjectHandle::parse(text); }

  QPDFObjectHandle Stream(const std::string& dict, const std::string& data) {
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(qpdf_, data);
    QPDFObjectHandle entries = Object(dict);
    for (const std::string& key : entries.getKeys()) {
      stream.getDict().replaceKey(key, entries.getKey(key));
    }
    return stream;
  }

  void Add(const std::string& category, const std::string& name, QPDFObjectHandle object) {
    if (!resources_.hasKey(category)) {
      resources_.replaceKey(category, QPDFObjectHandle::newDictionary());
    }
    resources_.getKey(category).replaceKey(name, object);
  }

  void AddFonts() {
    Add("/Font", "/F1",
        Object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding "
               ">>"));
    Add("/Font", "/F2",
        Object("<< /Type /Font /Subtype /Type0 /BaseFont /Substituted /Encoding /Identity-H "
               "/DescendantFonts [<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Substituted "
               "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
               "/DW 1000 /W [1 [500 600] 10 20 300] >>] >>"));
    QPDFObjectHandle type3 = Object(
        "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] "
        "/FontBBox [0 0 500 500] /FirstChar 65 /LastChar 66 /Widths [500 600] "
        "/Encoding << /Differences [65 /square /self] >> >>");
    QPDFObjectHandle procs = QPDFObjectHandle::newDictionary();
    procs.replaceKey("/square", Stream("<< >>", "500 0 0 0 500 500 d1 0 0 500 500 re f"));
    // A glyph that shows itself: nesting must stop.
    procs.replaceKey("/self", Stream("<< >>", "600 0 d0 BT /F3 1 Tf (B) Tj ET"));
    type3.replaceKey("/CharProcs", procs);
    type3.replaceKey("/Resources", resources_);
    Add("/Font", "/F3", type3);
  }

  void AddXObjects() {
    Add("/XObject", "/Im1",
        Stream("<< /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
               "/BitsPerComponent 8 >>",
               std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12)));
    // A form that draws itself: nesting must stop.
    QPDFObjectHandle form = Stream("<< /Subtype /Form /BBox [0 0 100 100] >>",
                                   "0 0 m 50 50 l S 0.5 0 0 0.5 0 0 cm /Fm1 Do");
    form.getDict().replaceKey("/Resources", resources_);
    Add("/XObject", "/Fm1", form);
  }

  QPDF* qpdf_ = nullptr;
  // Declared before the resources so that their handles go before the document does.
  std::unique_ptr<engine::doc::Document> document_;
  QPDFObjectHandle resources_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ContentResources resources;
  resources.Interpret(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
