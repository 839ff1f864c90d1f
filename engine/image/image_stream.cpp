// Reading an image's data through qpdf's stream filters.
#include "engine/image/image_stream.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/doc/document.h"
#include "engine/doc/scratch_stream.h"

namespace engine::image {
namespace {

// The most of an image's raw (undecoded) data that is read.
constexpr size_t kMaxRawBytes = size_t{256} << 20;

// Collects the first `limit` bytes written and drops the rest; never throws.
class TruncatingSink : public Pipeline {
 public:
  // Keeps only the pointer, so `out` must outlive the sink; bytes already in `out` count towards
  // `limit`.
  TruncatingSink(std::string* out, size_t limit)
      : Pipeline("image raw data", nullptr), out_(out), limit_(limit) {}
  void write(unsigned char const* data, size_t len) override {
    // Appends only what still fits and silently drops the rest, so the qpdf transfer always runs
    // to its end: with limit 10, 8 bytes held and a write of 5, two bytes are appended and three
    // dropped.
    out_->append(reinterpret_cast<const char*>(data), std::min(len, limit_ - out_->size()));
  }
  void finish() override {}

 private:
  std::string* out_;
  size_t limit_;
};

// Passes data on and throws once more than `limit` bytes went through.
class LimitPipeline : public Pipeline {
 public:
  // `count_` totals what was passed on to `next`, so ReadImageStream can tell afterwards whether
  // anything arrived, even when the transfer was stopped.
  LimitPipeline(Pipeline* next, size_t limit) : Pipeline("image limit", next), limit_(limit) {}
  void write(unsigned char const* data, size_t len) override {
    // Compared as a difference so that `count_ + len` cannot wrap. With limit 100, 90 bytes passed
    // and a write of 20, the first 10 go on, `count_` becomes 100 and the exception stops the
    // transfer; a later write passes nothing and throws again.
    if (len > limit_ - count_) {
      size_t rest = limit_ - count_;
      count_ = limit_;
      if (rest > 0) getNext()->write(data, rest);
      throw std::length_error("image data exceeds its limit");
    }
    count_ += len;
    getNext()->write(data, len);
  }
  void finish() override { getNext()->finish(); }
  size_t count() const { return count_; }

 private:
  size_t limit_;
  size_t count_ = 0;
};

// Inline images may name filters by these abbreviations. Any other name comes back as given, so
// every later check compares against full names only.
std::string FullFilterName(const std::string& name) {
  static const std::pair<const char*, const char*> kAbbreviations[] = {
      {"/AHx", "/ASCIIHexDecode"}, {"/A85", "/ASCII85Decode"},  {"/LZW", "/LZWDecode"},
      {"/Fl", "/FlateDecode"},     {"/RL", "/RunLengthDecode"}, {"/CCF", "/CCITTFaxDecode"},
      {"/DCT", "/DCTDecode"}};
  for (const auto& [abbreviation, full] : kAbbreviations) {
    if (name == abbreviation) return full;
  }
  return name;
}

// The filters that qpdf does not decode here: their data is handed on still encoded, for the image
// decoder to handle.
ImageFilter SpecificFilter(const std::string& name) {
  if (name == "/DCTDecode") return ImageFilter::kDct;
  if (name == "/JPXDecode") return ImageFilter::kJpx;
  if (name == "/CCITTFaxDecode") return ImageFilter::kCcitt;
  if (name == "/JBIG2Decode") return ImageFilter::kJbig2;
  return ImageFilter::kNone;
}

// The filters qpdf decodes for this module; /Crypt is among them.
bool IsGenericFilter(const std::string& name) {
  return name == "/ASCIIHexDecode" || name == "/ASCII85Decode" || name == "/LZWDecode" ||
         name == "/FlateDecode" || name == "/RunLengthDecode" || name == "/Crypt";
}

// Tries the full key first, then the inline-image `abbreviation`; a non-dictionary yields null, so
// a missing dictionary reads the same as a missing entry.
QPDFObjectHandle Entry(QPDFObjectHandle dict, const char* key, const char* abbreviation) {
  if (!dict.isDictionary()) return QPDFObjectHandle::newNull();
  QPDFObjectHandle value = dict.getKey(key);
  if (value.isNull() && abbreviation) value = dict.getKey(abbreviation);
  return value;
}

struct FilterStep {
  std::string name;
  QPDFObjectHandle params;
};

// The filter chain of an image dictionary; false when it is malformed.
bool FilterChain(QPDFObjectHandle dict, std::vector<FilterStep>* chain) {
  // No /Filter gives an empty chain and true; a value that is neither a name, an array nor null
  // makes the chain malformed.
  QPDFObjectHandle filter = Entry(dict, "/Filter", "/F");
  QPDFObjectHandle params = Entry(dict, "/DecodeParms", "/DP");
  std::vector<QPDFObjectHandle> names;
  if (filter.isName()) {
    names.push_back(filter);
  } else if (filter.isArray()) {
    names = filter.getArrayAsVector();
  } else if (!filter.isNull()) {
    return false;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (!names[i].isName()) return false;
    FilterStep step;
    step.name = FullFilterName(names[i].getName());
    // An array of parameters pairs with the filters by index, and missing entries stay null. A
    // single non-array value applies only when there is exactly one filter.
    if (params.isArray()) {
      if (static_cast<int>(i) < params.getArrayNItems()) {
        step.params = params.getArrayItem(static_cast<int>(i));
      }
    } else if (names.size() == 1) {
      step.params = params;
    }
    // Anything but a dictionary, such as a null array entry, becomes null, so consumers only need
    // to test for a dictionary.
    if (!step.params.isInitialized() || !step.params.isDictionary()) {
      step.params = QPDFObjectHandle::newNull();
    }
    chain->push_back(std::move(step));
  }
  return true;
}

// Runs the generic filters `steps` over `data` into `out`.
void RunGenericFilters(doc::Document& document, const std::string& data,
                       const std::vector<FilterStep>& steps, LimitPipeline* out) {
  // Without filters the data goes straight through the limit stage, and the scratch stream is not
  // used.
  if (steps.empty()) {
    out->write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    return;
  }
  QPDFObjectHandle filters = QPDFObjectHandle::newArray();
  QPDFObjectHandle params = QPDFObjectHandle::newArray();
  for (const FilterStep& step : steps) {
    filters.appendItem(QPDFObjectHandle::newName(step.name));
    params.appendItem(doc::ScalarCopy(step.params));
  }
  // The document's one scratch stream is reused: each call replaces its data and filters, so its
  // output must be piped completely before another call.
  QPDFObjectHandle& stream = document.cache<doc::ScratchStream>().stream();
  stream.replaceStreamData(data, filters, params);
  // qpdf_dl_specialized makes qpdf decode the filters given, all of them generic here; qpdf errors
  // surface as exceptions to ReadImageStream's catch.
  stream.pipeStreamData(out, nullptr, 0, qpdf_dl_specialized, true, false);
}

}  // namespace

bool FindImageFilter(const QPDFObjectHandle& dict, ImageFilter* filter, QPDFObjectHandle* params) {
  std::vector<FilterStep> chain;
  if (!FilterChain(dict, &chain)) return false;
  *filter = ImageFilter::kNone;
  *params = QPDFObjectHandle::newNull();
  for (size_t i = 0; i < chain.size(); ++i) {
    ImageFilter specific = SpecificFilter(chain[i].name);
    if (specific != ImageFilter::kNone) {
      // An image-specific filter anywhere but last fails: [/DCTDecode /FlateDecode] returns false,
      // while [/FlateDecode /DCTDecode] reports kDct with the second entry's parameters.
      if (i + 1 != chain.size()) return false;
      *filter = specific;
      *params = chain[i].params;
    } else if (!IsGenericFilter(chain[i].name)) {
      return false;
    }
  }
  return true;
}

bool ReadImageStream(doc::Document& document, QPDFObjectHandle image,
                     const std::string* inline_data, size_t limit, Pipeline* out) {
  QPDFObjectHandle dict = image.isStream() ? image.getDict() : image;
  std::vector<FilterStep> chain;
  if (!FilterChain(dict, &chain)) return false;
  // The image-specific last filter is taken off the chain, so only generic filters run and its
  // input reaches `out` still encoded.
  const bool specific = !chain.empty() && SpecificFilter(chain.back().name) != ImageFilter::kNone;
  if (specific) chain.pop_back();
  for (const FilterStep& step : chain) {
    if (!IsGenericFilter(step.name)) return false;
  }
  LimitPipeline limited(out, limit);
  // qpdf reports a failed transfer, also one that a sink stopped on purpose, by catching
  // the exception; what arrived before counts either way. Its decryption does not survive
  // a sink that throws while the transfer finishes (it decrypts again with a released
  // cipher), so the data of an encrypted document is decrypted whole first and filtered in
  // the scratch document.
  const bool decrypt_first = document.encrypted();
  try {
    // Inline data always goes through the scratch stream, whether or not the document is
    // encrypted.
    if (inline_data) {
      RunGenericFilters(document, *inline_data, chain, &limited);
    } else if (!image.isStream()) {
      return false;
    } else if (!specific && !decrypt_first) {
      image.pipeStreamData(&limited, nullptr, 0, qpdf_dl_specialized, true, false);
    } else if (chain.empty() && !decrypt_first) {
      image.pipeStreamData(&limited, nullptr, 0, qpdf_dl_none, true, false);
    } else {
      std::string raw;
      TruncatingSink sink(&raw, kMaxRawBytes);
      image.pipeStreamData(&sink, nullptr, 0, qpdf_dl_none, true, false);
      RunGenericFilters(document, raw, chain, &limited);
    }
  } catch (const std::exception&) {
  }
  // A qpdf failure and a deliberate stop both end up in the catch above; the result depends only
  // on whether any byte got past the limit stage.
  return limited.count() > 0;
}

StringSink::StringSink(std::string* out, size_t limit)
    : Pipeline("image string", nullptr), out_(out), limit_(limit) {}

void StringSink::write(unsigned char const* data, size_t len) {
  // Unlike TruncatingSink, this fails the whole transfer once a write would pass the limit, and
  // appends none of that write.
  if (len > limit_ - out_->size()) throw std::length_error("image data exceeds its limit");
  out_->append(reinterpret_cast<const char*>(data), len);
}

}  // namespace engine::image
