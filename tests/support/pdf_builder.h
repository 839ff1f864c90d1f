// Writes small PDF files for tests: numbered objects given as PDF source text, a
// cross-reference table with computed offsets (or a deliberately broken one), a trailer.
#ifndef TESTS_SUPPORT_PDF_BUILDER_H_
#define TESTS_SUPPORT_PDF_BUILDER_H_

#include <map>
#include <string>
#include <vector>

namespace testing_support {

class PdfBuilder {
 public:
  // Adds object `number` (generation 0) with the given body, such as "<< /Type /Catalog >>".
  PdfBuilder& Object(int number, const std::string& body);
  // Adds a stream object: the dictionary entries (without << >>) and the raw data; /Length
  // is written for the data.
  PdfBuilder& Stream(int number, const std::string& dict_entries, const std::string& data);
  // Extra trailer entries such as "/Info 5 0 R"; /Size and /Root are written already.
  PdfBuilder& Trailer(const std::string& entries);
  PdfBuilder& Root(int number);
  // Adds object `number` as the document information dictionary with the given entries (such
  // as "/Title (Report)") and refers to it from the trailer.
  PdfBuilder& Info(int number, const std::string& entries);
  // Writes a cross-reference table whose offsets are all wrong, forcing a rebuild.
  PdfBuilder& BreakXref();

  // The whole file.
  std::string Build() const;

  // A one-catalog document with the given pages: each entry is the page dictionary's extra
  // entries (such as "/MediaBox [0 0 200 300] /Contents 10 0 R"). Objects 1 (catalog) and
  // 2 (page tree) are used, pages from 3 on.
  static PdfBuilder WithPages(const std::vector<std::string>& pages,
                              const std::string& tree_entries = "");
  // A document of the given objects, numbered from 1 in order; object 1 is the root.
  static PdfBuilder Numbered(const std::vector<std::string>& bodies);

 private:
  std::map<int, std::string> objects_;
  std::string trailer_;
  int root_ = 1;
  bool broken_xref_ = false;
};

// Writes `data` to a new temporary file and returns its path.
std::string WriteTempFile(const std::string& data, const std::string& suffix = ".pdf");

}  // namespace testing_support

#endif  // TESTS_SUPPORT_PDF_BUILDER_H_
