// The reader record the library builds from plain values: its bytes, and loads through it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "PDFium.h"
#include "tests/support/pdf_builder.h"

namespace {

using testing_support::PdfBuilder;

struct Source {
  std::string data;
  int reads = 0;
};

int Read(void* param, unsigned long position, unsigned char* buffer, unsigned long size) {
  Source& source = *static_cast<Source*>(param);
  ++source.reads;
  memcpy(buffer, source.data.data() + position, size);
  return 1;
}

int Refuse(void*, unsigned long, unsigned char*, unsigned long) { return 0; }

// The library never releases a reader record: the host that asked for it owns it, and this
// test frees the ones it made so that the leak checker sees none.
using Record = std::unique_ptr<FPDF_FILEACCESS>;

TEST(ReaderRecordTest, HoldsItsArgumentsAtTheirOffsets) {
  int marker = 0;
  const Record record(GetFPDF_FILEACCESS(0, Read, nullptr));
  ASSERT_NE(record, nullptr);
  unsigned char bytes[24];
  memcpy(bytes, record.get(), sizeof bytes);
  uint64_t length;
  void* callback;
  void* param;
  memcpy(&length, bytes + 0x00, 8);
  memcpy(&callback, bytes + 0x08, 8);
  memcpy(&param, bytes + 0x10, 8);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(callback, reinterpret_cast<void*>(&Read));
  EXPECT_EQ(param, nullptr);

  const Record other(GetFPDF_FILEACCESS(~0ul, Refuse, &marker));
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other.get(), record.get());
  EXPECT_EQ(other->file_length, ~0ul);
  EXPECT_EQ(other->param, &marker);
}

TEST(ReaderRecordTest, OneRecordServesTwoLoads) {
  PDFium_InitLibrary();
  Source source{PdfBuilder::WithPages({"/MediaBox [0 0 200 300]"}).Build()};
  const Record record(GetFPDF_FILEACCESS(source.data.size(), Read, &source));
  unsigned long error = 99;
  FPDF_DOCUMENT one = PDFium_LoadCustomDocument(record.get(), nullptr, &error);
  FPDF_DOCUMENT two = PDFium_LoadCustomDocument(record.get(), nullptr, &error);
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_NE(one, two);
  // The engine copied the record: changing it affects neither document.
  record->file_length = 1;
  EXPECT_EQ(PDFium_GetPageCount(one), 1);
  EXPECT_EQ(PDFium_GetPageCount(two), 1);
  EXPECT_GT(source.reads, 0);
  PDFium_CloseDocument(one);
  PDFium_CloseDocument(two);

  const Record refusing(GetFPDF_FILEACCESS(source.data.size(), Refuse, nullptr));
  EXPECT_EQ(PDFium_LoadCustomDocument(refusing.get(), nullptr, &error), nullptr);
  EXPECT_EQ(error, 3u);
}

}  // namespace
