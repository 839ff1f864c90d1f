// JPEG decoding through libjpeg-turbo. libjpeg reports fatal errors through a callback
// that must not return; it jumps back to the call that started the failing step.
#include "engine/image/dct_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "engine/image/image_decoder.h"

namespace engine::image {

// Holds the libjpeg decompressor, its error manager and the jump buffer that ErrorExit returns
// through. `created` records whether jpeg_create_decompress ran, so the destructor only destroys
// what was made.
struct DctDecoder::State {
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  std::jmp_buf jump;
  bool created = false;
};

namespace {

// Replaces libjpeg's default fatal-error handler, which would exit the process. It finds the State
// through client_data and longjmps to the most recent setjmp, so the step that failed returns its
// failure value.
void ErrorExit(j_common_ptr info) {
  auto* state = static_cast<DctDecoder::State*>(info->client_data);
  std::longjmp(state->jump, 1);
}

// Warnings and trace messages are discarded instead of printed.
void OutputMessage(j_common_ptr) {}
void EmitMessage(j_common_ptr, int) {}

// Each step runs under its own setjmp with no C++ objects alive inside it.
bool ReadHeader(DctDecoder::State* state, const unsigned char* data, unsigned long size) {
  // Each helper sets its own jump point so that an error lands in the step that failed, not in a
  // frame that has already returned.
  if (setjmp(state->jump)) return false;
  // The memory source reads `data` in place, so the buffer must stay alive until the rows have
  // been read.
  jpeg_mem_src(&state->info, data, size);
  // Passing TRUE requires an image, so data that holds only tables does not return JPEG_HEADER_OK
  // and fails.
  return jpeg_read_header(&state->info, TRUE) == JPEG_HEADER_OK;
}

// Decompression starts here, in ReadRows, after Start has fixed the scale.
bool StartDecompress(DctDecoder::State* state) {
  if (setjmp(state->jump)) return false;
  return jpeg_start_decompress(&state->info);
}

// Fills output_width and output_height for the scale just chosen, before decompression starts.
bool CalcDimensions(DctDecoder::State* state) {
  if (setjmp(state->jump)) return false;
  jpeg_calc_output_dimensions(&state->info);
  return true;
}

// Reads one scanline; -1 on a fatal error.
int ReadLine(DctDecoder::State* state, JSAMPROW row) {
  // Returning -1 keeps a fatal error apart from a zero row count; ReadRows stops on either.
  if (setjmp(state->jump)) return -1;
  return static_cast<int>(jpeg_read_scanlines(&state->info, &row, 1));
}

}  // namespace

// Error handling is wired before any other libjpeg call: jpeg_std_error sets defaults, three hooks
// are overridden, and client_data lets ErrorExit reach the jump buffer.
DctDecoder::DctDecoder() : state_(std::make_unique<State>()) {
  state_->info.err = jpeg_std_error(&state_->error);
  state_->error.error_exit = ErrorExit;
  state_->error.output_message = OutputMessage;
  state_->error.emit_message = EmitMessage;
  state_->info.client_data = state_.get();
}

DctDecoder::~DctDecoder() {
  // A Start that failed before jpeg_create_decompress leaves nothing to destroy.
  if (state_->created) jpeg_destroy_decompress(&state_->info);
}

bool DctDecoder::Start(const std::string& data, int color_transform, int reduction) {
  if (data.empty()) return false;
  // An error inside jpeg_create_decompress or the memory setting lands here, and `created` stays
  // false.
  if (setjmp(state_->jump)) return false;
  jpeg_create_decompress(&state_->info);
  state_->created = true;
  // Progressive data keeps every coefficient in memory: bound it.
  state_->info.mem->max_memory_to_use = 512L << 20;
  jpeg_decompress_struct& info = state_->info;
  if (!ReadHeader(state_.get(), reinterpret_cast<const unsigned char*>(data.data()),
                  static_cast<unsigned long>(data.size()))) {
    return false;
  }
  if (info.image_width == 0 || info.image_height == 0 ||
      info.image_width > static_cast<unsigned>(kMaxImageDimension) ||
      info.image_height > static_cast<unsigned>(kMaxImageDimension)) {
    return false;
  }
  switch (info.num_components) {
    case 1:
      info.out_color_space = JCS_GRAYSCALE;
      break;
    case 3:
      // ColorTransform 0 takes the samples as stored (RGB). 1 forces YCbCr conversion. -1, meaning
      // absent, leaves libjpeg's choice from the markers.
      if (color_transform == 0) {
        info.jpeg_color_space = JCS_RGB;
      } else if (color_transform == 1) {
        info.jpeg_color_space = JCS_YCbCr;
      }
      info.out_color_space = JCS_RGB;
      break;
    case 4:
      // The same rule for four components, with CMYK and YCCK.
      if (color_transform == 0) {
        info.jpeg_color_space = JCS_CMYK;
      } else if (color_transform == 1) {
        info.jpeg_color_space = JCS_YCCK;
      }
      info.out_color_space = JCS_CMYK;
      break;
    // Two components and any other count are rejected.
    default:
      return false;
  }
  // The denominator becomes the largest power of two not above `reduction`, capped at 8. A
  // reduction of 6 gives 4, 20 gives 8, and 0 or 1 gives 1.
  int denominator = 1;
  while (denominator < 8 && denominator * 2 <= reduction) denominator *= 2;
  info.scale_num = 1;
  info.scale_denom = static_cast<unsigned>(denominator);
  // Callers divide their own factors by this to learn how much reduction is still left to do.
  reduction_ = denominator;
  if (!CalcDimensions(state_.get())) return false;
  format_.width = static_cast<int>(info.output_width);
  format_.height = static_cast<int>(info.output_height);
  format_.components = info.out_color_components;
  format_.bits = 8;
  return format_.width > 0 && format_.height > 0;
}

bool DctDecoder::adobe() const { return state_->info.saw_Adobe_marker; }

bool DctDecoder::ReadRows(RowSink* sink) {
  if (!StartDecompress(state_.get())) return false;
  // One scanline buffer is reused for every row, so the sink must finish with a row before the
  // next read overwrites it.
  std::vector<uint8_t> row(format_.RowBytes());
  int rows = 0;
  while (rows < format_.height) {
    int got = ReadLine(state_.get(), row.data());
    // A fatal error (-1) or a zero count ends decoding; rows already given to the sink stay
    // delivered.
    if (got <= 0) break;
    sink->Row(row.data());
    ++rows;
  }
  // A truncated image still counts as success when at least one row came out.
  return rows > 0;
}

}  // namespace engine::image
