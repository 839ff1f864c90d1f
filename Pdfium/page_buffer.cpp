// The page buffer renderer: renders a page, whole or clipped, into a buffer it allocates,
// through the guarded entry points only (each engine call takes the lock on its own), and
// releases such buffers.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "PDFium.h"

namespace {

// Render flags: annotations (0x01), LCD text (0x02, no effect on BGRA), bounded image
// cache (0x200); without anti-aliasing also no smoothing of text, images and paths.
constexpr int kRenderFlags = 0x203;
constexpr int NoAntialiasingFlag = 0x7000;
constexpr int kMaxTile = 5000;
constexpr int kFormatBgra = 4;

// The result record with the height its buffer was sized for. A clip height that the call
// lowers changes the reported height but not the buffer, so the release recomputes the size
// from this height, and a lowered clip never leaks its buffer.
struct ResultBlock {
  RenderPageResult result;
  int sized_height;
};

// Buffer size for a stride and a height: both widened with their sign, 8 added to each,
// multiplied in 64 bits.
int64_t GetBufSize(int stride, int height) {
  return (static_cast<int64_t>(stride) + 8) * (static_cast<int64_t>(height) + 8);
}

// Asks the kernel for 2 MiB pages under the whole 2 MiB blocks of a large buffer: the first
// write into fresh memory then faults once per 2 MiB instead of once per 4 KiB, which is most
// of the cost of a first render where page faults are slow. Only advice; failure is harmless.
void AdviseHugePages(uint8_t* buffer, size_t size) {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(buffer) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(buffer) + size) & ~(kHugePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Makes the buffer all zero before drawing. An opaque background then covers every byte of
// the image's rows (the stride is four bytes per pixel, no padding), so those need no zeros
// of their own: only the slack after the last row is cleared, and the buffer is written once.
void ZeroBuffer(uint8_t* buffer, size_t size, int stride, int image_height, int background) {
  const bool opaque = (static_cast<uint32_t>(background) >> 24) == 0xFF;
  const size_t image_bytes = opaque && stride > 0 && image_height > 0
                                 ? static_cast<size_t>(stride) * static_cast<size_t>(image_height)
                                 : 0;
  std::memset(buffer + image_bytes, 0, size - image_bytes);
}

// Draws the page and then its form fields with the page image placed at (start_x, start_y).
void DrawPage(const RenderPageRequest& request, FPDF_BITMAP target, int start_x, int start_y,
              int width, int height, int flags) {
  PDFium_RenderPageBitmap(target, request.page, start_x, start_y, width, height, 0, flags);
  PDFium_FFLDraw(request.form, target, request.page, start_x, start_y, width, height, 0, flags);
}

// Draws a page image larger than one tile: columns left to right, rows top to bottom, each
// tile a bitmap over its part of the buffer.
void DrawTiles(const RenderPageRequest& request, uint8_t* buffer, int stride, int width, int height,
               int flags) {
  for (int x = 0; x < width;) {
    const int tile_width = width - x < kMaxTile ? width - x : kMaxTile;
    for (int y = 0; y < height;) {
      const int tile_height = height - y < kMaxTile ? height - y : kMaxTile;
      const int64_t offset = static_cast<int64_t>(y) * stride + 4 * static_cast<int64_t>(x);
      FPDF_BITMAP tile =
          PDFium_CreateBitmap(tile_width, tile_height, kFormatBgra, buffer + offset, stride);
      if (tile) {
        DrawPage(request, tile, -x, -y, width, height, flags);
        PDFium_DestroyBitmap(tile);
      }
      y += tile_height;
    }
    x += tile_width;
  }
}

}  // namespace

extern "C" {

RenderPageResult* RenderPageToByteArray(RenderPageRequest* request) {
  if (!request || !request->page) return nullptr;
  const bool clip = request->clip != 0;
  const int image_width = clip ? request->clip_width : request->output_width;
  const int image_height = clip ? request->clip_height : request->output_height;
  const int flags = request->antialias == 1 ? kRenderFlags : kRenderFlags | NoAntialiasingFlag;

  FPDF_BITMAP probe = PDFium_CreateBitmap(image_width, 1, kFormatBgra, nullptr, 0);
  if (!probe) return nullptr;
  const int stride = PDFium_GetBitmapStride(probe);
  PDFium_DestroyBitmap(probe);

  const int64_t size = GetBufSize(stride, image_height);
  if (size < 0 || static_cast<uint64_t>(size) > SIZE_MAX) return nullptr;
  uint8_t* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (!buffer) return nullptr;
  AdviseHugePages(buffer, static_cast<size_t>(size));
  ZeroBuffer(buffer, static_cast<size_t>(size), stride, image_height, request->background);

  FPDF_BITMAP bitmap = PDFium_CreateBitmap(image_width, image_height, kFormatBgra, buffer, stride);
  if (!bitmap) {
    std::free(buffer);
    return nullptr;
  }
  const unsigned long background =
      static_cast<unsigned long>(static_cast<long>(request->background));
  const int output_width = request->output_width;
  const int output_height = request->output_height;

  if (clip) {
    const int clip_x = request->clip_x;
    const int clip_y = request->clip_y;
    PDFium_FillRectBitmap(bitmap, 0, 0, image_width, image_height, background);
    if (clip_x >= 0 && clip_y >= 0) {
      if (static_cast<int64_t>(clip_x) + request->clip_width > output_width) {
        request->clip_width = static_cast<int>(static_cast<int64_t>(output_width) - clip_x);
      }
      if (static_cast<int64_t>(clip_y) + request->clip_height > output_height) {
        request->clip_height = static_cast<int>(static_cast<int64_t>(output_height) - clip_y);
      }
      DrawPage(*request, bitmap, -clip_x, -clip_y, output_width, output_height, flags);
    }
  } else {
    PDFium_FillRectBitmap(bitmap, 0, 0, output_width, output_height, background);
    if (output_width <= kMaxTile && output_height <= kMaxTile) {
      DrawPage(*request, bitmap, 0, 0, output_width, output_height, flags);
    } else {
      DrawTiles(*request, buffer, stride, output_width, output_height, flags);
    }
  }
  PDFium_DestroyBitmap(bitmap);

  ResultBlock* block = new (std::nothrow) ResultBlock;
  if (!block) {
    std::free(buffer);
    return nullptr;
  }
  block->result.buffer_size = static_cast<int>(static_cast<uint32_t>(size));
  block->result.stride = stride;
  block->result.width = clip ? request->clip_width : output_width;
  block->result.height = clip ? request->clip_height : output_height;
  block->result.buffer = buffer;
  block->sized_height = image_height;
  return &block->result;
}

void FPDFFreeMemory(RenderPageResult* result) {
  if (!result) return;
  // The record is the first member of the block RenderPageToByteArray made.
  ResultBlock* block = reinterpret_cast<ResultBlock*>(result);
  const uint32_t expected = static_cast<uint32_t>(GetBufSize(result->stride, block->sized_height));
  if (expected == static_cast<uint32_t>(result->buffer_size)) std::free(result->buffer);
  delete block;
}

}  // extern "C"
