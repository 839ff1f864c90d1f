// Loads through a host reader record: the checks made before every block read, the first
// read, failing readers, the copy of the record, and serialization of callbacks across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "PDFium.h"
#include "tests/support/pdf_builder.h"

namespace {

using testing_support::PdfBuilder;

// A host's reader over a string that records every call it receives.
struct Reader {
  // One callback invocation as received, recorded before the read is judged, so refused reads
  // appear too.
  struct Call {
    unsigned long position;
    bool null_buffer;
    unsigned long size;
  };
  std::string data;
  std::vector<Call> calls;
  // When set, every read is recorded and then returns 0.
  bool fail = false;
  // Bytes up to this position are served; reads reaching past it fail.
  unsigned long readable = ~0ul;
  // Result of PDFium_IsInitCompleted seen by the most recent callback; it keeps its initial value
  // if no callback ran.
  unsigned char init_seen = 0xFF;
};

// Logs the call and the init state first, then fails if fail is set or the block ends past
// readable or past the data. With readable 16, a 4-byte read at 12 ends at 16 and succeeds, while
// a 5-byte read there fails.
int ReadBlock(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
  Reader& reader = *static_cast<Reader*>(param);
  reader.calls.push_back({position, buffer == nullptr, size});
  reader.init_seen = PDFium_IsInitCompleted();
  if (reader.fail || position + size > reader.readable || position + size > reader.data.size()) {
    return 0;
  }
  memcpy(buffer, reader.data.data() + position, size);
  return 1;
}

// The title is a long stream, so reading it after the load needs the reader again.
const std::string kTitle = "Read" + std::string(300000, 'x');
// Reported title size: 300004 characters at two bytes each, plus two bytes of terminator.
constexpr unsigned long kTitleBytes = 2 * 300004 + 2;

// Two pages, the second 10 by 20 points, and an Info dictionary whose Title lives in stream 11.
std::string Sample() {
  return PdfBuilder::WithPages({"/MediaBox [0 0 200 300]", "/MediaBox [0 0 10 20]"})
      .Info(10, "/Title 11 0 R")
      .Stream(11, "", kTitle)
      .Build();
}

class DocumentReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { PDFium_InitLibrary(); }
};

TEST_F(DocumentReaderTest, EveryReadIsInsideTheFileAndTheFirstFindsTheHeader) {
  Reader reader;
  reader.data = Sample();
  FPDF_FILEACCESS access{reader.data.size(), ReadBlock, &reader};
  unsigned long error = 0;
  FPDF_DOCUMENT document = PDFium_LoadCustomDocument(&access, nullptr, &error);
  ASSERT_NE(document, nullptr);
  double width = 0, height = 0;
  EXPECT_EQ(PDFium_GetPageSizeByIndex(document, 1, &width, &height), 1);
  EXPECT_EQ(width, 10);
  EXPECT_EQ(PDFium_GetMetaText(document, "Title", nullptr, 0), kTitleBytes);
  PDFium_CloseDocument(document);

  // The log is checked after close, so it covers the load, the page size query and the title read.
  ASSERT_FALSE(reader.calls.empty());
  EXPECT_EQ(reader.calls[0].position, 0u);
  EXPECT_EQ(reader.calls[0].size, 4u);
  for (const Reader::Call& call : reader.calls) {
    EXPECT_FALSE(call.null_buffer);
    EXPECT_GE(call.size, 1u);
    EXPECT_LE(call.position + call.size, reader.data.size());
  }
  EXPECT_EQ(reader.init_seen, 1) << "a callback may ask whether start-up has completed";
}

// Lengths too short to hold a header and lengths far beyond the 4 bytes of data are all refused
// with code 3.
TEST_F(DocumentReaderTest, ShortFilesFailBeforeAnyRead) {
  Reader reader;
  reader.data = "%PDF";
  for (unsigned long length : {0ul, 1ul, 3ul, 1ul << 63, ~0ul}) {
    FPDF_FILEACCESS access{length, ReadBlock, &reader};
    unsigned long error = 0;
    EXPECT_EQ(PDFium_LoadCustomDocument(&access, nullptr, &error), nullptr) << length;
    EXPECT_EQ(error, 3u) << length;
  }
  // The same reader serves all five attempts, so an empty log means none of them read a byte.
  EXPECT_TRUE(reader.calls.empty());
}

TEST_F(DocumentReaderTest, FailingReadsGiveFormatError) {
  Reader reader;
  reader.data = Sample();
  reader.fail = true;
  FPDF_FILEACCESS access{reader.data.size(), ReadBlock, &reader};
  unsigned long error = 0;
  EXPECT_EQ(PDFium_LoadCustomDocument(&access, nullptr, &error), nullptr);
  EXPECT_EQ(error, 3u);
  // A record with the true length does reach the callback before the load fails.
  EXPECT_FALSE(reader.calls.empty());

  // Only the header readable: no cross-reference data, no catalog.
  Reader header_only;
  header_only.data = Sample();
  header_only.readable = 16;
  // The record is reused with the new reader; only reads ending by byte 16 succeed.
  access = {header_only.data.size(), ReadBlock, &header_only};
  error = 0;
  EXPECT_EQ(PDFium_LoadCustomDocument(&access, nullptr, &error), nullptr);
  EXPECT_EQ(error, 3u);

  // A record without a callback is a reader whose reads all fail.
  access = {header_only.data.size(), nullptr, &header_only};
  error = 0;
  EXPECT_EQ(PDFium_LoadCustomDocument(&access, nullptr, &error), nullptr);
  EXPECT_EQ(error, 3u);
}

TEST_F(DocumentReaderTest, TheRecordIsCopiedAtLoad) {
  Reader first;
  first.data = Sample();
  Reader second;
  second.data = "garbage";
  auto access =
      std::make_unique<FPDF_FILEACCESS>(FPDF_FILEACCESS{first.data.size(), ReadBlock, &first});
  // Both loads use the same heap record and must still give two distinct documents.
  FPDF_DOCUMENT one = PDFium_LoadCustomDocument(access.get(), nullptr, nullptr);
  FPDF_DOCUMENT two = PDFium_LoadCustomDocument(access.get(), nullptr, nullptr);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_NE(one, two);
  // Changing, then releasing, the record affects neither document.
  access->param = &second;
  access->file_length = 2;
  // Frees the record, so later reads can only go through each document's own copy.
  access.reset();
  // Clearing the log keeps only reads made after the record was changed and freed.
  first.calls.clear();
  for (FPDF_DOCUMENT document : {one, two}) {
    EXPECT_EQ(PDFium_GetMetaText(document, "Title", nullptr, 0), kTitleBytes);
    PDFium_CloseDocument(document);
  }
  // Title reads still reach first's reader and never second's, so both copies kept the original
  // param and length.
  EXPECT_FALSE(first.calls.empty());
  EXPECT_TRUE(second.calls.empty());
}

// Two threads load and query through readers whose callbacks would notice running at once.
TEST_F(DocumentReaderTest, CallbacksOfTwoThreadsNeverOverlap) {
  // Static so the captureless lambda, which converts to the plain function pointer the record
  // needs, can use them.
  static std::atomic<int> inside{0};
  static std::atomic<bool> overlapped{false};
  struct SlowReader {
    std::string data;
    int calls = 0;
  };
  auto read = [](void* param, unsigned long position, unsigned char* buffer,
                 unsigned long size) -> int {
    // fetch_add returns the earlier count; non-zero means another callback is still running.
    if (inside.fetch_add(1) != 0) overlapped = true;
    // The pause lengthens each callback so concurrent calls would overlap in time.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    SlowReader& reader = *static_cast<SlowReader*>(param);
    ++reader.calls;
    memcpy(buffer, reader.data.data() + position, size);
    inside.fetch_sub(1);
    return 1;
  };
  std::vector<SlowReader> readers(2);
  for (SlowReader& reader : readers) reader.data = Sample();
  std::vector<std::thread> threads;
  std::atomic<int> opened{0};
  for (SlowReader& reader : readers) {
    // Each thread drives its own reader, so the call counts below show that both threads read.
    threads.emplace_back([&reader, &opened, read] {
      for (int round = 0; round < 5; ++round) {
        FPDF_FILEACCESS access{reader.data.size(), read, &reader};
        FPDF_DOCUMENT document = PDFium_LoadCustomDocument(&access, nullptr, nullptr);
        // A failed load skips the round and shows up in the opened count.
        if (!document) continue;
        ++opened;
        PDFium_GetMetaText(document, "Title", nullptr, 0);
        PDFium_CloseDocument(document);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // Two threads times five rounds.
  EXPECT_EQ(opened.load(), 10);
  EXPECT_GT(readers[0].calls, 0);
  EXPECT_GT(readers[1].calls, 0);
  EXPECT_FALSE(overlapped.load());
}

}  // namespace
