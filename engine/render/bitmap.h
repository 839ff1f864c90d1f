// An engine bitmap: width, height, one of four pixel formats, a stride and pixel memory
// that is either the host's (used in place, never freed) or the engine's (zeroed, owned).
#ifndef ENGINE_RENDER_BITMAP_H_
#define ENGINE_RENDER_BITMAP_H_

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace engine::render {

enum class Format : int { kGray = 1, kBgr = 2, kBgrx = 3, kBgra = 4 };

class Bitmap {
 public:
  // Null when the format, size or stride is refused or engine memory cannot be had. The
  // checks run in this order: format 1 to 4; width and height above 0; with stride 0 the
  // engine's stride ((width × bits per pixel + 31) / 32) × 4, which must fit 32 bits
  // unsigned; stride × height below 2^32. A nonzero stride must also be representable as
  // a positive int and cover one row of pixels (width × bytes per pixel), so rows never
  // overlap and no row reaches past stride × height bytes. With `buffer` the bitmap uses
  // that memory in place and never frees it; without, it owns zeroed memory.
  static std::unique_ptr<Bitmap> Create(int width, int height, int format, void* buffer,
                                        int stride);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  Format format() const { return format_; }
  int bytes_per_pixel() const;
  uint32_t stride() const { return stride_; }
  uint8_t* buffer() const { return buffer_; }
  uint8_t* row(int y) const { return buffer_ + static_cast<size_t>(y) * stride_; }

  // Puts the colour 0xAARRGGBB over the rectangle, clipped to the bitmap, always in blue,
  // green, red byte order. Formats 1 to 3 take the colour as opaque (alpha 255).
  void FillRect(int left, int top, int width, int height, uint32_t color);

  // Combines the colour 0xAARRGGBB, with its own alpha, with the pixels of the rectangle
  // [left, right) × [top, bottom), which must lie inside the bitmap. With `red_first` the
  // colour is written red, green, blue (and format 3's spare byte keeps its value when
  // blended). Used by fills and by form-field highlights.
  void CompositeRect(int left, int top, int right, int bottom, uint32_t color, bool red_first);

  // Reference count: the handle holds the first reference; each drawing call holds one more
  // while it runs (ScopedBitmapReference).
  void Retain() { ++references_; }
  // Gives one reference back; true when none is left and the owner must delete the bitmap.
  bool Release() { return --references_ == 0; }

 private:
  struct FreeMemory {
    void operator()(uint8_t* p) const { std::free(p); }
  };

  Bitmap(int width, int height, Format format, uint32_t stride, uint8_t* buffer,
         std::unique_ptr<uint8_t, FreeMemory> owned);

  int width_;
  int height_;
  Format format_;
  uint32_t stride_;
  uint8_t* buffer_;
  std::unique_ptr<uint8_t, FreeMemory> owned_;
  int references_ = 1;
};

// Holds one more reference to a heap bitmap behind a C handle for the length of a drawing
// call; deletes the bitmap if that was the last reference.
class ScopedBitmapReference {
 public:
  explicit ScopedBitmapReference(Bitmap* bitmap) : bitmap_(bitmap) { bitmap_->Retain(); }
  ~ScopedBitmapReference() {
    if (bitmap_->Release()) delete bitmap_;
  }
  ScopedBitmapReference(const ScopedBitmapReference&) = delete;
  ScopedBitmapReference& operator=(const ScopedBitmapReference&) = delete;

 private:
  Bitmap* bitmap_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_BITMAP_H_
