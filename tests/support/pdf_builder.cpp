// PDF fixture writer.
#include "tests/support/pdf_builder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace testing_support {

PdfBuilder& PdfBuilder::Object(int number, const std::string& body) {
  // A repeated number replaces the earlier body; the map keeps objects in ascending number order,
  // the order Build writes them in.
  objects_[number] = body;
  return *this;
}

PdfBuilder& PdfBuilder::Stream(int number, const std::string& dict_entries,
                               const std::string& data) {
  // /Length counts only the data bytes, not the newlines placed around it: data "abc" gives
  // /Length 3.
  objects_[number] = "<< " + dict_entries + " /Length " + std::to_string(data.size()) +
                     " >>\nstream\n" + data + "\nendstream";
  return *this;
}

PdfBuilder& PdfBuilder::Trailer(const std::string& entries) {
  // Calls accumulate; the leading space keeps each addition apart from the /Root reference that
  // Build writes before it.
  trailer_ += " " + entries;
  return *this;
}

PdfBuilder& PdfBuilder::Root(int number) {
  root_ = number;
  return *this;
}

PdfBuilder& PdfBuilder::Info(int number, const std::string& entries) {
  Object(number, "<< " + entries + " >>");
  return Trailer("/Info " + std::to_string(number) + " 0 R");
}

PdfBuilder& PdfBuilder::BreakXref() {
  broken_xref_ = true;
  return *this;
}

std::string PdfBuilder::Build() const {
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  // /Size is the highest object number plus one: objects 1, 2 and 5 give size 6, and numbers 3 and
  // 4 become free entries.
  const int size = objects_.empty() ? 1 : objects_.rbegin()->first + 1;
  std::vector<size_t> offsets(size, 0);
  for (const auto& [number, body] : objects_) {
    // The recorded offset is that of the "N 0 obj" header, which is what an xref entry points at.
    offsets[number] = out.size();
    out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(size) + "\n";
  char line[32];
  for (int i = 0; i < size; ++i) {
    // Entry 0 and every unused number up to the highest are written as free entries.
    if (i == 0 || !objects_.count(i)) {
      out += "0000000000 65535 f \n";
      continue;
    }
    // Each offset is moved 7 bytes past the object header's start, so a reader that trusts the
    // table finds no object there.
    const size_t offset = broken_xref_ ? offsets[i] + 7 : offsets[i];
    // Each entry is exactly 20 bytes: a 10-digit offset, space, 5-digit generation, space, "n",
    // space, newline.
    snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(size) + " /Root " + std::to_string(root_) + " 0 R" +
         trailer_ + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

PdfBuilder PdfBuilder::WithPages(const std::vector<std::string>& pages,
                                 const std::string& tree_entries) {
  PdfBuilder b;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) {
    // Page objects start at 3 because 1 and 2 hold the catalog and the page tree.
    const int number = static_cast<int>(3 + i);
    kids += std::to_string(number) + " 0 R ";
    b.Object(number, "<< /Type /Page /Parent 2 0 R " + pages[i] + " >>");
  }
  b.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " " +
                  tree_entries + " >>");
  return b;
}

PdfBuilder PdfBuilder::Numbered(const std::vector<std::string>& bodies) {
  PdfBuilder b;
  for (size_t i = 0; i < bodies.size(); ++i) b.Object(static_cast<int>(i + 1), bodies[i]);
  return b;
}

std::string WriteTempFile(const std::string& data, const std::string& suffix) {
  std::string path = "/tmp/pdftest-XXXXXX" + suffix;
  // mkstemps replaces the XXXXXX while keeping the last suffix.size() characters, so the file
  // keeps its extension.
  const int fd = mkstemps(path.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return "";
  const ssize_t written = write(fd, data.data(), data.size());
  close(fd);
  // A short write returns an empty path, though the created file is left in place.
  return written == static_cast<ssize_t>(data.size()) ? path : "";
}

}  // namespace testing_support
