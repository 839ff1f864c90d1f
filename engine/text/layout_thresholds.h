// The shares of glyph metrics that decide where the text analysis sees a new line or a gap
// between words. Tuned together on real documents; kept here so they change in one place.
#ifndef ENGINE_TEXT_LAYOUT_THRESHOLDS_H_
#define ENGINE_TEXT_LAYOUT_THRESHOLDS_H_

namespace engine::text {

// Glyphs whose writing directions differ by more than this cosine are on different lines.
constexpr float kSameDirection = 0.95f;
// A baseline moving across the line by more than this share of the larger em starts a line.
constexpr float kNewLineShare = 0.5f;
// Moving back along the line by more than this share of the em starts a line.
constexpr float kBackwardShare = 1.0f;
// A gap along the line wider than this share of the space's advance is a space.
constexpr float kSpaceShare = 0.3f;

}  // namespace engine::text

#endif  // ENGINE_TEXT_LAYOUT_THRESHOLDS_H_
