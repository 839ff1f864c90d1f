// Image decoding: reads the image dictionary, runs the data through its filter into
// 8-bit pixels at the requested reduction, and applies stencil, colour-key, Mask and SMask
// masking.
#include "engine/image/image_decoder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/color/color_space.h"
#include "engine/doc/document.h"
#include "engine/image/bilevel_reducer.h"
#include "engine/image/ccitt_decoder.h"
#include "engine/image/dct_decoder.h"
#include "engine/image/image_stream.h"
#include "engine/image/jbig2_decoder.h"
#include "engine/image/jpx_decoder.h"
#include "engine/image/plane.h"
#include "engine/image/sample_converter.h"
#include "engine/image/sample_rows.h"

namespace engine::image {
namespace {

// Encoded data for DCT, JPX, CCITT and JBIG2 is read whole; this bounds it.
constexpr size_t kMaxEncodedBytes = size_t{256} << 20;

// What a plane's pixels mean.
enum class PlaneKind {
  kColor,    // RGBA through the colour space
  kStencil,  // one channel of coverage: decoded sample 0 paints (ImageMask, Mask streams)
  kGray,     // one channel of the decoded grey level (SMask)
};

// Tries the full key first, then the abbreviation used in inline image dictionaries when the full
// key gives null. `abbreviation` may be null.
QPDFObjectHandle Entry(QPDFObjectHandle dict, const char* key, const char* abbreviation) {
  QPDFObjectHandle value = dict.getKey(key);
  if (value.isNull() && abbreviation) value = dict.getKey(abbreviation);
  return value;
}

// Non-numbers and magnitudes of 1e9 or more give `fallback`. NaN also fails the comparison and
// gives `fallback`. Other values truncate toward zero, so 3.7 gives 3 and -2.5 gives -2.
int IntEntry(QPDFObjectHandle dict, const char* key, const char* abbreviation, int fallback) {
  QPDFObjectHandle value = Entry(dict, key, abbreviation);
  if (!value.isNumber()) return fallback;
  double number = value.getNumericValue();
  if (!(std::fabs(number) < 1e9)) return fallback;
  return static_cast<int>(number);
}

// Anything but a true boolean reads as false, including a missing key.
bool BoolEntry(QPDFObjectHandle dict, const char* key, const char* abbreviation) {
  QPDFObjectHandle value = Entry(dict, key, abbreviation);
  return value.isBool() && value.getBoolValue();
}

// Reads at most one pair per possible component. A single non-number empties the result, so
// callers fall back to their defaults instead of using part of the array.
std::vector<float> NumberArray(QPDFObjectHandle array) {
  std::vector<float> numbers;
  if (!array.isArray()) return numbers;
  int count = std::min(array.getArrayNItems(), 2 * color::kMaxComponents);
  for (int i = 0; i < count; ++i) {
    QPDFObjectHandle item = array.getArrayItem(i);
    if (!item.isNumber()) return {};
    numbers.push_back(static_cast<float>(item.getNumericValue()));
  }
  return numbers;
}

// Returns null for any other count, which callers treat as an unusable image.
std::shared_ptr<const color::ColorSpace> DeviceSpaceFor(int components) {
  switch (components) {
    case 1:
      return color::DeviceGray();
    case 3:
      return color::DeviceRGB();
    case 4:
      return color::DeviceCMYK();
    default:
      return nullptr;
  }
}

// The reduction of one axis: how many source pixels make one decoded pixel.
int AxisFactor(int source, int wanted) {
  // No reduction when no limit is set or the source already fits. Integer division can leave the
  // result above `wanted`: a source of 1000 with 300 wanted gives factor 3, which is 333 pixels.
  if (wanted <= 0 || source <= wanted) return 1;
  return std::max(1, source / wanted);
}

// One image (the image itself or one of its masks) being decoded into a plane.
class PlaneDecoder {
 public:
  // `inline_data` holds the bytes of an inline image, or is null for a stream. `document` is held
  // by reference.
  PlaneDecoder(doc::Document& document, QPDFObjectHandle image, const std::string* inline_data,
               QPDFObjectHandle resources, PlaneKind kind)
      : document_(document),
        image_(std::move(image)),
        inline_data_(inline_data),
        resources_(std::move(resources)),
        kind_(kind) {}

  // Reads the dictionary; false when it does not describe a usable image.
  bool Open();

  // Decodes at a reduction by the given factors per axis.
  bool Decode(int factor_x, int factor_y, Plane* out);

  int width() const { return width_; }
  int height() const { return height_; }
  QPDFObjectHandle dict() const { return dict_; }
  bool image_mask() const { return image_mask_; }
  const std::shared_ptr<const color::ColorSpace>& space() const { return space_; }
  void set_color_key(std::vector<int> key) { color_key_ = std::move(key); }
  // The opacity a JPX image carries itself (SMaskInData), once decoded; else null.
  const Plane* embedded_alpha() const { return has_embedded_alpha_ ? &embedded_alpha_ : nullptr; }
  // SMaskInData 2: colours were premultiplied with that opacity.
  bool embedded_alpha_premultiplied() const { return smask_in_data_ == 2; }

 private:
  // Sets up the converter for samples of `format` arriving at `reduction` already.
  void Prepare(const SampleFormat& format, int reduction, int factor_x, int factor_y,
               std::shared_ptr<const color::ColorSpace> space, bool dict_decode);
  // Sets up the converter for one bit per pixel from a bilevel decoder; false when the
  // colour space takes more than one component.
  bool PrepareBilevel(int factor_x, int factor_y);
  bool ReadRaw();
  bool ReadEncoded(std::string* data);
  bool DecodeDct(int factor_x, int factor_y);
  bool DecodeCcitt(int factor_x, int factor_y);
  bool DecodeJpx(int factor_x, int factor_y);
  bool DecodeJbig2(int factor_x, int factor_y);

  doc::Document& document_;
  QPDFObjectHandle image_;
  const std::string* inline_data_;
  QPDFObjectHandle resources_;
  PlaneKind kind_;

  // The stream's dictionary, or `image_` itself when an inline image is passed as a dictionary.
  QPDFObjectHandle dict_;
  int width_ = 0;
  int height_ = 0;
  int bits_ = 8;
  bool image_mask_ = false;
  ImageFilter filter_ = ImageFilter::kNone;
  QPDFObjectHandle params_;
  std::shared_ptr<const color::ColorSpace> space_;
  // Colour-key ranges from a Mask array, a min and max for each component. Prepare drops them when
  // the count does not match.
  std::vector<int> color_key_;
  // Nonzero only for JPX colour images; Open reads it only in that case.
  int smask_in_data_ = 0;
  Plane embedded_alpha_;
  bool has_embedded_alpha_ = false;

  // The layout of rows arriving from the filter, set by Prepare. ReadRaw sizes its rows from it.
  SampleFormat format_;
  // Collects rows into the reduced plane; Decode takes the result from Finish.
  std::unique_ptr<PlaneSink> reducer_;
  std::unique_ptr<SampleConverter> converter_;
  // Where the decoded rows go: the converter, or for one-bit samples the reducer itself.
  RowSink* rows_ = nullptr;
};

bool PlaneDecoder::Open() {
  // An inline image may arrive as a bare dictionary instead of a stream.
  dict_ = image_.isStream() ? image_.getDict() : image_;
  if (!dict_.isDictionary()) return false;
  width_ = IntEntry(dict_, "/Width", "/W", 0);
  height_ = IntEntry(dict_, "/Height", "/H", 0);
  if (width_ <= 0 || height_ <= 0 || width_ > kMaxImageDimension || height_ > kMaxImageDimension) {
    return false;
  }
  if (!FindImageFilter(dict_, &filter_, &params_)) return false;
  image_mask_ = BoolEntry(dict_, "/ImageMask", "/IM");
  // An ImageMask image asked for as colour becomes a stencil. Masks keep the kind their caller
  // asked for.
  if (kind_ == PlaneKind::kColor && image_mask_) kind_ = PlaneKind::kStencil;
  // The default depth is 1 bit for image masks and 8 otherwise. CCITT, JBIG2 and image masks are
  // forced to 1 bit whatever the dictionary says.
  bits_ = IntEntry(dict_, "/BitsPerComponent", "/BPC", image_mask_ ? 1 : 8);
  if (filter_ == ImageFilter::kCcitt || filter_ == ImageFilter::kJbig2 || image_mask_) bits_ = 1;
  // JPX data carries its own depth, so BitsPerComponent is not checked for it.
  if (filter_ != ImageFilter::kJpx && bits_ != 1 && bits_ != 2 && bits_ != 4 && bits_ != 8 &&
      bits_ != 16) {
    return false;
  }
  if (filter_ == ImageFilter::kJpx && kind_ == PlaneKind::kColor) {
    smask_in_data_ = IntEntry(dict_, "/SMaskInData", nullptr, 0);
  }
  if (kind_ == PlaneKind::kColor) {
    QPDFObjectHandle space = Entry(dict_, "/ColorSpace", "/CS");
    if (!space.isNull()) space_ = color::ResolveColorSpace(document_, space, resources_);
    // JPX may omit ColorSpace, because DecodeJpx can take the space from the data. Every other
    // colour image needs a space that resolves.
    if (!space_ && filter_ != ImageFilter::kJpx) return false;
    // Pattern spaces and spaces with no components cannot describe samples.
    if (space_ && (space_->family() == color::Family::kPattern || space_->components() < 1)) {
      return false;
    }
  }
  return true;
}

void PlaneDecoder::Prepare(const SampleFormat& format, int reduction, int factor_x, int factor_y,
                           std::shared_ptr<const color::ColorSpace> space, bool dict_decode) {
  format_ = format;
  // Colour planes are RGBA; mask planes have one channel.
  const int channels = kind_ == PlaneKind::kColor ? 4 : 1;
  // The filter has already reduced by `reduction`, so only the quotient remains, at least 1. A
  // factor of 6 after a DCT reduction of 4 leaves 1, so the result stays larger than asked.
  factor_x = std::max(1, factor_x / reduction);
  factor_y = std::max(1, factor_y / reduction);
  const int components = format.components;
  // When `dict_decode` is false, the dictionary's Decode array is ignored.
  std::vector<float> decode =
      dict_decode ? NumberArray(Entry(dict_, "/Decode", "/D")) : std::vector<float>();
  float low = 0.0f;
  float high = 1.0f;
  std::vector<int> key = color_key_;
  if (kind_ != PlaneKind::kColor) {
    // For masks only the first pair is used; low and high are what sample values 0 and maximum map
    // to.
    if (decode.size() >= 2) {
      low = decode[0];
      high = decode[1];
    }
  } else {
    // A Decode array of the wrong length is replaced as a whole by the colour space's defaults for
    // each component at this bit depth.
    if (decode.size() != static_cast<size_t>(2 * components)) {
      decode.resize(2 * components);
      for (int i = 0; i < components; ++i) {
        space->DefaultDecode(i, format.bits, &decode[2 * i], &decode[2 * i + 1]);
      }
    }
    // A colour key of the wrong length is dropped instead of being used in part.
    if (key.size() != static_cast<size_t>(2 * components)) key.clear();
  }
  // One-bit single-component samples skip the converter. The table gives one pixel of `channels`
  // bytes per sample value, and the reducer reads the pixels for 0 and 1 at offsets 0 and
  // `channels`.
  if (format.bits == 1 && components == 1) {
    const std::vector<uint8_t> table = kind_ == PlaneKind::kColor
                                           ? ColorTable(1, *space, decode, key)
                                           : MaskTable(1, low, high, kind_ == PlaneKind::kStencil);
    reducer_ = std::make_unique<BilevelReducer>(format.width, format.height, channels, factor_x,
                                                factor_y, &table[0], &table[channels]);
    // Rows of bits go straight into the reducer.
    rows_ = reducer_.get();
    return;
  }
  // Every other layout passes through a SampleConverter that writes into a box reducer.
  reducer_ =
      std::make_unique<BoxReducer>(format.width, format.height, channels, factor_x, factor_y);
  // Masks convert through low and high only; colour images use the space, the Decode array and the
  // colour key.
  if (kind_ != PlaneKind::kColor) {
    converter_ = std::make_unique<SampleConverter>(format, low, high, kind_ == PlaneKind::kStencil,
                                                   reducer_.get());
  } else {
    converter_ =
        std::make_unique<SampleConverter>(format, std::move(space), decode, key, reducer_.get());
  }
  rows_ = converter_.get();
}

bool PlaneDecoder::ReadRaw() {
  // Cuts the stream's bytes into rows of RowBytes and passes each full row on, up to `height`
  // rows.
  RowAssembler rows(format_.RowBytes(), format_.height, rows_);
  // Reading stops at exactly the bytes the image needs.
  size_t limit = format_.RowBytes() * static_cast<size_t>(format_.height);
  if (!ReadImageStream(document_, image_, inline_data_, limit, &rows)) return false;
  // The last, incomplete row of short data is still delivered, so truncated data yields the rows
  // it holds.
  rows.FlushPartialRow();
  return rows.rows_done() > 0;
}

bool PlaneDecoder::ReadEncoded(std::string* data) {
  // The encoded data is read whole into one string, capped at 256 MiB.
  StringSink sink(data, kMaxEncodedBytes);
  return ReadImageStream(document_, image_, inline_data_, kMaxEncodedBytes, &sink);
}

bool PlaneDecoder::DecodeDct(int factor_x, int factor_y) {
  std::string data;
  if (!ReadEncoded(&data)) return false;
  DctDecoder decoder;
  int transform = -1;
  // -1 marks the parameter as absent so the JPEG decoder chooses the transform itself.
  if (params_.isDictionary()) transform = IntEntry(params_, "/ColorTransform", nullptr, -1);
  // JPEG scaling applies to both axes at once, so the smaller factor is used and Prepare does the
  // rest. Factors 8 and 3 give a reduction of 2, and Prepare then applies 4 and 1.
  int reduction = std::min(factor_x, factor_y);
  if (!decoder.Start(data, transform, reduction)) return false;
  const SampleFormat& format = decoder.format();
  std::shared_ptr<const color::ColorSpace> space = space_;
  // A declared space whose component count differs from the JPEG's is replaced by the device space
  // for that count.
  if (kind_ == PlaneKind::kColor && (!space || space->components() != format.components)) {
    space = DeviceSpaceFor(format.components);
    if (!space) return false;
  }
  // A mask must decode to a single component.
  if (kind_ != PlaneKind::kColor && format.components != 1) return false;
  Prepare(format, decoder.reduction(), factor_x, factor_y, space, true);
  return decoder.ReadRows(rows_);
}

bool PlaneDecoder::DecodeCcitt(int factor_x, int factor_y) {
  std::string data;
  if (!ReadEncoded(&data)) return false;
  CcittParams params;
  if (params_.isDictionary()) {
    // When DecodeParms is absent, the CcittParams defaults stand.
    params.k = IntEntry(params_, "/K", nullptr, 0);
    params.end_of_line = BoolEntry(params_, "/EndOfLine", nullptr);
    params.encoded_byte_align = BoolEntry(params_, "/EncodedByteAlign", nullptr);
    // Columns is clamped to between 1 and kMaxImageDimension.
    params.columns =
        std::clamp(IntEntry(params_, "/Columns", nullptr, 1728), 1, kMaxImageDimension);
    params.black_is_1 = BoolEntry(params_, "/BlackIs1", nullptr);
  }
  // Prepare must run before decoding, so that rows_ points at the reducer.
  if (!PrepareBilevel(factor_x, factor_y)) return false;
  CcittDecoder decoder(reinterpret_cast<const uint8_t*>(data.data()), data.size(), params);
  // Rows are delivered at the dictionary's Width and Height, not at Columns.
  return decoder.Decode(width_, height_, rows_) > 0;
}

bool PlaneDecoder::DecodeJpx(int factor_x, int factor_y) {
  std::string data;
  if (!ReadEncoded(&data)) return false;
  JpxDecoder decoder;
  // An Indexed colour space in the dictionary takes the data's palette indices; a palette in
  // the data is for viewers that read no dictionary.
  const bool indexed = space_ && space_->family() == color::Family::kIndexed;
  // JPX reduction is also uniform, so the smaller factor is used.
  if (!decoder.Decode(data, std::min(factor_x, factor_y), indexed)) return false;
  const int available = decoder.components();
  std::shared_ptr<const color::ColorSpace> space = space_;
  int colours = 1;
  if (kind_ == PlaneKind::kColor) {
    // A declared space that needs more components than the data has is dropped.
    if (space && space->components() > available) space = nullptr;
    if (!space) {
      switch (decoder.color()) {
        case JpxColor::kGray:
          space = color::DeviceGray();
          break;
        case JpxColor::kRgb:
          space = color::DeviceRGB();
          break;
        case JpxColor::kCmyk:
          space = color::DeviceCMYK();
          break;
        case JpxColor::kUnknown:
          break;
      }
    }
    // Data with fewer components than its declared space (a palette without its component
    // mapping, which OpenJPEG leaves unapplied) is read by its component count.
    if (!space || space->components() > available) {
      // Without a usable space, the colour components are counted without alpha: 4 or more give
      // CMYK, 3 give RGB, fewer give grey. Four components with alpha at index 3 give RGB.
      const int count = decoder.alpha_component() >= 0 ? available - 1 : available;
      space = DeviceSpaceFor(count >= 4 ? 4 : count >= 3 ? 3 : 1);
    }
    colours = space->components();
  }
  SampleFormat format;
  format.width = decoder.width();
  format.height = decoder.height();
  format.components = colours;
  format.bits = 8;
  // The Decode array applies to JPX data only for image masks.
  Prepare(format, decoder.reduction(), factor_x, factor_y, space, kind_ != PlaneKind::kColor);
  decoder.ColorRows(colours, !indexed, rows_);
  if (smask_in_data_ > 0) {
    int alpha = decoder.alpha_component();
    // Without a declared alpha component, the first component after the colours is taken as
    // opacity when there is one.
    if (alpha < 0 && available > colours) alpha = colours;
    if (alpha >= 0) {
      // Opacity is reduced by the same remaining factors, into its own one-channel plane.
      BoxReducer reducer(format.width, format.height, 1,
                         std::max(1, factor_x / decoder.reduction()),
                         std::max(1, factor_y / decoder.reduction()));
      decoder.ComponentRows(alpha, &reducer);
      embedded_alpha_ = reducer.Finish();
      has_embedded_alpha_ = true;
    }
  }
  return true;
}

bool PlaneDecoder::DecodeJbig2(int factor_x, int factor_y) {
  std::string data;
  if (!ReadEncoded(&data)) return false;
  std::string globals;
  QPDFObjectHandle globals_stream =
      params_.isDictionary() ? params_.getKey("/JBIG2Globals") : QPDFObjectHandle::newNull();
  if (globals_stream.isStream()) {
    StringSink sink(&globals, kMaxEncodedBytes);
    // A failure to read the globals is ignored, and decoding goes on with what was read.
    ReadImageStream(document_, globals_stream, nullptr, kMaxEncodedBytes, &sink);
  }
  if (!PrepareBilevel(factor_x, factor_y)) return false;
  Jbig2Decoder decoder;
  if (!decoder.Decode(globals, data)) return false;
  return decoder.Rows(width_, height_, rows_) > 0;
}

// For colour planes, Open has already required space_, since these filters are not JPX.
bool PlaneDecoder::PrepareBilevel(int factor_x, int factor_y) {
  if (kind_ == PlaneKind::kColor && space_->components() != 1) return false;
  SampleFormat format;
  format.width = width_;
  format.height = height_;
  format.components = 1;
  format.bits = 1;
  // A reduction of 1, because these decoders do no scaling themselves.
  Prepare(format, 1, factor_x, factor_y, space_, true);
  return true;
}

bool PlaneDecoder::Decode(int factor_x, int factor_y, Plane* out) {
  bool decoded = false;
  switch (filter_) {
    case ImageFilter::kNone: {
      SampleFormat format;
      format.width = width_;
      format.height = height_;
      // Raw samples have as many components as the colour space, or one for masks, at the
      // dictionary's depth.
      format.components = kind_ == PlaneKind::kColor ? space_->components() : 1;
      format.bits = bits_;
      Prepare(format, 1, factor_x, factor_y, space_, true);
      decoded = ReadRaw();
      break;
    }
    case ImageFilter::kDct:
      decoded = DecodeDct(factor_x, factor_y);
      break;
    case ImageFilter::kCcitt:
      decoded = DecodeCcitt(factor_x, factor_y);
      break;
    case ImageFilter::kJpx:
      decoded = DecodeJpx(factor_x, factor_y);
      break;
    case ImageFilter::kJbig2:
      decoded = DecodeJbig2(factor_x, factor_y);
      break;
    // Any other filter is unsupported.
    default:
      return false;
  }
  if (!decoded) return false;
  *out = reducer_->Finish();
  return true;
}

// Undoes the premultiplication of colours with the Matte colour of a soft mask.
void Unmatte(const uint8_t matte[3], const Plane& alpha, Plane* image) {
  for (int y = 0; y < image->height; ++y) {
    uint8_t* p = image->row(y);
    const uint8_t* a = alpha.row(y);
    for (int x = 0; x < image->width; ++x, p += 4) {
      int level = a[x];
      // Fully transparent pixels are left as they are, which also avoids dividing by zero.
      if (level == 0) continue;
      for (int c = 0; c < 3; ++c) {
        // Inverts c = m + a(c' - m) / 255. With matte 0, colour 64 and alpha 128, the result is 64
        // * 255 / 128 = 127, since integer division truncates.
        int value = matte[c] + (p[c] - matte[c]) * 255 / level;
        p[c] = static_cast<uint8_t>(std::clamp(value, 0, 255));
      }
    }
  }
}

// Decodes a mask image (SMask or Mask stream) to one channel at `width` by `height`.
bool DecodeMask(doc::Document& document, QPDFObjectHandle mask, PlaneKind kind, int width,
                int height, Plane* out) {
  // Only streams can be masks.
  if (!mask.isStream()) return false;
  // Masks are decoded without resources, since non-colour kinds resolve no colour space.
  PlaneDecoder decoder(document, mask, nullptr, QPDFObjectHandle::newNull(), kind);
  if (!decoder.Open()) return false;
  // A Mask stream must itself be an image mask.
  if (kind == PlaneKind::kStencil && !decoder.image_mask()) return false;
  Plane plane;
  // Decodes at a reduction near the requested size, then resamples to exactly `width` by `height`.
  if (!decoder.Decode(AxisFactor(decoder.width(), width), AxisFactor(decoder.height(), height),
                      &plane)) {
    return false;
  }
  *out = Resample(plane, width, height);
  return true;
}

std::shared_ptr<const DecodedImage> Decode(doc::Document& document, QPDFObjectHandle image,
                                           const std::string* inline_data,
                                           const QPDFObjectHandle& resources,
                                           const DecodeOptions& options) {
  PlaneDecoder decoder(document, image, inline_data, resources, PlaneKind::kColor);
  if (!decoder.Open()) return nullptr;
  QPDFObjectHandle dict = decoder.dict();
  // An image whose colour space paints nothing yields no image at all.
  if (decoder.space() && decoder.space()->PaintsNothing()) return nullptr;
  int factor_x = AxisFactor(decoder.width(), options.max_width);
  int factor_y = AxisFactor(decoder.height(), options.max_height);
  // Both factors grow together until the decoded pixel count fits kMaxDecodedPixels.
  while (static_cast<int64_t>(decoder.width() / factor_x) * (decoder.height() / factor_y) >
         kMaxDecodedPixels) {
    ++factor_x;
    ++factor_y;
  }

  // An SMask overrides Mask (ISO 32000-1, 8.9.5.1); inline images have neither SMask nor
  // a Mask stream.
  QPDFObjectHandle smask = inline_data ? QPDFObjectHandle::newNull() : dict.getKey("/SMask");
  // Mask is ignored for image masks and whenever an SMask stream is present.
  QPDFObjectHandle mask =
      decoder.image_mask() || smask.isStream() ? QPDFObjectHandle::newNull() : dict.getKey("/Mask");
  // A Mask array holds colour-key ranges, rounded to integers, so 3.6 becomes 4.
  if (mask.isArray()) {
    std::vector<int> key;
    for (float value : NumberArray(mask)) key.push_back(static_cast<int>(std::lround(value)));
    decoder.set_color_key(std::move(key));
  }

  Plane plane;
  if (!decoder.Decode(factor_x, factor_y, &plane)) return nullptr;

  auto result = std::make_shared<DecodedImage>();
  result->source_width = decoder.width();
  result->source_height = decoder.height();
  result->interpolate = BoolEntry(dict, "/Interpolate", "/I");

  // A stencil keeps its colour channels at zero and carries its coverage as alpha.
  if (decoder.image_mask()) {
    result->is_stencil = true;
    result->has_alpha = true;
    result->width = plane.width;
    result->height = plane.height;
    result->rgba.assign(static_cast<size_t>(plane.width) * plane.height * 4, 0);
    for (size_t i = 0; i < plane.data.size(); ++i) result->rgba[4 * i + 3] = plane.data[i];
    return result;
  }

  Plane alpha;
  bool have_alpha = false;
  if (smask.isStream()) {
    // The soft mask is decoded straight to the size of the image plane.
    have_alpha = DecodeMask(document, smask, PlaneKind::kGray, plane.width, plane.height, &alpha);
    if (have_alpha) {
      result->has_soft_mask = true;
      // Matte needs one value per component of the image's space. It is converted to 0..255 RGB,
      // and the colours are then un-premultiplied against it.
      std::vector<float> matte = NumberArray(smask.getDict().getKey("/Matte"));
      if (decoder.space() && matte.size() == static_cast<size_t>(decoder.space()->components())) {
        float rgb[3];
        decoder.space()->ToRGB(matte.data(), rgb);
        uint8_t matte_rgb[3];
        for (int c = 0; c < 3; ++c) {
          // lround rounds half away from zero, so 0.5 gives 128.
          matte_rgb[c] = static_cast<uint8_t>(std::lround(std::clamp(rgb[c], 0.0f, 1.0f) * 255));
        }
        Unmatte(matte_rgb, alpha, &plane);
      }
    }
  } else if (const Plane* embedded = decoder.embedded_alpha()) {
    // JPX's own opacity is resampled to the size of the colour plane.
    alpha = Resample(*embedded, plane.width, plane.height);
    have_alpha = true;
    result->has_soft_mask = true;
    // SMaskInData 2 means the colours were premultiplied against black.
    if (decoder.embedded_alpha_premultiplied()) {
      const uint8_t black[3] = {0, 0, 0};
      Unmatte(black, alpha, &plane);
    }
  } else if (mask.isStream()) {
    // The Mask stream is opened here only to learn its size.
    PlaneDecoder probe(document, mask, nullptr, QPDFObjectHandle::newNull(), PlaneKind::kStencil);
    if (probe.Open()) {
      // A finer stencil than the image keeps its edges: the image grows to its size.
      int width =
          std::max(plane.width, (probe.width() + AxisFactor(probe.width(), options.max_width) - 1) /
                                    AxisFactor(probe.width(), options.max_width));
      int height = std::max(plane.height,
                            (probe.height() + AxisFactor(probe.height(), options.max_height) - 1) /
                                AxisFactor(probe.height(), options.max_height));
      // When the enlarged size would pass the pixel limit, the image's own size is used.
      if (static_cast<int64_t>(width) * height > kMaxDecodedPixels) {
        width = plane.width;
        height = plane.height;
      }
      have_alpha = DecodeMask(document, mask, PlaneKind::kStencil, width, height, &alpha);
      // The image is enlarged only when the mask decoded.
      if (have_alpha) plane = Resample(plane, width, height);
    }
  }

  result->width = plane.width;
  result->height = plane.height;
  if (have_alpha) {
    for (size_t i = 0; i < alpha.data.size(); ++i) {
      uint8_t& a = plane.data[4 * i + 3];
      // Multiplies into the existing alpha with rounding: 255 and 128 give (32640 + 127) / 255 =
      // 128.
      a = static_cast<uint8_t>((a * alpha.data[i] + 127) / 255);
    }
  }
  // has_alpha is set only when some pixel is not fully opaque.
  for (size_t i = 3; i < plane.data.size(); i += 4) {
    if (plane.data[i] != 255) {
      result->has_alpha = true;
      break;
    }
  }
  result->rgba = std::move(plane.data);
  return result;
}

}  // namespace

std::shared_ptr<const DecodedImage> DecodeImage(doc::Document& document,
                                                const QPDFObjectHandle& image,
                                                const std::string* inline_data,
                                                const QPDFObjectHandle& resources,
                                                const DecodeOptions& options) {
  try {
    return Decode(document, image, inline_data, resources, options);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace engine::image
