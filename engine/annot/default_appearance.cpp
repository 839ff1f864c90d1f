// Default appearance strings: the font, size and colour operators of a DA entry.
#include "engine/annot/default_appearance.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace engine::annot {
namespace {

// A token also ends before '/', so "0 g/Helv 12 Tf" gives 0, g, /Helv, 12, Tf; since j starts past
// i, a token can begin with '/'.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])) &&
           text[j] != '/') {
      ++j;
    }
    tokens.push_back(text.substr(i, j - i));
    i = j;
  }
  return tokens;
}

// The whole token must be a finite number, so "12pt" and "inf" are refused.
bool TokenNumber(const std::string& token, float* value) {
  char* end = nullptr;
  const float v = std::strtof(token.c_str(), &end);
  if (end == token.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

}  // namespace

bool ParseDefaultAppearance(const std::string& da, DefaultAppearance* appearance) {
  const std::vector<std::string> tokens = Tokens(da);
  bool has_font = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& op = tokens[i];
    // A later valid Tf overrides an earlier one; a negative or non-numeric size skips that Tf, and
    // "/Helv 0 Tf" sets size 0.
    if (op == "Tf" && i >= 2 && tokens[i - 2].size() > 1 && tokens[i - 2][0] == '/') {
      float size;
      if (!TokenNumber(tokens[i - 1], &size) || size < 0) continue;
      appearance->font_name = tokens[i - 2].substr(1);
      appearance->font_size = size;
      has_font = true;
      continue;
    }
    // For "1 0 0 rg" the components are the three tokens before the operator.
    const int components = op == "g" ? 1 : op == "rg" ? 3 : op == "k" ? 4 : 0;
    if (components == 0 || i < static_cast<size_t>(components)) continue;
    AnnotationColor color;
    color.components = components;
    bool valid = true;
    for (int c = 0; c < components; ++c) {
      valid = valid && TokenNumber(tokens[i - components + c], &color.values[c]);
      // Each component is clamped to 0 to 1, so 2 reads as 1; an invalid colour is discarded as a
      // whole.
      color.values[c] = std::clamp(color.values[c], 0.0f, 1.0f);
    }
    // A later valid colour operator replaces an earlier one, so the last one wins.
    if (valid) appearance->color = color;
  }
  return has_font;
}

AnnotationFont DefaultAppearanceFont(doc::Document& document, QPDFObjectHandle resources,
                                     const std::string& font_name) {
  // Without a matching dictionary in the resources, the name goes to the standard-font
  // constructor, which expands short names such as Helv.
  if (resources.isDictionary() && !font_name.empty()) {
    QPDFObjectHandle fonts = resources.getKey("/Font");
    QPDFObjectHandle dict =
        fonts.isDictionary() ? fonts.getKey("/" + font_name) : QPDFObjectHandle();
    if (dict.isDictionary()) return AnnotationFont::FromDictionary(document, dict);
  }
  return AnnotationFont(document, font_name);
}

}  // namespace engine::annot
