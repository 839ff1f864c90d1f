// A pixel destination that the renderer paints coverage spans into: the target bitmap in
// its own format, or an offscreen layer of a transparency group or soft mask.
#ifndef ENGINE_RENDER_CANVAS_H_
#define ENGINE_RENDER_CANVAS_H_

#include <cstdint>

#include "engine/geom/rect.h"
#include "engine/page/graphics_state.h"

namespace engine::render {

// A straight (not premultiplied) colour with its opacity.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The pixel sources of the canvases' compositing loops: each gives pixel i's straight colour
// and its opacity before coverage.
struct ConstantColorSource {
  Rgba color;
  void operator()(int, uint8_t* px, int* alpha) const {
    px[0] = color.r;
    px[1] = color.g;
    px[2] = color.b;
    *alpha = color.a;
  }
};

struct RgbaPixelSource {
  const uint8_t* rgba;
  void operator()(int i, uint8_t* px, int* alpha) const {
    const uint8_t* s = rgba + 4 * i;
    px[0] = s[0];
    px[1] = s[1];
    px[2] = s[2];
    *alpha = s[3];
  }
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // The device pixels the canvas holds. Spans passed below lie inside it.
  virtual geom::IntRect bounds() const = 0;

  // Paints pixels x to x + len - 1 of device row y with one colour; pixel i gets the opacity
  // color.a × covers[i] / 255 (covers null: color.a throughout).
  virtual void PaintColor(int x, int y, int len, const uint8_t* covers, Rgba color,
                          page::BlendMode blend) = 0;

  // Paints straight RGBA pixels (four bytes each, red first); pixel i gets the opacity of
  // its own alpha × covers[i] / 255 (covers null: its own alpha).
  virtual void PaintPixels(int x, int y, int len, const uint8_t* covers, const uint8_t* rgba,
                           page::BlendMode blend) = 0;

  // Writes the initial backdrop of a non-isolated group drawn here, `len` straight RGBA
  // pixels of row y from column x (four bytes each, red first), into `out`: the canvas's
  // pixels, or in a knockout group the group's own initial backdrop.
  virtual void ReadBackdrop(int x, int y, int len, uint8_t* out) const = 0;

  // Whether each object painted here composites against the initial backdrop rather than
  // earlier objects (a knockout group's layer): a group drawn here must come as one object.
  virtual bool Knockout() const { return false; }

  // Whether the canvas keeps what is painted here as shape apart from opacity: a knockout
  // group, or a group that is one object of one. Objects painted here then split their alpha
  // between the two as their graphics state says.
  virtual bool TracksShape() const { return false; }

  // Whether PaintColorLcd gives each colour channel its own coverage (sub-pixel text).
  virtual bool PaintsLcd() const { return false; }

  // Paints pixels x to x + len - 1 of device row y with one colour and three coverage
  // values per pixel, for its red, green and blue sub-pixels (left to right on screen).
  // Canvases without sub-pixel output paint the average coverage.
  virtual void PaintColorLcd(int x, int y, int len, const uint8_t* covers, Rgba color,
                             page::BlendMode blend);

  // Paints `height` rows of `width` pixels from (x, y) on with one colour, as PaintColor
  // does row by row; `covers` holds the rows one after another. The block lies inside the
  // canvas.
  virtual void PaintColorBlock(int x, int y, int width, int height, const uint8_t* covers,
                               Rgba color, page::BlendMode blend);
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_CANVAS_H_
