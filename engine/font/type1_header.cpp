// Reading /FontName and /FamilyName from a Type 1 program's clear text.
#include "engine/font/type1_header.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace engine::font {
namespace {

// The clear text of usual fonts fits the first read; a longer one gets a second, longer read.
constexpr size_t kFirstRead = 8 << 10;
constexpr size_t kMaxHead = 64 << 10;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c) {
  return IsSpace(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' ||
         c == '{' || c == '}' || c == '/' || c == '%';
}

// Walks the top-level tokens of PostScript clear text. Strings, hex strings, comments and
// procedures are whole tokens, so names inside them are never taken for keys.
class Tokens {
 public:
  enum class Kind { kName, kString, kOther, kEnd, kBroken };

  explicit Tokens(std::string_view text) : text_(text) {}

  // The next token; `value` is a name without its slash or a string without its parentheses.
  Kind Next(std::string_view* value) {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (IsSpace(c)) {
        ++pos_;
      } else if (c == '%') {
        while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
    if (pos_ >= text_.size()) return Kind::kEnd;
    const size_t start = pos_;
    const char c = text_[pos_];
    if (c == '/') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '/') ++pos_;
      const size_t name = pos_;
      while (pos_ < text_.size() && !IsDelimiter(text_[pos_])) ++pos_;
      *value = text_.substr(name, pos_ - name);
      return Kind::kName;
    }
    if (c == '(') {
      if (!SkipString()) return Kind::kBroken;
      *value = text_.substr(start + 1, pos_ - start - 2);
      return Kind::kString;
    }
    if (c == '{') return SkipProcedure() ? Kind::kOther : Kind::kBroken;
    if (c == '<') {
      if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '<') {
        pos_ += 2;
        return Kind::kOther;
      }
      const size_t end = text_.find('>', pos_);
      if (end == std::string_view::npos) return Kind::kBroken;
      pos_ = end + 1;
      return Kind::kOther;
    }
    if (c == '>' || c == ')' || c == '}') {
      pos_ += c == '>' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '>' ? 2 : 1;
      return Kind::kOther;
    }
    if (c == '[' || c == ']') {
      ++pos_;
      return Kind::kOther;
    }
    while (pos_ < text_.size() && !IsDelimiter(text_[pos_])) ++pos_;
    *value = text_.substr(start, pos_ - start);
    return Kind::kOther;
  }

 private:
  // Past a literal string at pos_, nested parentheses and escapes included.
  bool SkipString() {
    int depth = 0;
    for (; pos_ < text_.size(); ++pos_) {
      const char c = text_[pos_];
      if (c == '\\') {
        ++pos_;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        ++pos_;
        return true;
      }
    }
    return false;
  }

  // Past a procedure at pos_, nested procedures, strings and comments included.
  bool SkipProcedure() {
    int depth = 0;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '(') {
        if (!SkipString()) return false;
        continue;
      }
      if (c == '%') {
        while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
        continue;
      }
      ++pos_;
      if (c == '{') {
        ++depth;
      } else if (c == '}' && --depth == 0) {
        return true;
      }
    }
    return false;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<Type1Names> ReadType1Names(std::string_view head) {
  std::string_view text = head;
  bool whole = false;
  // A PFB file: the clear text is the first segment, all of which must be at hand.
  if (head.size() >= 6 && static_cast<uint8_t>(head[0]) == 0x80 && head[1] == 1) {
    const uint32_t length = static_cast<uint8_t>(head[2]) | static_cast<uint8_t>(head[3]) << 8 |
                            static_cast<uint8_t>(head[4]) << 16 |
                            static_cast<uint32_t>(static_cast<uint8_t>(head[5])) << 24;
    if (length > head.size() - 6) return std::nullopt;
    text = head.substr(6, length);
    whole = true;
  }
  if (!StartsWith(text, "%!PS-AdobeFont") && !StartsWith(text, "%!FontType1")) {
    return std::nullopt;
  }
  Tokens tokens(text);
  std::optional<std::string_view> font_name, family;
  std::string_view value;
  for (;;) {
    Tokens::Kind kind = tokens.Next(&value);
    if (kind == Tokens::Kind::kEnd) break;
    if (kind == Tokens::Kind::kBroken) return std::nullopt;
    if (kind == Tokens::Kind::kOther && value == "eexec") {
      whole = true;
      break;
    }
    if (kind != Tokens::Kind::kName || (value != "FontName" && value != "FamilyName")) continue;
    // A value written in any other way than the plain forms is left to FreeType.
    const bool is_font_name = value == "FontName";
    kind = tokens.Next(&value);
    if (is_font_name) {
      if (kind != Tokens::Kind::kName || value.empty()) return std::nullopt;
      font_name = value;
    } else {
      if (kind != Tokens::Kind::kString || value.empty() ||
          value.find('\\') != std::string_view::npos) {
        return std::nullopt;
      }
      family = value;
    }
  }
  // Without the end of the clear text a later entry might still override these.
  if (!whole || !font_name) return std::nullopt;
  return Type1Names{std::string(*font_name), std::string(family ? *family : *font_name)};
}

std::optional<Type1Names> ReadType1NamesFromFile(const std::string& path) {
  struct Closer {
    void operator()(FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  std::string head(kFirstRead, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), file.get()));
  std::optional<Type1Names> names = ReadType1Names(head);
  if (names || head.size() < kFirstRead) return names;
  head.resize(kMaxHead);
  head.resize(kFirstRead +
              std::fread(head.data() + kFirstRead, 1, kMaxHead - kFirstRead, file.get()));
  return ReadType1Names(head);
}

}  // namespace engine::font
