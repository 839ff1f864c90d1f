// JPEG 2000 decoding through OpenJPEG, reading from memory.
#include "engine/image/jpx_decoder.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>

#include "engine/image/image_decoder.h"

namespace engine::image {

// Owns the OpenJPEG image that opj_read_header fills, so it is destroyed along with the decoder
// even when a later step fails.
struct JpxDecoder::Image {
  opj_image_t* image = nullptr;
  ~Image() {
    if (image) opj_image_destroy(image);
  }
};

namespace {

// The largest sample count (all components) OpenJPEG may decode; it holds 32 bits each.
constexpr int64_t kMaxSamples = int64_t{1} << 26;

// The three callbacks keep `position` within 0..size.
struct MemoryStream {
  const uint8_t* data;
  size_t size;
  size_t position;
};

// At the end of the data this returns the end-of-stream value (size_t)-1; otherwise it copies at
// most `bytes`.
OPJ_SIZE_T Read(void* buffer, OPJ_SIZE_T bytes, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  if (stream->position >= stream->size) return static_cast<OPJ_SIZE_T>(-1);
  size_t count = std::min(bytes, stream->size - stream->position);
  std::memcpy(buffer, stream->data + stream->position, count);
  stream->position += count;
  return count;
}

// Both directions are clamped, and the distance actually moved is returned; for example, skipping
// -10 at position 4 moves back 4 and returns -4.
OPJ_OFF_T Skip(OPJ_OFF_T bytes, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  if (bytes < 0) {
    size_t back = std::min(static_cast<size_t>(-bytes), stream->position);
    stream->position -= back;
    return -static_cast<OPJ_OFF_T>(back);
  }
  size_t count = std::min(static_cast<size_t>(bytes), stream->size - stream->position);
  stream->position += count;
  return static_cast<OPJ_OFF_T>(count);
}

// Any offset from 0 up to and including the size is accepted.
OPJ_BOOL Seek(OPJ_OFF_T offset, void* user) {
  auto* stream = static_cast<MemoryStream*>(user);
  if (offset < 0 || static_cast<size_t>(offset) > stream->size) return OPJ_FALSE;
  stream->position = static_cast<size_t>(offset);
  return OPJ_TRUE;
}

// Drops OpenJPEG's info, warning and error messages.
void Quiet(const char*, void*) {}

struct CodecDeleter {
  void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
  void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};

}  // namespace

JpxDecoder::JpxDecoder() : image_(std::make_unique<Image>()) {}
JpxDecoder::~JpxDecoder() = default;

int JpxDecoder::components() const {
  return image_->image ? static_cast<int>(image_->image->numcomps) : 0;
}

// The format is picked from the leading bytes, the header is read and checked, the reduction is
// chosen, and the data is decoded. The components are then checked before the size, alpha, colour
// and YCbCr state are set from component 0 and the colour space.
bool JpxDecoder::Decode(const std::string& data, int reduction, bool palette_indices) {
  // The start of a JP2 signature box; a raw J2K codestream instead begins with the bytes FF 4F.
  static const unsigned char kJp2Signature[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' '};
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  OPJ_CODEC_FORMAT format;
  if (data.size() >= 12 && std::memcmp(bytes, kJp2Signature, sizeof(kJp2Signature)) == 0) {
    format = OPJ_CODEC_JP2;
  } else if (data.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0x4F) {
    format = OPJ_CODEC_J2K;
  } else {
    return false;
  }
  MemoryStream memory{bytes, data.size(), 0};
  // This is an input stream with a 64 KiB buffer, fed by the memory callbacks set below.
  std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(64 * 1024, OPJ_TRUE));
  std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(format));
  if (!stream || !codec) return false;
  opj_stream_set_user_data(stream.get(), &memory, nullptr);
  opj_stream_set_user_data_length(stream.get(), data.size());
  opj_stream_set_read_function(stream.get(), Read);
  opj_stream_set_skip_function(stream.get(), Skip);
  opj_stream_set_seek_function(stream.get(), Seek);
  opj_set_info_handler(codec.get(), Quiet, nullptr);
  opj_set_warning_handler(codec.get(), Quiet, nullptr);
  opj_set_error_handler(codec.get(), Quiet, nullptr);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  // Leaves pclr/cmap/cdef unapplied, so the palette indices come through raw.
  if (palette_indices) parameters.flags |= OPJ_DPARAMETERS_IGNORE_PCLR_CMAP_CDEF_FLAG;
  if (!opj_setup_decoder(codec.get(), &parameters)) return false;
  // The header alone fills the image's size and components, which allows the limits to be checked
  // before anything is decoded.
  if (!opj_read_header(stream.get(), codec.get(), &image_->image) || !image_->image) return false;
  opj_image_t* image = image_->image;
  if (image->numcomps < 1 || image->numcomps > 32 || image->x1 <= image->x0 ||
      image->y1 <= image->y0) {
    return false;
  }
  const int64_t full_width = static_cast<int64_t>(image->x1) - image->x0;
  const int64_t full_height = static_cast<int64_t>(image->y1) - image->y0;
  if (full_width > kMaxImageDimension || full_height > kMaxImageDimension) return false;

  // The reduction is bounded by the fewest resolution levels of any component.
  int levels = 33;
  // Without codestream info `levels` stays 33, and only the sample limit bounds the reduction.
  if (opj_codestream_info_v2_t* info = opj_get_cstr_info(codec.get())) {
    if (info->m_default_tile_info.tccp_info) {
      for (OPJ_UINT32 i = 0; i < info->nbcomps; ++i) {
        levels = std::min(levels,
                          static_cast<int>(info->m_default_tile_info.tccp_info[i].numresolutions));
      }
    }
    opj_destroy_cstr_info(&info);
  }
  // This picks the largest power of two not above `reduction`; for example, 5 gives reduce_ 2,
  // since 2 and 4 fit but 8 does not. It also stays below the resolution levels.
  reduce_ = 0;
  while (reduce_ + 1 < levels && (2 << reduce_) <= reduction) ++reduce_;
  // The reduction is raised further until the decoded samples fit; for example, a 10000x10000
  // image with 3 components has 75,000,000 samples at reduce_ 1, which is too many, and 18,750,000
  // at reduce_ 2.
  while (reduce_ + 1 < levels &&
         ((full_width >> reduce_) * (full_height >> reduce_) * image->numcomps > kMaxSamples)) {
    ++reduce_;
  }
  // If even the coarsest allowed level is too large, the decode fails.
  if ((full_width >> reduce_) * (full_height >> reduce_) * image->numcomps > kMaxSamples) {
    return false;
  }
  if (reduce_ > 0 && !opj_set_decoded_resolution_factor(codec.get(), reduce_)) return false;
  if (!opj_decode(codec.get(), stream.get(), image)) return false;
  opj_end_decompress(codec.get(), stream.get());

  // Precision 1..31 keeps the shifts in Sample defined, and non-empty data keeps its indexing
  // valid.
  for (OPJ_UINT32 i = 0; i < image->numcomps; ++i) {
    const opj_image_comp_t& comp = image->comps[i];
    if (!comp.data || comp.w == 0 || comp.h == 0 || comp.prec < 1 || comp.prec > 31) return false;
  }
  // The output size is component 0's size after reduction.
  width_ = static_cast<int>(image->comps[0].w);
  height_ = static_cast<int>(image->comps[0].h);
  // Component 0 is never taken as alpha; if several components are flagged, the last one wins.
  for (OPJ_UINT32 i = 1; i < image->numcomps; ++i) {
    if (image->comps[i].alpha) alpha_ = static_cast<int>(i);
  }
  switch (image->color_space) {
    case OPJ_CLRSPC_GRAY:
      color_ = JpxColor::kGray;
      break;
    case OPJ_CLRSPC_SRGB:
    case OPJ_CLRSPC_SYCC:
    case OPJ_CLRSPC_EYCC:
      color_ = JpxColor::kRgb;
      break;
    case OPJ_CLRSPC_CMYK:
      color_ = JpxColor::kCmyk;
      break;
    default:
      color_ = JpxColor::kUnknown;
      break;
  }
  // YCbCr data: declared so, or three components with subsampled chroma.
  ycc_ = image->numcomps >= 3 &&
         (image->color_space == OPJ_CLRSPC_SYCC ||
          (color_ == JpxColor::kUnknown &&
           (image->comps[1].dx > image->comps[0].dx || image->comps[2].dx > image->comps[0].dx)));
  return true;
}

// Maps (x, y) proportionally onto the component's own grid; for example, with width 100 and a
// component 50 wide, x 37 reads column 18.
int JpxDecoder::Sample(int component, int x, int y, bool scale) const {
  const opj_image_comp_t& comp = image_->image->comps[component];
  // Subsampled components cover the image at their own size.
  int cx = static_cast<int>(static_cast<int64_t>(x) * comp.w / width_);
  int cy = static_cast<int>(static_cast<int64_t>(y) * comp.h / height_);
  int value = comp.data[static_cast<size_t>(cy) * comp.w + cx];
  // Signed samples are shifted to unsigned; for example, an 8-bit range of -128..127 becomes
  // 0..255.
  if (comp.sgnd) value += 1 << (comp.prec - 1);
  if (!scale) return std::clamp(value, 0, 255);
  value = std::clamp(value, 0, static_cast<int>((1u << comp.prec) - 1));
  // For example, a 12-bit 4095 becomes 255 by the shift, and a 4-bit 7 becomes 7*255/15 = 119.
  if (comp.prec > 8) return value >> (comp.prec - 8);
  if (comp.prec < 8) return value * 255 / static_cast<int>((1u << comp.prec) - 1);
  return value;
}

// One buffer of width*count bytes is reused, so the sink must copy each row before the next one
// overwrites it.
void JpxDecoder::ColorRows(int count, bool scale, RowSink* sink) const {
  std::vector<uint8_t> row(static_cast<size_t>(width_) * count);
  for (int y = 0; y < height_; ++y) {
    uint8_t* out = row.data();
    for (int x = 0; x < width_; ++x, out += count) {
      // YCbCr is always converted from scaled samples with the full-range JPEG matrix; only
      // components past the third follow `scale`.
      if (ycc_ && count >= 3) {
        float luma = static_cast<float>(Sample(0, x, y, true));
        float cb = static_cast<float>(Sample(1, x, y, true)) - 128.0f;
        float cr = static_cast<float>(Sample(2, x, y, true)) - 128.0f;
        out[0] = static_cast<uint8_t>(std::clamp(luma + 1.402f * cr + 0.5f, 0.0f, 255.0f));
        out[1] = static_cast<uint8_t>(
            std::clamp(luma - 0.344136f * cb - 0.714136f * cr + 0.5f, 0.0f, 255.0f));
        out[2] = static_cast<uint8_t>(std::clamp(luma + 1.772f * cb + 0.5f, 0.0f, 255.0f));
        for (int c = 3; c < count; ++c) out[c] = static_cast<uint8_t>(Sample(c, x, y, scale));
        continue;
      }
      for (int c = 0; c < count; ++c) out[c] = static_cast<uint8_t>(Sample(c, x, y, scale));
    }
    sink->Row(row.data());
  }
}

// The single component is always scaled to 8 bits.
void JpxDecoder::ComponentRows(int component, RowSink* sink) const {
  std::vector<uint8_t> row(static_cast<size_t>(width_));
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) row[x] = static_cast<uint8_t>(Sample(component, x, y, true));
    sink->Row(row.data());
  }
}

}  // namespace engine::image
