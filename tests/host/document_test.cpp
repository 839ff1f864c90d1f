// Documents through the host interface: loads from a path, a memory block and a reader, the
// load error codes, page count, page size by index, permissions, metadata and close.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "PDFium.h"
#include "tests/support/pdf_builder.h"

namespace {

using testing_support::PdfBuilder;
using testing_support::WriteTempFile;

// Preset into error outputs so a call that writes no code is visible.
constexpr unsigned long kUntouched = 0xDEAD;

// A reader over a string, as a host would write one.
int ReadString(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
  const std::string& data = *static_cast<const std::string*>(param);
  memcpy(buffer, data.data() + position, size);
  return 1;
}

// The second page has no box and takes the 400 by 500 box given for the tree; the third is rotated
// 90 degrees.
std::string ThreePages() {
  return PdfBuilder::WithPages({"/MediaBox [0 0 200 300]", "", "/Rotate 90"},
                               "/MediaBox [0 0 400 500]")
      .Info(10, "/Title (Three pages)")
      .Build();
}

// The metadata value of `key` as UTF-16 code units, through the two-call protocol.
std::u16string MetaText(FPDF_DOCUMENT document, const char* key) {
  // A null buffer returns the full size, terminator included; the second call fills a buffer of
  // exactly that size.
  const unsigned long needed = PDFium_GetMetaText(document, key, nullptr, 0);
  std::vector<unsigned char> buffer(needed);
  EXPECT_EQ(PDFium_GetMetaText(document, key, buffer.data(), needed), needed);
  std::u16string text;
  // Stops before the last two bytes, the terminator checked below; a 2-byte result gives an empty
  // string.
  for (size_t i = 0; i + 2 < needed; i += 2) {
    text += static_cast<char16_t>(buffer[i] | (buffer[i + 1] << 8));
  }
  // Every value, even an empty one, reports at least its two-byte terminator.
  EXPECT_GE(needed, 2u);
  if (needed >= 2) {
    EXPECT_EQ(buffer[needed - 2], 0);
    EXPECT_EQ(buffer[needed - 1], 0);
  }
  return text;
}

// Counts entries of /proc/self/fd, including ".", ".." and the descriptor opendir holds; only
// differences between counts are used, so these cancel. Returns -1 when the directory cannot be
// opened.
int OpenDescriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  while (readdir(dir)) ++count;
  closedir(dir);
  return count;
}

class DocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { PDFium_InitLibrary(); }
};

TEST_F(DocumentTest, LoadsFromPathMemoryAndReader) {
  const std::string pdf = ThreePages();
  const std::string path = WriteTempFile(pdf);
  // The const_cast only fits the record's void* param; ReadString reads pdf without changing it.
  FPDF_FILEACCESS access{pdf.size(), ReadString, const_cast<std::string*>(&pdf)};

  unsigned long error = kUntouched;
  std::vector<FPDF_DOCUMENT> documents = {
      PDFium_LoadDocument(path.c_str(), nullptr, &error),
      PDFium_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr, &error),
      PDFium_LoadCustomDocument(&access, "", &error)};
  for (FPDF_DOCUMENT document : documents) {
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(PDFium_GetPageCount(document), 3);
    // An unencrypted file reports all permission bits set.
    EXPECT_EQ(PDFium_GetDocPermissions(document), 0xFFFFFFFFul);
    EXPECT_EQ(MetaText(document, "Title"), u"Three pages");
    PDFium_CloseDocument(document);
  }
  unlink(path.c_str());
}

// ctest runs each test in a fresh process, so this one sees the first loads of the process.
TEST_F(DocumentTest, LastErrorIsSetOnlyByFailedLoads) {
  const std::string pdf = ThreePages();
  unsigned long error = kUntouched;
  FPDF_DOCUMENT document =
      PDFium_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr, &error);
  ASSERT_NE(document, nullptr);
  // A success writes the process's last failure code, which is still 0 here; this is why the test
  // needs a fresh process.
  EXPECT_EQ(error, 0u);
  PDFium_CloseDocument(document);

  EXPECT_EQ(PDFium_LoadDocument("/nonexistent/file.pdf", nullptr, &error), nullptr);
  // A missing file sets code 2, which the next load reports despite succeeding.
  EXPECT_EQ(error, 2u);

  document = PDFium_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr, &error);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(error, 2u) << "a success leaves the stale code";
  PDFium_CloseDocument(document);

  error = kUntouched;
  EXPECT_EQ(PDFium_LoadCustomDocument(nullptr, nullptr, &error), nullptr);
  EXPECT_EQ(error, 2u) << "a null record sets no code";

  // A null out-parameter is not written through; the load itself proceeds.
  document = PDFium_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr, nullptr);
  EXPECT_NE(document, nullptr);
  PDFium_CloseDocument(document);
}

TEST_F(DocumentTest, FailedLoadsGiveTheirCode) {
  const std::string pdf = ThreePages();
  const std::string no_header = "Hello, this is not a PDF file at all.\n" + std::string(2000, 'x');
  // 1100 spaces push the header past the first 1024 bytes.
  const std::string late_header = std::string(1100, ' ') + pdf;
  const std::string no_catalog =
      PdfBuilder().Object(1, "42").Object(2, "<< /Type /Pages /Kids [] /Count 0 >>").Build();
  // The first 12 bytes: a header with nothing after it.
  const std::string truncated = pdf.substr(0, 12);

  struct Case {
    const char* name;
    const std::string* data;
    int size;
    unsigned long code;
  };
  const Case cases[] = {
      {"empty block", &pdf, 0, 3},
      {"negative size", &pdf, -5, 3},
      {"no header", &no_header, static_cast<int>(no_header.size()), 3},
      {"header after 1024 bytes", &late_header, static_cast<int>(late_header.size()), 3},
      {"root not a dictionary", &no_catalog, static_cast<int>(no_catalog.size()), 3},
      {"header only", &truncated, static_cast<int>(truncated.size()), 3},
  };
  for (const Case& c : cases) {
    unsigned long error = kUntouched;
    EXPECT_EQ(PDFium_LoadMemDocument(c.data->data(), c.size, nullptr, &error), nullptr) << c.name;
    EXPECT_EQ(error, c.code) << c.name;
  }

  unsigned long error = kUntouched;
  EXPECT_EQ(PDFium_LoadDocument(nullptr, nullptr, &error), nullptr);
  EXPECT_EQ(error, 2u);
  error = kUntouched;
  EXPECT_EQ(PDFium_LoadDocument("/tmp", nullptr, &error), nullptr);
  EXPECT_EQ(error, 3u) << "a directory opens but holds no PDF";
}

TEST_F(DocumentTest, HeaderMayFollowLeadingBytes) {
  // 300 newlines keep the header within the first 1024 bytes, unlike the 1100 spaces in the
  // failing case.
  const std::string pdf = std::string(300, '\n') + ThreePages();
  unsigned long error = kUntouched;
  FPDF_DOCUMENT document =
      PDFium_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr, &error);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(PDFium_GetPageCount(document), 3);
  EXPECT_EQ(MetaText(document, "Title"), u"Three pages");
  PDFium_CloseDocument(document);
}

TEST_F(DocumentTest, BrokenCrossReferenceTableIsRebuilt) {
  const std::string pdf =
      PdfBuilder::WithPages({"/MediaBox [0 0 200 300]", "/MediaBox [0 0 10 20]"})
          .Info(9, "/Author (Someone)")
          .BreakXref()
          .Build();
  unsigned long error = kUntouched;
  FPDF_DOCUMENT document =
      PDFium_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr, &error);
  ASSERT_NE(document, nullptr);
  // Pages, sizes and Info are all recovered without a usable table.
  EXPECT_EQ(PDFium_GetPageCount(document), 2);
  double width = 0, height = 0;
  EXPECT_EQ(PDFium_GetPageSizeByIndex(document, 1, &width, &height), 1);
  EXPECT_EQ(width, 10);
  EXPECT_EQ(height, 20);
  EXPECT_EQ(MetaText(document, "Author"), u"Someone");
  PDFium_CloseDocument(document);

  // No cross-reference table at all.
  const std::string bare = PdfBuilder::WithPages({""}).Build();
  // Cuts from the "xref" keyword up to "trailer", keeping "trailer" and all that follows.
  const std::string stripped =
      bare.substr(0, bare.find("xref")) + bare.substr(bare.find("trailer"));
  document =
      PDFium_LoadMemDocument(stripped.data(), static_cast<int>(stripped.size()), nullptr, &error);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(PDFium_GetPageCount(document), 1);
  PDFium_CloseDocument(document);
}

TEST_F(DocumentTest, LostTrailerIsFoundAgain) {
  // Objects only, then a cross-reference stream whose data is damaged: no trailer keyword.
  const std::string built =
      PdfBuilder::WithPages({"/MediaBox [0 0 50 60]", ""}).Info(9, "/Title (Streams)").Build();
  // Everything before "xref": the numbered objects with no table or trailer.
  const std::string objects = built.substr(0, built.find("xref"));
  const std::string xref_stream =
      "20 0 obj\n<< /Type /XRef /Size 21 /W [1 2 0] /Root 1 0 R /Info 9 0 R"
      " /ID [<0102> <0102>] /Filter /FlateDecode /Length 5 >>\nstream\nxxxxx\nendstream\n"
      "endobj\n";
  const std::string with_stream =
      objects + xref_stream + "startxref\n" + std::to_string(objects.size()) + "\n%%EOF\n";
  // No trailer and no cross-reference data at all: the catalog is found by its type.
  const std::string bare = objects + "%%EOF\n";
  for (const std::string* pdf : {&with_stream, &bare}) {
    FPDF_DOCUMENT document =
        PDFium_LoadMemDocument(pdf->data(), static_cast<int>(pdf->size()), nullptr, nullptr);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(PDFium_GetPageCount(document), 2);
    double width = 0, height = 0;
    EXPECT_EQ(PDFium_GetPageSizeByIndex(document, 0, &width, &height), 1);
    EXPECT_EQ(width, 50);
    // Only the stream's dictionary names Info, so the bare file has no title to check.
    if (pdf == &with_stream) EXPECT_EQ(MetaText(document, "Title"), u"Streams");
    PDFium_CloseDocument(document);
  }
}

TEST_F(DocumentTest, PageCountFollowsTheTree) {
  struct Case {
    const char* name;
    std::string pdf;
    int count;
  };
  const std::string catalog = "<< /Type /Catalog /Pages 2 0 R >>";
  // No Pages node carries Count, so the count comes from walking Kids: page 4 under node 2 and
  // pages 5 and 6 under node 3 give 3.
  const std::string nested =
      PdfBuilder::Numbered({catalog, "<< /Type /Pages /Kids [3 0 R 4 0 R] >>",
                            "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] >>",
                            "<< /Type /Page /Parent 2 0 R >>", "<< /Type /Page /Parent 3 0 R >>",
                            "<< /Type /Page /Parent 3 0 R >>"})
          .Build();
  // Node 3 lists its parent 2 and itself among its Kids; the walk still ends, counting pages 4 and
  // 5 for 2.
  const std::string cycle =
      PdfBuilder::Numbered({catalog, "<< /Type /Pages /Kids [3 0 R 4 0 R] >>",
                            "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R 3 0 R 5 0 R] >>",
                            "<< /Type /Page /Parent 2 0 R >>", "<< /Type /Page /Parent 3 0 R >>"})
          .Build();
  // Kids holds page 3 twice, a reference to absent object 7, a number and a string, and Count is a
  // string; the expected 2 is page 3 counted at both positions.
  const std::string bad_kids =
      PdfBuilder::Numbered({catalog,
                            "<< /Type /Pages /Kids [3 0 R 7 0 R 42 (x) 3 0 R] /Count (x) >>",
                            "<< /Type /Page /Parent 2 0 R >>"})
          .Build();
  const Case cases[] = {
      {"flat", ThreePages(), 3},
      {"nested without counts", nested, 3},
      {"cycle", cycle, 2},
      {"bad kids skipped, repeated page counted", bad_kids, 2},
      {"no pages", PdfBuilder().Object(1, "<< /Type /Catalog >>").Build(), 0},
      {"empty tree", PdfBuilder::WithPages({}).Build(), 0},
  };
  for (const Case& c : cases) {
    FPDF_DOCUMENT document =
        PDFium_LoadMemDocument(c.pdf.data(), static_cast<int>(c.pdf.size()), nullptr, nullptr);
    ASSERT_NE(document, nullptr) << c.name;
    EXPECT_EQ(PDFium_GetPageCount(document), c.count) << c.name;
    PDFium_CloseDocument(document);
  }
  // A null document counts 0 pages.
  EXPECT_EQ(PDFium_GetPageCount(nullptr), 0);
}

TEST_F(DocumentTest, DeclaredCountBeyondTheTreeLeavesMissingPages) {
  std::string pdf = PdfBuilder::WithPages({"/MediaBox [0 0 100 100]"}).Build();
  const size_t at = pdf.find("/Count 1");
  ASSERT_NE(at, std::string::npos);
  // Same-length edit from "/Count 1" to "/Count 4", leaving offsets valid.
  pdf.replace(at, 8, "/Count 4");
  FPDF_DOCUMENT document =
      PDFium_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr, nullptr);
  ASSERT_NE(document, nullptr);
  // The declared count is reported although the tree holds one page.
  EXPECT_EQ(PDFium_GetPageCount(document), 4);
  double width = -1, height = -1;
  EXPECT_EQ(PDFium_GetPageSizeByIndex(document, 0, &width, &height), 1);
  EXPECT_EQ(width, 100);
  width = height = -1;
  // Index 3 is within the count but has no page: the call fails and width keeps -1.
  EXPECT_EQ(PDFium_GetPageSizeByIndex(document, 3, &width, &height), 0);
  EXPECT_EQ(width, -1);
  PDFium_CloseDocument(document);
}

TEST_F(DocumentTest, PageSizeByIndexUsesInheritedBoxesAndRotation) {
  const std::string pdf =
      PdfBuilder::WithPages(
          {"/MediaBox [0 0 200 300]", "", "/Rotate 90", "/CropBox [100 100 300 450]",
           "/Rotate -270 /MediaBox [612 792 0 0]", "/MediaBox [0 0 595.3 842]"},
          "/MediaBox [0 0 400 500]")
          .Build();
  FPDF_DOCUMENT document =
      PDFium_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr, nullptr);
  ASSERT_NE(document, nullptr);
  struct Expected {
    double width, height;
  };
  // Index 1 inherits 400x500 from the tree; index 2's 90-degree rotation swaps it; index 3 is its
  // CropBox, 200 by 350; index 4's reversed MediaBox normalizes to 612 by 792 and -270 swaps it;
  // index 5's 595.3f makes the expected width float-rounded, so the reported width must carry
  // float precision.
  const Expected expected[] = {{200, 300}, {400, 500}, {500, 400},
                               {200, 350}, {792, 612}, {595.3f, 842}};
  for (int i = 0; i < 6; ++i) {
    double width = 0, height = 0;
    EXPECT_EQ(PDFium_GetPageSizeByIndex(document, i, &width, &height), 1) << i;
    EXPECT_EQ(width, expected[i].width) << i;
    EXPECT_EQ(height, expected[i].height) << i;
  }

  // Every failing call below, including those with only one output null, leaves both outputs at
  // -1.
  double width = -1, height = -1;
  EXPECT_EQ(PDFium_GetPageSizeByIndex(document, -1, &width, &height), 0);
  EXPECT_EQ(PDFium_GetPageSizeByIndex(document, 6, &width, &height), 0);
  EXPECT_EQ(PDFium_GetPageSizeByIndex(document, 0, &width, nullptr), 0);
  EXPECT_EQ(PDFium_GetPageSizeByIndex(document, 0, nullptr, &height), 0);
  EXPECT_EQ(PDFium_GetPageSizeByIndex(nullptr, 0, &width, &height), 0);
  EXPECT_EQ(width, -1);
  EXPECT_EQ(height, -1);
  PDFium_CloseDocument(document);
}

TEST_F(DocumentTest, PageSizeSurvivesAParentCycle) {
  // Page 3's Parent is node 4, whose Parent is page 3, and no node has a box; the lookup must end
  // and give 612 by 792.
  const std::string pdf =
      PdfBuilder::Numbered({"<< /Type /Catalog /Pages 2 0 R >>",
                            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                            "<< /Type /Page /Parent 4 0 R >>", "<< /Type /Pages /Parent 3 0 R >>"})
          .Build();
  FPDF_DOCUMENT document =
      PDFium_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr, nullptr);
  ASSERT_NE(document, nullptr);
  double width = 0, height = 0;
  EXPECT_EQ(PDFium_GetPageSizeByIndex(document, 0, &width, &height), 1);
  EXPECT_EQ(width, 612);
  EXPECT_EQ(height, 792);
  PDFium_CloseDocument(document);
}

TEST_F(DocumentTest, MetadataDecodesTextStrings) {
  // Title is a single-byte string with octal escapes and escaped parentheses; Author and Subject
  // are UTF-16 with big- and little-endian byte order marks holding a surrogate pair; Keywords is
  // a name with a # escape; Creator is a number and Producer empty; CreationDate is a stream; Odd
  // has a trailing odd byte, which the expected "A" shows is dropped.
  const std::string pdf =
      PdfBuilder::WithPages({""})
          .Info(10,
                "/Title (Caf\351 \200 \240\\(x\\)) /Author <FEFF00480069D83DDE00>"
                " /Subject <FFFE480069003DD800DE> /Keywords /Na#6De /Creator 12"
                " /Producer () /CreationDate 11 0 R /title (lower) /Odd <FEFF0041 00>")
          .Stream(11, "", "D:2024")
          .Build();
  FPDF_DOCUMENT document =
      PDFium_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr, nullptr);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(MetaText(document, "Title"), u"Caf\u00e9 \u2022 \u20ac(x)");
  EXPECT_EQ(MetaText(document, "Author"), u"Hi\U0001F600");
  EXPECT_EQ(MetaText(document, "Subject"), u"Hi\U0001F600");
  EXPECT_EQ(MetaText(document, "Keywords"), u"Name");
  EXPECT_EQ(MetaText(document, "CreationDate"), u"D:2024");
  // Keys match case-sensitively: "title" finds its own entry and "TITLE" finds none.
  EXPECT_EQ(MetaText(document, "title"), u"lower");
  EXPECT_EQ(MetaText(document, "Odd"), u"A");
  // A number, an empty string, absent keys and the empty key all report only the 2-byte
  // terminator.
  for (const char* empty : {"Creator", "Producer", "Missing", "TITLE", ""}) {
    EXPECT_EQ(PDFium_GetMetaText(document, empty, nullptr, 0), 2u) << empty;
  }

  // The buffer is written only when it holds the whole value.
  unsigned char buffer[8];
  memset(buffer, 0xAB, sizeof buffer);
  // The 2-byte value fits, so only the terminator is written and byte 2 keeps its fill.
  EXPECT_EQ(PDFium_GetMetaText(document, "Missing", buffer, sizeof buffer), 2u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 0);
  EXPECT_EQ(buffer[2], 0xAB);
  memset(buffer, 0xAB, sizeof buffer);
  // Keywords needs 10 bytes, four units plus terminator; with 9 offered, or a null buffer, nothing
  // is written and 10 is returned.
  EXPECT_EQ(PDFium_GetMetaText(document, "Keywords", buffer, 9), 10u);
  EXPECT_EQ(PDFium_GetMetaText(document, "Keywords", nullptr, 100), 10u);
  for (unsigned char byte : buffer) EXPECT_EQ(byte, 0xAB);

  // A null key or document returns 0, not the 2 of an empty value.
  EXPECT_EQ(PDFium_GetMetaText(document, nullptr, buffer, sizeof buffer), 0u);
  EXPECT_EQ(PDFium_GetMetaText(nullptr, "Title", buffer, sizeof buffer), 0u);
  PDFium_CloseDocument(document);

  // /Info 7 is a number, not a reference, so there is no Info dictionary and the size is 0 rather
  // than 2.
  const std::string no_info = PdfBuilder::WithPages({""}).Trailer("/Info 7").Build();
  document =
      PDFium_LoadMemDocument(no_info.data(), static_cast<int>(no_info.size()), nullptr, nullptr);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(PDFium_GetMetaText(document, "Title", nullptr, 0), 0u);
  PDFium_CloseDocument(document);
}

TEST_F(DocumentTest, MemoryBlockIsReadInPlace) {
  // The title is a stream holding "before", which the edit below swaps for the equally long
  // "after!" so no offset moves.
  std::string pdf =
      PdfBuilder::WithPages({""}).Info(10, "/Title 11 0 R").Stream(11, "", "before").Build();
  FPDF_DOCUMENT document =
      PDFium_LoadMemDocument(pdf.data(), static_cast<int>(pdf.size()), nullptr, nullptr);
  ASSERT_NE(document, nullptr);
  // Stream data is read when first asked for, from the host's block.
  pdf.replace(pdf.find("before"), 6, "after!");
  EXPECT_EQ(MetaText(document, "Title"), u"after!");
  PDFium_CloseDocument(document);
}

TEST_F(DocumentTest, PathLoadHoldsTheFileUntilClose) {
  const std::string pdf = ThreePages();
  const std::string path = WriteTempFile(pdf);
  const std::string garbage = WriteTempFile("%PDF-1.4 and nothing else of use");
  const int before = OpenDescriptors();

  unsigned long error = kUntouched;
  EXPECT_EQ(PDFium_LoadDocument(garbage.c_str(), nullptr, &error), nullptr);
  EXPECT_EQ(error, 3u);
  EXPECT_EQ(OpenDescriptors(), before) << "a failed load closes its file";

  FPDF_DOCUMENT document = PDFium_LoadDocument(path.c_str(), nullptr, &error);
  ASSERT_NE(document, nullptr);
  // A loaded document keeps exactly one descriptor open.
  EXPECT_EQ(OpenDescriptors(), before + 1);
  // The file is read lazily through the open descriptor, even once its name is gone.
  unlink(path.c_str());
  EXPECT_EQ(MetaText(document, "Title"), u"Three pages");
  PDFium_CloseDocument(document);
  // Closing the document releases that descriptor.
  EXPECT_EQ(OpenDescriptors(), before);

  // Closing null is accepted.
  PDFium_CloseDocument(nullptr);
  unlink(garbage.c_str());
}

}  // namespace
