// Source positions and reads behave as qpdf's own buffer source does, with and without the
// block cache; reads stay inside the source.
#include "engine/doc/source.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>

#include <cstring>
#include <random>
#include <string>

#include "engine/doc/appended_source.h"
#include "engine/doc/memory_source.h"

namespace engine::doc {
namespace {

// A source over a string that goes through the block cache and checks every block read.
class CheckedSource : public Source {
 public:
  // The length comes from the string. data_ is a reference, so the string must outlive the source.
  explicit CheckedSource(const std::string& data)
      : Source("checked", static_cast<int64_t>(data.size()), /*cached=*/true), data_(data) {}
  // The expectations check that the block cache never asks for a negative offset, an empty block,
  // or bytes past the end. reads counts the calls for the block-count check.
  bool ReadBlock(int64_t offset, char* buffer, size_t size) override {
    EXPECT_GE(offset, 0);
    EXPECT_GE(size, 1u);
    EXPECT_LE(offset + static_cast<int64_t>(size), length());
    ++reads;
    memcpy(buffer, data_.data() + offset, size);
    return true;
  }
  int reads = 0;

 private:
  const std::string& data_;
};

std::string SampleBytes(size_t size) {
  std::string data;
  std::mt19937 random(7);
  const char alphabet[] = "ab \r\n\n\r012%PDF";
  // The fixed seed 7 makes the data repeatable. The alphabet mixes CR, LF and header characters so
  // that EOL searches meet every kind of line ending. sizeof alphabet - 1 leaves out the
  // terminating NUL.
  for (size_t i = 0; i < size; ++i) data += alphabet[random() % (sizeof alphabet - 1)];
  return data;
}

// Runs the same random operations on qpdf's BufferInputSource and on `ours`.
void CompareWithQpdf(const std::string& data, InputSource& ours) {
  // The const_cast is needed only because Buffer's constructor takes a non-const pointer.
  Buffer buffer(reinterpret_cast<unsigned char*>(const_cast<char*>(data.data())), data.size());
  BufferInputSource theirs("reference", &buffer, false);
  // The fixed seed gives both sources the same 20000 operations, and a failure names its step.
  std::mt19937 random(42);
  const int64_t size = static_cast<int64_t>(data.size());
  for (int step = 0; step < 20000; ++step) {
    switch (random() % 6) {
      case 0: {
        // Targets run up to 9 bytes past the end, so seeks beyond the data are compared too.
        const int64_t to = static_cast<int64_t>(random() % (size + 10));
        ours.seek(to, SEEK_SET);
        theirs.seek(to, SEEK_SET);
        break;
      }
      case 1: {
        const int64_t by = static_cast<int64_t>(random() % 200) - 100;
        // Relative seeks that would land before the start are skipped, because such seeks throw
        // (see the last test).
        if (ours.tell() + by < 0) break;
        ours.seek(by, SEEK_CUR);
        theirs.seek(by, SEEK_CUR);
        break;
      }
      case 2: {
        // Offsets run from 0 to -49 back from the end.
        const int64_t back = -static_cast<int64_t>(random() % 50);
        ours.seek(back, SEEK_END);
        theirs.seek(back, SEEK_END);
        break;
      }
      case 3: {
        // One read in three asks for up to 200000 bytes, which crosses many cache blocks and often
        // the end of the data; the rest are short reads.
        const size_t count = random() % 3 == 0 ? random() % 200000 : random() % 300;
        std::string a(count, '\0'), b(count, '\0');
        const size_t got = ours.read(a.data(), count);
        ASSERT_EQ(got, theirs.read(b.data(), count)) << step;
        // Only the first got bytes are compared; the rest of each buffer is untouched zero fill.
        ASSERT_EQ(a.substr(0, got), b.substr(0, got)) << step;
        ASSERT_EQ(ours.getLastOffset(), theirs.getLastOffset()) << step;
        break;
      }
      case 4:
        ASSERT_EQ(ours.findAndSkipNextEOL(), theirs.findAndSkipNextEOL()) << step;
        break;
      case 5:
        ours.unreadCh('x');
        theirs.unreadCh('x');
        break;
    }
    // After every operation, including unreadCh and EOL skips, both positions must agree.
    ASSERT_EQ(ours.tell(), theirs.tell()) << step;
  }
}

TEST(SourceTest, MemorySourceMatchesQpdf) {
  const std::string data = SampleBytes(300000);
  MemorySource ours(data.data(), static_cast<int64_t>(data.size()));
  CompareWithQpdf(data, ours);
}

TEST(SourceTest, CachedSourceMatchesQpdfAndReadsInBlocks) {
  const std::string data = SampleBytes(300000);
  CheckedSource ours(data);
  CompareWithQpdf(data, ours);
  // Fewer block reads than the 20000 operations means most reads were served from cached blocks.
  EXPECT_LT(ours.reads, 20000);
}

TEST(SourceTest, AppendedSourceReadsAcrossTheJoin) {
  const std::string head = SampleBytes(200000);
  const std::string tail = "\ntrailer\n<< /Root 1 0 R >>\n";
  AppendedSource ours(std::make_shared<MemorySource>(head.data(), head.size()), tail);
  // The reference is the plain concatenation, so reads and EOL searches that cross from head into
  // tail must match it.
  CompareWithQpdf(head + tail, ours);
}

TEST(SourceTest, SeekBeforeStartOrPastTheRangeThrows) {
  const std::string data = "%PDF-1.7\n";
  MemorySource source(data.data(), static_cast<int64_t>(data.size()));
  // Seeks before the start throw, whether from the start or from the end.
  EXPECT_THROW(source.seek(-1, SEEK_SET), std::runtime_error);
  EXPECT_THROW(source.seek(-100, SEEK_END), std::runtime_error);
  source.seek(5, SEEK_SET);
  // A seek whose target overflows throws and leaves the position at 5, as the next check shows.
  EXPECT_THROW(source.seek(std::numeric_limits<qpdf_offset_t>::max(), SEEK_CUR),
               std::runtime_error);
  EXPECT_EQ(source.tell(), 5);
  // Seeking past the end is allowed, but a read there returns 0 bytes.
  source.seek(1000, SEEK_SET);
  char byte;
  EXPECT_EQ(source.read(&byte, 1), 0u);
  // ReadBlock refuses a block that runs past the 9-byte length (5 + 100).
  EXPECT_EQ(source.ReadBlock(5, &byte, 100), false);
}

}  // namespace
}  // namespace engine::doc
