// Line breaking of text for built appearances.
#include "engine/annot/text_wrap.h"

namespace engine::annot {
namespace {

// Most lines written.
constexpr size_t kMaxLines = 2000;

}  // namespace

std::vector<std::u16string> WrapLines(const std::u16string& text,
                                      const std::vector<float>& advances, float width) {
  std::vector<std::u16string> lines;
  // Emits text[from, to) without its trailing spaces.
  auto emit = [&](size_t from, size_t to) {
    while (to > from && text[to - 1] == u' ') --to;
    lines.push_back(text.substr(from, to - from));
  };
  size_t start = 0;
  while (lines.size() < kMaxLines) {
    size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    // Words (each with the spaces after it) are taken while they fit; a word wider than a
    // line is split between characters.
    size_t line_start = start, i = start;
    float line_width = 0;
    while (i < end && lines.size() < kMaxLines) {
      size_t word_end = i;
      float word_width = 0;
      while (word_end < end && text[word_end] != u' ') word_width += advances[word_end++];
      size_t next = word_end;
      float spaces_width = 0;
      while (next < end && text[next] == u' ') spaces_width += advances[next++];
      if (line_width + word_width <= width) {
        line_width += word_width + spaces_width;
        i = next;
        continue;
      }
      if (i > line_start) {
        emit(line_start, i);
        line_start = i;
        line_width = 0;
        continue;
      }
      // A word wider than a line is cut between characters, a line at a time, until what is
      // left of it fits a line.
      for (bool first = true; lines.size() < kMaxLines && i < word_end; first = false) {
        size_t fit = i + 1;
        float fit_width = advances[i];
        while (fit < word_end && fit_width + advances[fit] <= width) fit_width += advances[fit++];
        if (fit == word_end && !first) break;
        emit(i, fit);
        line_start = i = fit;
      }
    }
    if (line_start < end || start == end) emit(line_start, end);
    if (end >= text.size()) break;
    start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
  }
  if (lines.size() > kMaxLines) lines.resize(kMaxLines);
  return lines;
}

std::vector<std::string> WrapText(const std::u16string& text, const AnnotationFont& font,
                                  float size, float width) {
  // Advances per character, so that measuring stays linear in the text's length.
  std::vector<float> advances(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    advances[i] = font.Width(font.Encode(text.substr(i, 1)), size);
  }
  std::vector<std::string> lines;
  for (const std::u16string& line : WrapLines(text, advances, width)) {
    lines.push_back(font.Encode(line));
  }
  return lines;
}

}  // namespace engine::annot
