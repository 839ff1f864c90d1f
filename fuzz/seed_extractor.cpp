// Writes the seed corpora of the fuzz targets from the shared corpus (the folder the tests
// read) into an output folder, one subfolder per kind of input, each file named by a hash
// of its content:
//   pdf/         every PDF file of the corpus up to 1 MiB
//   jbig2/       JBIG2 images (up to 1 Mpixel) and globals     } in the layouts of
//   ccitt/       CCITT fax images (up to 1 Mpixel), parameters } decoder_inputs.h
//   postscript/  Type 4 function programs with their arity     }
//   cmap/        embedded encoding and ToUnicode CMaps, and the smaller predefined CMaps
//   content/     page and form content streams
// Without the corpus only the predefined CMaps are written, or, when the corpus is required
// (PDFIUM_REQUIRE_CORPUS=1), nothing and the exit status is 1.
// Usage: seed_extractor <output folder>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/color/stream_bytes.h"
#include "engine/doc/document.h"
#include "engine/font/predefined_cmap_data.h"
#include "engine/font/predefined_cmaps.h"
#include "engine/image/image_stream.h"
#include "engine/page/stream_data.h"
#include "fuzz/decoder_inputs.h"
#include "tests/support/corpus.h"

namespace fs = std::filesystem;

namespace {

// Whole PDF files above 1,048,576 bytes are not written as pdf seeds. Their streams, fonts and
// pages are still mined, because FileSeeds parses every file whatever its size.
constexpr uintmax_t kMaxPdfBytes = 1 << 20;
// 262,144 bytes. This caps the image sink and ReadImageStream, Decoded, ReadStreamBytes, and the
// joined page content in PageSeeds, so no single seed of those kinds should grow past it.
constexpr size_t kMaxStreamBytes = 256 << 10;
// Predefined CMap blobs whose raw_size exceeds 65,536 bytes are skipped in PredefinedCMapSeeds.
constexpr size_t kMaxPredefinedCMapBytes = 64 << 10;
// Larger fax and JBIG2 images take the decoder fuzzers seconds per run; the smaller ones
// reach the same code.
constexpr int64_t kMaxBilevelPixels = 1 << 20;

// Writes each seed to folder/kind/<hash>. Equal bytes from different documents get the same name,
// so the later write replaces the earlier file instead of adding one. counts_ still rises on every
// such write.
class SeedWriter {
 public:
  explicit SeedWriter(fs::path folder) : folder_(std::move(folder)) {}

  void Write(const std::string& kind, const std::string& bytes) {
    // An empty seed writes no file and is not counted. A page without contents or an image the
    // sink read nothing from simply vanishes here.
    if (bytes.empty()) return;
    // 64-bit FNV-1a: each byte is xored into the hash, which is then multiplied by the FNV prime.
    // The name depends only on the content, not on the source file.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    // Sixteen hex digits plus the terminator fill the 17 chars. %016llx zero-pads, so every name
    // has the same length.
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
    const fs::path dir = folder_ / kind;
    // A kind's folder is made only when its first seed arrives, so kinds that never get a seed
    // leave no empty folder.
    fs::create_directories(dir);
    // The temporary stream is closed at the end of this statement. An existing file of the same
    // name is truncated and rewritten.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    ++counts_[kind];
  }

  const std::map<std::string, int>& counts() const { return counts_; }

 private:
  fs::path folder_;
  std::map<std::string, int> counts_;
};

// Returns fallback when dict is not a dictionary (for example a null DecodeParms) or when the
// entry is missing or not an integer. A real such as 10.5 also gives fallback.
int IntEntry(QPDFObjectHandle dict, const char* key, int fallback) {
  QPDFObjectHandle value = dict.isDictionary() ? dict.getKey(key) : QPDFObjectHandle::newNull();
  return value.isInteger() ? value.getIntValueAsInt() : fallback;
}

// A missing entry, a non-boolean value or a non-dictionary all read as false.
bool BoolEntry(QPDFObjectHandle dict, const char* key) {
  QPDFObjectHandle value = dict.isDictionary() ? dict.getKey(key) : QPDFObjectHandle::newNull();
  return value.isBool() && value.getBoolValue();
}

// Half the array length, rounded down. For example, Domain [0 1 0 1] gives 2 and [0 1 0] gives 1.
// A missing or non-array entry gives 0.
int ArrayPairs(QPDFObjectHandle dict, const char* key) {
  QPDFObjectHandle value = dict.getKey(key);
  return value.isArray() ? value.getArrayNItems() / 2 : 0;
}

// Collects what ReadImageStream passes to a StringSink bounded by kMaxStreamBytes. The result is
// whatever the sink appended, and Write drops it if that is empty.
std::string EncodedImage(engine::doc::Document& document, QPDFObjectHandle stream) {
  std::string data;
  engine::image::StringSink sink(&data, kMaxStreamBytes);
  engine::image::ReadImageStream(document, stream, nullptr, kMaxStreamBytes, &sink);
  return data;
}

// Only images whose filter is JBIG2 or CCITT yield seeds. Any other filter FindImageFilter
// reports, or none, returns without writing.
void ImageSeeds(engine::doc::Document& document, QPDFObjectHandle image, SeedWriter* out) {
  engine::image::ImageFilter filter;
  QPDFObjectHandle params;
  if (!engine::image::FindImageFilter(image.getDict(), &filter, &params)) return;
  // The product is taken in 64 bits, so 65536 by 65536 does not overflow int. A missing Width or
  // Height gives 0 pixels, which passes the cap.
  const int64_t pixels = static_cast<int64_t>(IntEntry(image.getDict(), "/Width", 0)) *
                         IntEntry(image.getDict(), "/Height", 0);
  // For example, 1024 by 1024 is exactly 1,048,576 and is kept, while 1025 by 1024 is skipped.
  if (pixels > kMaxBilevelPixels) return;
  if (filter == engine::image::ImageFilter::kJbig2) {
    fuzz::Jbig2Input input;
    // Globals are read only when the decode parameters are a dictionary whose JBIG2Globals entry
    // is a stream. Otherwise input.globals stays as default-constructed.
    QPDFObjectHandle globals =
        params.isDictionary() ? params.getKey("/JBIG2Globals") : QPDFObjectHandle::newNull();
    if (globals.isStream()) input.globals = EncodedImage(document, globals);
    input.data = EncodedImage(document, image);
    out->Write("jbig2", fuzz::WriteJbig2Input(input));
  } else if (filter == engine::image::ImageFilter::kCcitt) {
    fuzz::CcittInput input;
    // The fallbacks K 0, Columns 1728 and the false flags apply when an entry is missing, and also
    // when params is not a dictionary at all.
    input.params.k = IntEntry(params, "/K", 0);
    input.params.end_of_line = BoolEntry(params, "/EndOfLine");
    input.params.encoded_byte_align = BoolEntry(params, "/EncodedByteAlign");
    input.params.columns = IntEntry(params, "/Columns", 1728);
    input.params.black_is_1 = BoolEntry(params, "/BlackIs1");
    // Rows fall back to 1 when Height is missing; in that case the pixel check above saw 0 and let
    // the image through.
    input.rows = IntEntry(image.getDict(), "/Height", 1);
    input.data = EncodedImage(document, image);
    out->Write("ccitt", fuzz::WriteCcittInput(input));
  }
}

// Reads the stream through ReadStreamData with the 256 KiB cap. An unreadable stream gives
// whatever was appended, possibly nothing.
std::string Decoded(QPDFObjectHandle stream) {
  std::string data;
  engine::page::ReadStreamData(stream, kMaxStreamBytes, &data);
  return data;
}

// Only stream-valued entries are taken. A name encoding or a dictionary with Differences is
// skipped.
void FontSeeds(QPDFObjectHandle font, SeedWriter* out) {
  for (const char* key : {"/Encoding", "/ToUnicode"}) {
    QPDFObjectHandle cmap = font.getKey(key);
    if (cmap.isStream()) out->Write("cmap", Decoded(cmap));
  }
}

// The tests run in order and a stream lands in at most one branch. An image or form stream never
// becomes a CMap or function seed, even if its dictionary also has those keys.
void StreamSeeds(engine::doc::Document& document, QPDFObjectHandle stream, SeedWriter* out) {
  QPDFObjectHandle dict = stream.getDict();
  if (dict.getKey("/Subtype").isNameAndEquals("/Image")) {
    ImageSeeds(document, stream, out);
  } else if (dict.getKey("/Subtype").isNameAndEquals("/Form")) {
    out->Write("content", Decoded(stream));
  } else if (dict.getKey("/Type").isNameAndEquals("/CMap")) {
    out->Write("cmap", Decoded(stream));
  } else if (IntEntry(dict, "/FunctionType", 0) == 4) {
    fuzz::PostScriptInput input;
    // The arity comes from the number of intervals. For example, Domain [0 1 0 1] and Range [0 1]
    // give 2 inputs and 1 output.
    input.inputs = ArrayPairs(dict, "/Domain");
    input.outputs = ArrayPairs(dict, "/Range");
    // Unlike CMaps and content, the program is read with the colour module's ReadStreamBytes
    // rather than Decoded.
    input.program = engine::color::ReadStreamBytes(stream, kMaxStreamBytes);
    out->Write("postscript", fuzz::WritePostScriptInput(input));
  }
}

// Contents may be one stream or an array of them. Each array part is followed by a newline so
// tokens at the end of one part do not merge with the next. A lone stream gets no newline.
void PageSeeds(QPDFObjectHandle page, SeedWriter* out) {
  QPDFObjectHandle contents = page.getKey("/Contents");
  std::string content;
  if (contents.isStream()) content = Decoded(contents);
  for (int i = 0; contents.isArray() && i < contents.getArrayNItems(); ++i) {
    content += Decoded(contents.getArrayItem(i)) + "\n";
  }
  // Each part is capped separately, so an array can join to more than the cap; the whole is cut
  // back to 256 KiB here.
  out->Write("content", content.substr(0, kMaxStreamBytes));
}

void FileSeeds(const fs::path& path, SeedWriter* out) {
  std::error_code error;
  // On error, file_size returns (uintmax_t)-1, which already fails the size test; the error check
  // makes the rule explicit.
  if (fs::file_size(path, error) <= kMaxPdfBytes && !error) {
    std::ifstream in(path, std::ios::binary);
    out->Write("pdf", std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // Parsing happens even for files too large to be pdf seeds.
  auto qpdf = std::make_unique<QPDF>();
  qpdf->setSuppressWarnings(true);
  std::vector<QPDFObjectHandle> objects;
  try {
    qpdf->processFile(path.c_str());
    objects = qpdf->getAllObjects();
  } catch (...) {
    return;
  }
  // The document takes ownership of the QPDF. The object list was gathered before the move, and
  // its handles are used with this document.
  engine::doc::Document document(std::move(qpdf), {}, true);
  for (QPDFObjectHandle& object : objects) {
    // Each object has its own try, so one object that throws stops only itself, not the rest of
    // the file.
    try {
      if (object.isStream()) {
        StreamSeeds(document, object, out);
      } else if (object.isDictionary() && object.getKey("/Type").isNameAndEquals("/Font")) {
        FontSeeds(object, out);
      } else if (object.isDictionary() && object.getKey("/Type").isNameAndEquals("/Page")) {
        PageSeeds(object, out);
      }
    } catch (...) {
    }
  }
}

// Runs whether or not the corpus exists, so the cmap folder gets these programs even without it.
// Blobs over 64 KiB, or whose program cannot be produced, are skipped.
void PredefinedCMapSeeds(SeedWriter* out) {
  for (size_t i = 0; i < engine::font::kPredefinedCMapCount; ++i) {
    const engine::font::PredefinedCMapBlob& blob = engine::font::kPredefinedCMaps[i];
    std::string program;
    if (blob.raw_size <= kMaxPredefinedCMapBytes &&
        engine::font::PredefinedCMapProgram(blob.name, &program)) {
      out->Write("cmap", program);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 for a wrong argument count, 1 when the corpus is missing and required. A missing
  // but optional corpus only prints the reason and goes on.
  if (argc != 2) {
    std::fprintf(stderr, "usage: seed_extractor <output folder>\n");
    return 2;
  }
  const std::string missing = testing_support::CorpusMissingReason();
  if (!missing.empty()) {
    std::fprintf(stderr, "seed_extractor: %s\n", missing.c_str());
    if (testing_support::CorpusRequired()) return 1;
  }
  SeedWriter out(argv[1]);
  for (const std::string& file : testing_support::CorpusFiles()) FileSeeds(file, &out);
  PredefinedCMapSeeds(&out);
  // Kinds print in alphabetical map order. A kind with no seeds is never a key, so it is not
  // listed.
  for (const auto& [kind, count] : out.counts()) std::printf("%s: %d seeds\n", kind.c_str(), count);
  return 0;
}
