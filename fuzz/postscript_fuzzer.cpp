// The PostScript calculator (Type 4 functions): the input's program compiled for its input
// and output counts (layout in decoder_inputs.h), then evaluated at points inside and at the
// edges of a wide Domain.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/color/function.h"
#include "fuzz/decoder_inputs.h"

namespace {

// Every input of a point takes one of these values, by the point's number.
constexpr float kValues[] = {-1000, -1.5f, -1, 0, 0.25f, 0.5f, 1, 2, 255, 1000};
constexpr int kPoints = 24;

std::string Bounds(int count, const char* low, const char* high) {
  std::string bounds = "[";
  for (int i = 0; i < count; ++i) bounds += std::string(" ") + low + " " + high;
  return bounds + " ]";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::PostScriptInput input = fuzz::ReadPostScriptInput(data, size);
  QPDF qpdf;
  qpdf.setSuppressWarnings(true);
  qpdf.emptyPDF();
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&qpdf, input.program);
  stream.replaceDict(QPDFObjectHandle::parse("<< /FunctionType 4 /Domain " +
                                             Bounds(input.inputs, "-1000", "1000") + " /Range " +
                                             Bounds(input.outputs, "-1000000", "1000000") + " >>"));
  const std::unique_ptr<engine::color::Function> function = engine::color::ParseFunction(stream);
  if (!function) return 0;
  float in[4];
  float out[8];
  constexpr int kValueCount = sizeof(kValues) / sizeof(kValues[0]);
  for (int point = 0; point < kPoints; ++point) {
    for (int i = 0; i < function->inputs(); ++i) in[i] = kValues[(point * 7 + i * 3) % kValueCount];
    function->Call(in, out);
  }
  return 0;
}
