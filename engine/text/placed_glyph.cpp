// Walks a page's text objects and places every glyph in page space.
#include "engine/text/placed_glyph.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/font/font.h"
#include "engine/render/optional_content.h"

namespace engine::text {
namespace {

// Nesting of form XObjects the walk follows.
constexpr int kMaxFormDepth = 64;
// Characters one glyph's text may add; longer ToUnicode strings are cut.
constexpr size_t kMaxGlyphText = 32;
// Advance of a space in 1/1000 em when the font has no space glyph of its own.
constexpr float kDefaultSpace = 250;

// The letters of the ligatures U+FB00 to U+FB06.
constexpr const char32_t* kLigatureLetters[] = {U"ff",  U"fi",      U"fl", U"ffi",
                                                U"ffl", U"\u017Ft", U"st"};

// The entries' values of one glyph: its Unicode text with ligatures spelled out and
// characters above U+FFFF as surrogate pairs; none when the font gives the glyph no text.
std::u32string GlyphText(const font::Font& font, uint32_t code) {
  const std::u32string unicode = font.Unicode(code);
  std::u32string text;
  for (char32_t c : unicode) {
    if (c >= 0xFB00 && c <= 0xFB06) {
      text += kLigatureLetters[c - 0xFB00];
    } else {
      text += c;
    }
    if (text.size() >= kMaxGlyphText) break;
  }
  // Text is handed out in 16-bit units, one per character entry: a character above U+FFFF
  // becomes two entries, its surrogate pair.
  std::u32string units;
  for (char32_t c : text) {
    if (c > 0xFFFF && c <= 0x10FFFF) {
      units.push_back(0xD7C0 + (c >> 10));
      units.push_back(0xDC00 | (c & 0x3FF));
    } else {
      units.push_back(c);
    }
  }
  units.resize(std::min(units.size(), kMaxGlyphText));
  if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
  return units;
}

bool Finite(const geom::Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.bottom) && std::isfinite(r.right) &&
         std::isfinite(r.top);
}

bool Finite(const geom::Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

float Length(const geom::Point& v) { return std::hypot(v.x, v.y); }

// Whether `box` shows on the page: it touches `page` (edges included). Text objects are kept
// or left out whole, so a line running past the page edge keeps its end.
bool OnPage(const geom::Rect& box, const geom::Rect& page) {
  if (page.IsEmpty()) return true;
  return box.right >= page.left && box.left <= page.right && box.top >= page.bottom &&
         box.bottom <= page.top;
}

class Collector {
 public:
  Collector(const page::Page& page, size_t max_chars, std::vector<PlacedGlyph>* out)
      : page_box_(page.geometry().box),
        optional_content_(page.document(), false),
        left_(max_chars),
        out_(out) {}

  // Text in hidden optional content is not read, as it is not drawn.
  void Walk(const page::PageObjectList& objects, int depth) {
    for (const std::unique_ptr<page::PageObject>& object : objects) {
      if (left_ == 0) return;
      if (!optional_content_.IsVisible(object->marked.get())) continue;
      if (object->type() == page::PageObject::Type::kText) {
        Add(static_cast<const page::TextObject&>(*object));
      } else if (object->type() == page::PageObject::Type::kForm && depth < kMaxFormDepth) {
        const auto& form = static_cast<const page::FormObject&>(*object);
        QPDFObjectHandle stream = form.form;
        if (stream.isStream() && !optional_content_.IsVisible(stream.getDict().getKey("/OC"))) {
          continue;
        }
        Walk(form.objects, depth + 1);
      }
    }
  }

 private:
  struct KeyHash {
    size_t operator()(const std::pair<const font::Font*, uint32_t>& key) const {
      return std::hash<const void*>()(key.first) * 31 + key.second;
    }
  };

  // What the analysis reads of one code of one font, looked up once per page.
  struct GlyphInfo {
    std::u32string text;
    float width = 0;
    // In 1/1000 text space: the outline's bounds, else the advance by the font's ascent
    // and descent (spaces, Type 3 glyphs).
    geom::Rect box;
  };

  void Add(const page::TextObject& object) {
    if (!object.state || !object.state->text.font || !OnPage(object.bounds, page_box_)) return;
    if (object.chars.empty()) return;
    const font::Font& font = *object.state->text.font;
    const bool vertical = font.IsVertical();
    const geom::Point along = vertical ? geom::Point{0, -1} : geom::Point{1, 0};
    const geom::Point across = vertical ? geom::Point{1000, 0} : geom::Point{0, 1000};
    const float space_units = vertical ? kDefaultSpace : SpaceUnits(font);
    // The glyphs of one object share the linear part of their transform.
    const geom::Matrix first = object.MetricsMatrix(0);
    geom::Point direction = first.ApplyVector(along);
    const float length = Length(direction);
    direction = length > 0 && std::isfinite(length)
                    ? geom::Point{direction.x / length, direction.y / length}
                    : geom::Point{1, 0};
    const float em = Length(first.ApplyVector(across));
    const float space = Length(first.ApplyVector({along.x * space_units, along.y * space_units}));
    for (size_t i = 0; i < object.chars.size() && left_ > 0; ++i) {
      const uint32_t code = object.chars[i].code;
      const GlyphInfo& info = Info(font, code);
      const geom::Matrix m = object.MetricsMatrix(i);
      PlacedGlyph glyph;
      glyph.text = info.text;
      if (glyph.text.size() > left_) glyph.text.resize(left_);
      left_ -= glyph.text.size();
      glyph.code = code;
      glyph.object = &object;
      glyph.font_size = object.state->text.font_size;
      glyph.box = info.box.Transform(m);
      if (vertical) {
        float w1y = -1000, vx = 0, vy = 880;
        font.VerticalMetrics(code, &w1y, &vx, &vy);
        glyph.start = m.Apply({vx, vy});
        glyph.end = m.Apply({vx, vy + w1y});
      } else {
        glyph.start = m.Apply({0, 0});
        glyph.end = m.Apply({info.width, 0});
      }
      glyph.direction = direction;
      glyph.em = em;
      glyph.space = space;
      if (!Finite(glyph.box) || !Finite(glyph.start) || !Finite(glyph.end) ||
          !std::isfinite(glyph.em) || !std::isfinite(glyph.space)) {
        glyph.box = {};
        glyph.start = glyph.end = {};
        glyph.em = glyph.space = 0;
      }
      out_->push_back(std::move(glyph));
    }
  }

  const GlyphInfo& Info(const font::Font& font, uint32_t code) {
    const auto key = std::make_pair(&font, code);
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second;
    GlyphInfo info;
    info.text = GlyphText(font, code);
    info.width = font.Width(code);
    if (font.IsType3()) {
      info.box = font.BBox();
    } else if (const geom::Path* outline = font.GlyphOutline(code)) {
      info.box = outline->Bounds();
    }
    if (info.box.IsEmpty()) {
      float bottom = font.Descent();
      float top = font.Ascent();
      if (!(bottom < top)) {
        bottom = font.BBox().bottom;
        top = font.BBox().top;
      }
      if (!(bottom < top)) {
        bottom = 0;
        top = 1000;
      }
      info.box = {0, bottom, info.width, top};
    }
    return glyphs_.emplace(key, std::move(info)).first->second;
  }

  float SpaceUnits(const font::Font& font) {
    auto found = spaces_.find(&font);
    if (found != spaces_.end()) return found->second;
    float space = kDefaultSpace;
    if (font.Unicode(32) == U" ") {
      const float width = font.Width(32);
      if (width > 0 && std::isfinite(width)) space = width;
    }
    spaces_.emplace(&font, space);
    return space;
  }

  geom::Rect page_box_;
  render::OptionalContent optional_content_;
  size_t left_;
  std::vector<PlacedGlyph>* out_;
  std::unordered_map<std::pair<const font::Font*, uint32_t>, GlyphInfo, KeyHash> glyphs_;
  std::unordered_map<const font::Font*, float> spaces_;
};

}  // namespace

// The glyphs the text objects of `objects` draw, to size the glyph list once.
size_t CountGlyphs(const page::PageObjectList& objects, int depth) {
  size_t count = 0;
  for (const std::unique_ptr<page::PageObject>& object : objects) {
    if (object->type() == page::PageObject::Type::kText) {
      count += static_cast<const page::TextObject&>(*object).chars.size();
    } else if (object->type() == page::PageObject::Type::kForm && depth < kMaxFormDepth) {
      count += CountGlyphs(static_cast<const page::FormObject&>(*object).objects, depth + 1);
    }
  }
  return count;
}

std::vector<PlacedGlyph> CollectGlyphs(const page::Page& page, size_t max_chars) {
  std::vector<PlacedGlyph> glyphs;
  glyphs.reserve(std::min(CountGlyphs(page.objects(), 0), max_chars));
  Collector(page, max_chars, &glyphs).Walk(page.objects(), 0);
  return glyphs;
}

}  // namespace engine::text
