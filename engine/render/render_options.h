// The drawing choices that the render flags of a page rendering call select.
#ifndef ENGINE_RENDER_RENDER_OPTIONS_H_
#define ENGINE_RENDER_RENDER_OPTIONS_H_

namespace engine::render {

struct RenderOptions {
  // 0x10: pixels written red, green, blue instead of blue, green, red.
  bool rgb_order = false;
  // 0x08: every colour drawn as its grey (30R + 59G + 11B) / 100.
  bool grayscale = false;
  // 0x4000 clears it: fills and strokes anti-aliased.
  bool path_antialias = true;
  // 0x1000 clears it: glyphs, text outlines and text clips anti-aliased.
  bool text_antialias = true;
  // 0x02: anti-aliased glyphs drawn with sub-pixel (LCD) coverage on formats 2 and 3.
  bool lcd_text = false;
  // 0x2000 clears it: images resampled with interpolation.
  bool image_smooth = true;
  // 0x01: annotations other than form fields drawn after the content.
  bool annotations = false;
  // 0x200: the page's decoded image cache trimmed to its bound after each image.
  bool limit_image_cache = false;
  // 0x800: optional content shown as for printing.
  bool print_optional_content = false;

  static RenderOptions FromFlags(int flags) {
    RenderOptions options;
    options.rgb_order = (flags & 0x10) != 0;
    options.grayscale = (flags & 0x08) != 0;
    options.path_antialias = (flags & 0x4000) == 0;
    options.text_antialias = (flags & 0x1000) == 0;
    options.lcd_text = (flags & 0x02) != 0 && options.text_antialias;
    options.image_smooth = (flags & 0x2000) == 0;
    options.annotations = (flags & 0x01) != 0;
    options.limit_image_cache = (flags & 0x200) != 0;
    options.print_optional_content = (flags & 0x800) != 0;
    return options;
  }
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_RENDER_OPTIONS_H_
