// The page buffer renderer: renders a page, whole or clipped, into a buffer it allocates,
// through the guarded entry points only (each engine call takes the lock on its own), and
// releases such buffers.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "PDFium.h"

namespace {

// Render flags: annotations (0x01), LCD text (0x02, no effect on BGRA), bounded image
// cache (0x200); without anti-aliasing also no smoothing of text, images and paths.
constexpr int kRenderFlags = 0x203;
constexpr int NoAntialiasingFlag = 0x7000;
constexpr int kMaxTile = 5000;
constexpr int kFormatBgra = 4;

// The result record with the buffer as it was mapped and the height it was sized for. A
// clip height that the call lowers changes the reported height but not the buffer, so the
// release recomputes the size from this height, and a lowered clip never leaks its buffer.
struct ResultBlock {
  RenderPageResult result;
  int sized_height;
  uint8_t* mapped;
  size_t mapped_size;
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

// Page buffers are mapped straight from the kernel instead of taken from malloc. glibc
// raises its mapping threshold to the size of the largest mapped block it frees, so a
// malloc'd page buffer would, from the second page on, come from the heap, where the next
// page's small allocations fragment its space and keep it resident after release. Fresh
// mappings are also zero already, slack included. Null when the mapping fails.
uint8_t* MapBuffer(size_t size) {
  void* buffer = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return buffer == MAP_FAILED ? nullptr : static_cast<uint8_t*>(buffer);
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
  uint8_t* buffer = MapBuffer(static_cast<size_t>(size));
  if (!buffer) return nullptr;
  AdviseHugePages(buffer, static_cast<size_t>(size));

  FPDF_BITMAP bitmap = PDFium_CreateBitmap(image_width, image_height, kFormatBgra, buffer, stride);
  if (!bitmap) {
    munmap(buffer, static_cast<size_t>(size));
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
    munmap(buffer, static_cast<size_t>(size));
    return nullptr;
  }
  block->result.buffer_size = static_cast<int>(static_cast<uint32_t>(size));
  block->result.stride = stride;
  block->result.width = clip ? request->clip_width : output_width;
  block->result.height = clip ? request->clip_height : output_height;
  block->result.buffer = buffer;
  block->sized_height = image_height;
  block->mapped = buffer;
  block->mapped_size = static_cast<size_t>(size);
  return &block->result;
}

void FPDFFreeMemory(RenderPageResult* result) {
  if (!result) return;
  // The record is the first member of the block RenderPageToByteArray made.
  ResultBlock* block = reinterpret_cast<ResultBlock*>(result);
  // A record whose stride or size field no longer match leaves its buffer alone.
  const uint32_t expected = static_cast<uint32_t>(GetBufSize(result->stride, block->sized_height));
  if (expected == static_cast<uint32_t>(result->buffer_size)) {
    munmap(block->mapped, block->mapped_size);
  }
  delete block;
}

}  // extern "C"
