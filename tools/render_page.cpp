// render_page: a small host program that opens a PDF through the host interface, prints its
// page count, page size, permissions, metadata and the first line of the page's text, and
// renders one page to a PNG file with RenderPageToByteArray, its form fields drawn.
//
//   render_page INPUT.pdf PAGE OUTPUT.png [DPI] [PASSWORD]
//
// PAGE counts from 1; DPI defaults to 150.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "PDFium.h"

namespace {

// Closes what the program opened, on every way out.
struct Document {
  FPDF_DOCUMENT handle = nullptr;
  // Closing in the destructor releases the document on each early return from main.
  ~Document() {
    if (handle) PDFium_CloseDocument(handle);
  }
};
struct Page {
  FPDF_PAGE handle = nullptr;
  ~Page() {
    if (handle) PDFium_ClosePage(handle);
  }
};
struct Result {
  RenderPageResult* record = nullptr;
  // Frees the render record when main returns, whichever way it leaves.
  ~Result() { FPDFFreeMemory(record); }
};

// UTF-16 code units to UTF-8, up to the first zero unit.
std::string Utf8(const std::vector<unsigned short>& units) {
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (c == 0) break;
    // A high surrogate followed by a low one combines into one code point: D83D DE00 gives 0x10000
    // + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size()) {
      const uint32_t low = units[i + 1];
      if (low >= 0xDC00 && low < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two-byte form for 0x80 to 0x7FF: U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string MetaText(FPDF_DOCUMENT document, const char* key) {
  // The first call, with no buffer, returns the byte length needed including the two-byte zero
  // terminator, so 2 or less means an empty or absent value.
  const unsigned long needed = PDFium_GetMetaText(document, key, nullptr, 0);
  if (needed <= 2) return "";
  std::vector<unsigned char> buffer(needed);
  PDFium_GetMetaText(document, key, buffer.data(), needed);
  std::vector<unsigned short> units(needed / 2);
  // The returned bytes are read as little-endian UTF-16 units; the trailing zero unit ends Utf8's
  // loop.
  for (size_t i = 0; i < units.size(); ++i) units[i] = buffer[2 * i] | (buffer[2 * i + 1] << 8);
  return Utf8(units);
}

// The page's text up to its first line break, read through the text entry points.
std::string FirstTextLine(FPDF_PAGE page) {
  FPDF_TEXTPAGE text_page = PDFium_LoadTextPage(page);
  if (!text_page) return "";
  const int count = PDFium_CountTextChars(text_page);
  // One unit more than the character count leaves a zero terminator; with no characters the single
  // zero unit makes Utf8 return an empty string.
  std::vector<unsigned short> units(count > 0 ? count + 1 : 1, 0);
  if (count > 0) PDFium_GetText(text_page, 0, count, units.data());
  PDFium_CloseTextPage(text_page);
  for (unsigned short& unit : units) {
    // Zeroing the first CR or LF cuts the line there, since Utf8 stops at the first zero unit.
    if (unit == '\r' || unit == '\n') {
      unit = 0;
      break;
    }
  }
  return Utf8(units);
}

void PrintInfo(FPDF_DOCUMENT document, int page_index) {
  std::printf("pages:         %d\n", PDFium_GetPageCount(document));
  double width = 0;
  double height = 0;
  // The size line is skipped when the size query fails.
  if (PDFium_GetPageSizeByIndex(document, page_index, &width, &height)) {
    std::printf("page %d size:   %.2f x %.2f pt\n", page_index + 1, width, height);
  }
  std::printf("permissions:   0x%lx\n", PDFium_GetDocPermissions(document));
  const char* keys[] = {"Title",   "Author",   "Subject",      "Keywords",
                        "Creator", "Producer", "CreationDate", "ModDate"};
  for (const char* key : keys) {
    const std::string value = MetaText(document, key);
    // Only keys with a non-empty value are printed, with the label padded to 14 columns so values
    // line up.
    if (!value.empty()) std::printf("%-14s %s\n", (std::string(key) + ":").c_str(), value.c_str());
  }
}

// Writes the BGRA rows as an 8-bit RGB PNG: pages are drawn over opaque white, so alpha
// carries nothing.
bool WritePng(const char* path, const RenderPageResult& image) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  // The closer closes the file on every return, including the libpng error path below.
  std::unique_ptr<FILE, int (*)(FILE*)> closer(file, std::fclose);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<unsigned char> row(static_cast<size_t>(image.width) * 3);
  // libpng jumps back here on any later write error; the structs are destroyed and false is
  // returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const unsigned char* pixels = static_cast<const unsigned char*>(image.buffer);
  for (int y = 0; y < image.height; ++y) {
    // Rows are addressed through stride, which may be larger than width * 4.
    const unsigned char* source = pixels + static_cast<size_t>(y) * image.stride;
    for (int x = 0; x < image.width; ++x) {
      // Source pixels are B, G, R, A bytes: byte 2 becomes red, 1 green, 0 blue, and the alpha
      // byte is dropped.
      row[3 * x] = source[4 * x + 2];
      row[3 * x + 1] = source[4 * x + 1];
      row[3 * x + 2] = source[4 * x];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

const char* LoadError(unsigned long code) {
  switch (code) {
    // Codes not listed here, including 0, give "unknown error".
    case 2:
      return "file not found or cannot be opened";
    case 3:
      return "not a PDF file or damaged";
    case 4:
      return "wrong password";
    case 5:
      return "unsupported security handler";
  }
  return "unknown error";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: %s INPUT.pdf PAGE OUTPUT.png [DPI] [PASSWORD]\n", argv[0]);
    // Usage errors exit with 2; load, page, render and write failures exit with 1.
    return 2;
  }
  // A non-numeric PAGE gives 0 from atoi, which the check below rejects.
  const int page_number = std::atoi(argv[2]);
  const double dpi = argc > 4 ? std::atof(argv[4]) : 150.0;
  const char* password = argc > 5 ? argv[5] : nullptr;
  // The negated form also rejects a NaN DPI, for which both comparisons are false.
  if (page_number < 1 || !(dpi > 0 && dpi <= 4800)) {
    std::fprintf(stderr, "PAGE must be 1 or more and DPI between 0 and 4800\n");
    return 2;
  }

  PDFium_InitLibrary();
  unsigned long error = 0;
  // Page and Result are declared later, so they are destroyed first and the page is closed before
  // the document.
  Document document{PDFium_LoadDocument(argv[1], password, &error)};
  if (!document.handle) {
    std::fprintf(stderr, "%s: %s (error %lu)\n", argv[1], LoadError(error), error);
    return 1;
  }
  const int count = PDFium_GetPageCount(document.handle);
  if (page_number > count) {
    std::fprintf(stderr, "%s has %d pages\n", argv[1], count);
    return 1;
  }
  PrintInfo(document.handle, page_number - 1);
  // Flushing puts the document information on stdout before any later error message goes to
  // stderr.
  std::fflush(stdout);
  Page page{PDFium_LoadPage(document.handle, page_number - 1)};
  if (!page.handle) {
    std::fprintf(stderr, "page %d cannot be loaded\n", page_number);
    return 1;
  }
  std::printf("first line:    %s\n", FirstTextLine(page.handle).c_str());
  // Page sizes are in points, 72 to the inch, which the pixel size below converts with DPI.
  const double width = PDFium_GetPageWidth(page.handle);
  const double height = PDFium_GetPageHeight(page.handle);

  RenderPageRequest request = {};
  request.page = page.handle;
  // A 612 x 792 pt page at 150 dpi gives lround(612 * 150 / 72) = 1275 by lround(792 * 150 / 72) =
  // 1650 pixels.
  request.output_width = static_cast<int>(std::lround(width * dpi / 72.0));
  request.output_height = static_cast<int>(std::lround(height * dpi / 72.0));
  request.antialias = 1;
  // All bits set, the opaque white background that WritePng relies on when it drops alpha.
  request.background = static_cast<int>(0xFFFFFFFFu);
  // Form fields are drawn as the document's form shows them.
  request.form = GetFPDFForm(document.handle);
  Result result{RenderPageToByteArray(&request)};
  // A null record means rendering failed; the requested pixel size is reported.
  if (!result.record) {
    std::fprintf(stderr, "page %d cannot be rendered at %d x %d pixels\n", page_number,
                 request.output_width, request.output_height);
    return 1;
  }
  if (!WritePng(argv[3], *result.record)) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  std::printf("rendered:      %s (%d x %d pixels, %.0f dpi)\n", argv[3], result.record->width,
              result.record->height, dpi);
  return 0;
}
