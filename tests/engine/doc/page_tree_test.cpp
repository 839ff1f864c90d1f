// The page tree walk on hostile trees: depth, shared subtrees, cycles, declared counts.
#include "engine/doc/page_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/doc/document_loader.h"
#include "engine/doc/memory_source.h"
#include "tests/support/pdf_builder.h"

namespace engine::doc {
namespace {

using testing_support::PdfBuilder;

// Loads `pdf` and returns {pages found, page count}; {-1, -1} when it does not load.
std::pair<int, int> Pages(const std::string& pdf) {
  LoadResult result = LoadDocument(std::make_shared<MemorySource>(pdf.data(), pdf.size()), nullptr);
  if (!result.document) return {-1, -1};
  int found = 0;
  while (result.document->page(found).isDictionary()) ++found;
  return {found, result.document->page_count()};
}

// A chain of `depth` intermediate nodes, each also listing its child `width` times, above one
// page.
std::string Chain(int depth, int width) {
  PdfBuilder builder;
  builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  for (int i = 0; i < depth; ++i) {
    std::string kids;
    for (int k = 0; k < width; ++k) kids += std::to_string(3 + i) + " 0 R ";
    builder.Object(2 + i, "<< /Type /Pages /Kids [" + kids + "] >>");
  }
  builder.Object(2 + depth, "<< /Type /Page >>");
  return builder.Build();
}

TEST(PageTreeTest, SharedSubtreesAreEnteredOnce) {
  // Entering every shared subtree would mean 2^40 pages; the last node lists its page twice.
  EXPECT_EQ(Pages(Chain(40, 2)), std::make_pair(2, 2));
}

TEST(PageTreeTest, DepthIsLimited) {
  EXPECT_EQ(Pages(Chain(100, 1)), std::make_pair(1, 1));
  EXPECT_EQ(Pages(Chain(kMaxPageTreeDepth + 100, 1)), std::make_pair(0, 0));
}

TEST(PageTreeTest, DeclaredCountIsBelievedWithinLimits) {
  const struct {
    const char* count;
    int expected;
  } cases[] = {{"/Count 2", 2},  {"/Count 7", 7},   {"/Count 0", 2},
               {"/Count -3", 2}, {"/Count 2.5", 2}, {"/Count 99999999", 2}};
  for (const auto& c : cases) {
    std::string pdf = PdfBuilder::WithPages({"", ""}).Build();
    pdf.replace(pdf.find("/Count 2"), 8, c.count);
    const std::pair<int, int> pages = Pages(pdf);
    EXPECT_EQ(pages.first, 2) << c.count;
    EXPECT_EQ(pages.second, c.expected) << c.count;
  }
}

TEST(PageTreeTest, PageIndexFindsFirstOccurrence) {
  const std::string pdf = PdfBuilder()
                              .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
                              .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 3 0 R] >>")
                              .Object(3, "<< /Type /Page >>")
                              .Object(4, "<< /Type /Page >>")
                              .Build();
  LoadResult result = LoadDocument(std::make_shared<MemorySource>(pdf.data(), pdf.size()), nullptr);
  ASSERT_TRUE(result.document);
  EXPECT_EQ(result.document->page_count(), 3);
  EXPECT_EQ(result.document->PageIndex(QPDFObjGen(3, 0)), 0);
  EXPECT_EQ(result.document->PageIndex(QPDFObjGen(4, 0)), 1);
  EXPECT_EQ(result.document->PageIndex(QPDFObjGen(2, 0)), -1);
  EXPECT_EQ(result.document->PageIndex(QPDFObjGen()), -1);
}

// A lost page tree root: the pages are found among the objects, in object number order. A
// root that is a dictionary is trusted, even when it holds no page.
TEST(PageTreeTest, PagesOfALostRootAreRecovered) {
  const std::string lost = PdfBuilder()
                               .Object(1, "<< /Type /Catalog /Pages 9 0 R >>")
                               .Object(3, "<< /Type /Page /MediaBox [0 0 30 40] >>")
                               .Object(4, "<< /Type /Pages /Kids [] >>")
                               .Object(5, "[ << /Type /Page >> ]")
                               .Object(6, "<< /Type /Page /MediaBox [0 0 50 60] >>")
                               .Build();
  EXPECT_EQ(Pages(lost), std::make_pair(2, 2));
  const std::string empty = PdfBuilder()
                                .Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
                                .Object(2, "<< /Type /Pages /Kids [] >>")
                                .Object(3, "<< /Type /Page >>")
                                .Build();
  EXPECT_EQ(Pages(empty), std::make_pair(0, 0));
}

}  // namespace
}  // namespace engine::doc
