// An engine bitmap: width, height, one of four pixel formats, a stride and pixel memory
// that is either the host's (used in place, never freed) or the engine's (zeroed, owned).
#ifndef ENGINE_RENDER_BITMAP_H_
#define ENGINE_RENDER_BITMAP_H_

#include <cstdint>
#include <memory>

namespace engine::render {

enum class Format : int { kGray = 1, kBgr = 2, kBgrx = 3, kBgra = 4 };

class Bitmap {
 public:
  // Null when the format, size or stride is refused or engine memory cannot be had.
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
  // green, red byte order.
  void FillRect(int left, int top, int width, int height, uint32_t color);

 private:
  Bitmap(int width, int height, Format format, uint32_t stride, uint8_t* buffer,
         std::unique_ptr<uint8_t[]> owned);

  int width_;
  int height_;
  Format format_;
  uint32_t stride_;
  uint8_t* buffer_;
  std::unique_ptr<uint8_t[]> owned_;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_BITMAP_H_
