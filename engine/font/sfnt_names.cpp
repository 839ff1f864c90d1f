// Reading the name records of an sfnt file's 'name' table.
#include "engine/font/sfnt_names.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "engine/font/system_font_index.h"

namespace engine::font {
namespace {

// Bounds on what is read, against damaged files.
constexpr uint32_t kMaxTables = 1024;
constexpr uint32_t kMaxNameTableBytes = 4 << 20;

constexpr uint16_t kFamilyId = 1;
constexpr uint16_t kPostScriptId = 6;
constexpr uint16_t kTypographicFamilyId = 16;
constexpr uint16_t kWwsFamilyId = 21;

uint16_t U16(std::string_view d, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) << 8 | static_cast<uint8_t>(d[at + 1]));
}

uint32_t U32(std::string_view d, size_t at) {
  return static_cast<uint32_t>(U16(d, at)) << 16 | U16(d, at + 2);
}

// The ASCII characters of a name, as FreeType keeps them: read as 16-bit or 8-bit units,
// ending at a zero unit or passing over it.
std::string Decode(std::string_view bytes, bool wide, bool stop_at_zero) {
  std::string out;
  const size_t step = wide ? 2 : 1;
  for (size_t i = 0; i + step <= bytes.size(); i += step) {
    const unsigned unit = wide ? U16(bytes, i) : static_cast<uint8_t>(bytes[i]);
    if (unit == 0 && stop_at_zero) break;
    if (unit >= 32 && unit <= 127) out.push_back(static_cast<char>(unit));
  }
  return out;
}

// The candidates from a 'name' table; nothing when a family or PostScript name record that
// FreeType would read is missing or empty.
std::optional<std::vector<std::string>> NameCandidates(std::string_view table) {
  if (table.size() < 6) return std::nullopt;
  const uint32_t count = U16(table, 2);
  const uint32_t strings = U16(table, 4);
  if (6 + 12 * static_cast<size_t>(count) > table.size()) return std::nullopt;
  std::vector<std::string> names{""};
  bool has_family = false;
  bool has_postscript = false;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t record = 6 + 12 * static_cast<size_t>(i);
    const uint16_t platform = U16(table, record);
    const uint16_t id = U16(table, record + 6);
    const size_t length = U16(table, record + 8);
    const size_t offset = strings + static_cast<size_t>(U16(table, record + 10));
    if (id != kFamilyId && id != kPostScriptId && id != kTypographicFamilyId &&
        id != kWwsFamilyId) {
      continue;
    }
    const bool in_table = offset + length <= table.size();
    if ((platform == 1 || platform == 3) && (id == kFamilyId || id == kPostScriptId)) {
      if (!in_table || length == 0) return std::nullopt;
      (id == kFamilyId ? has_family : has_postscript) = true;
    }
    if (!in_table) continue;
    const std::string_view bytes = table.substr(offset, length);
    for (const bool wide : {true, false}) {
      for (const bool stop : {true, false}) {
        names.push_back(NormalizeFontName(Decode(bytes, wide, stop)));
      }
    }
  }
  if (!has_family || !has_postscript) return std::nullopt;
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Finds the 'name' table through `read(offset, length, out)`, which gives false when the
// bytes cannot be read.
template <typename Read>
std::optional<std::vector<std::string>> Candidates(Read read) {
  std::string header;
  if (!read(0, 12, &header)) return std::nullopt;
  const uint32_t version = U32(header, 0);
  if (version != 0x00010000 && version != 0x4F54544F && version != 0x74727565) {
    return std::nullopt;  // not a single TrueType or OpenType font
  }
  const uint32_t tables = U16(header, 4);
  std::string directory;
  if (tables > kMaxTables || !read(12, 16 * tables, &directory)) return std::nullopt;
  uint32_t name_offset = 0;
  uint32_t name_length = 0;
  for (uint32_t i = 0; i < tables; ++i) {
    const uint32_t tag = U32(directory, 16 * i);
    if (tag == 0x66766172) return std::nullopt;  // 'fvar': names depend on the instance
    if (tag == 0x6E616D65) {
      name_offset = U32(directory, 16 * i + 8);
      name_length = U32(directory, 16 * i + 12);
    }
  }
  std::string table;
  if (name_length == 0 || name_length > kMaxNameTableBytes ||
      !read(name_offset, name_length, &table)) {
    return std::nullopt;
  }
  return NameCandidates(table);
}

}  // namespace

std::optional<std::vector<std::string>> ReadSfntNameCandidates(std::string_view data) {
  return Candidates([data](uint32_t offset, uint32_t length, std::string* out) {
    if (offset > data.size() || length > data.size() - offset) return false;
    out->assign(data.substr(offset, length));
    return true;
  });
}

std::optional<std::vector<std::string>> ReadSfntNameCandidatesFromFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  auto result = Candidates([fd](uint32_t offset, uint32_t length, std::string* out) {
    out->assign(length, '\0');
    size_t done = 0;
    while (done < length) {
      const ssize_t n = pread(fd, out->data() + done, length - done, offset + done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  });
  close(fd);
  return result;
}

}  // namespace engine::font
