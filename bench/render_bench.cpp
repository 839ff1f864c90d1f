// render_bench: whole-document rendering through RenderPageToByteArray, as a host does it.
//
//   render_bench docs [--dpi D | --size WxH] [--runs N] FILE...
//       Renders every page of every file at D dpi (default 150), N times (default 5), and
//       prints pages per second and milliseconds per page of the median run and the peak
//       resident memory. With --size, page 1 of each file only, at exactly W by H pixels
//       (tiled above 5000 pixels).
//   render_bench memory [--dpi D] FILE
//       Renders page 1 at D dpi (default 600) and prints the peak resident memory the render
//       added next to the size of the buffer it returned.
//   render_bench huge FILE
//       Renders page 1 at 20000 by 50000 pixels: a 4 GB buffer whose lower tiles lie more
//       than 2^31 bytes into it.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PDFium.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  double dpi = 0;
  int width = 0;  // with height: a fixed output size for page 1
  int height = 0;
  int runs = 5;
  std::vector<std::string> files;
};

long PeakRssKb() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long CurrentRssKb() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * 4;
}

// Renders one page at `dpi` (or at a fixed size when width and height are given); returns
// the result, which the caller releases.
RenderPageResult* RenderPage(FPDF_PAGE page, double dpi, int width = 0, int height = 0) {
  RenderPageRequest request = {};
  request.page = page;
  request.output_width =
      width ? width : static_cast<int>(std::lround(PDFium_GetPageWidth(page) * dpi / 72.0));
  request.output_height =
      height ? height : static_cast<int>(std::lround(PDFium_GetPageHeight(page) * dpi / 72.0));
  request.antialias = 1;
  request.background = static_cast<int>(0xFFFFFFFFu);
  return RenderPageToByteArray(&request);
}

// Opens, renders and closes one document: every page at `dpi`, or page 1 at the options'
// fixed size; returns the pages rendered.
int RenderDocument(const std::string& path, double dpi, const Options& options) {
  unsigned long error = 0;
  FPDF_DOCUMENT document = PDFium_LoadDocument(path.c_str(), nullptr, &error);
  if (!document) return 0;
  int rendered = 0;
  const int count = options.width > 0 ? 1 : PDFium_GetPageCount(document);
  for (int i = 0; i < count; ++i) {
    FPDF_PAGE page = PDFium_LoadPage(document, i);
    if (!page) continue;
    RenderPageResult* result = RenderPage(page, dpi, options.width, options.height);
    if (result) ++rendered;
    FPDFFreeMemory(result);
    PDFium_ClosePage(page);
  }
  PDFium_CloseDocument(document);
  return rendered;
}

int Docs(const Options& options) {
  const double dpi = options.dpi > 0 ? options.dpi : 150;
  std::vector<double> seconds;
  int pages = 0;
  for (int run = 0; run < options.runs; ++run) {
    const Clock::time_point start = Clock::now();
    pages = 0;
    for (const std::string& file : options.files) pages += RenderDocument(file, dpi, options);
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    std::fprintf(stderr, "run %d: %d pages in %.3f s\n", run + 1, pages, seconds.back());
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds[seconds.size() / 2];
  if (options.width > 0) {
    std::printf("files %zu, pages %d at %d x %d pixels, runs %d\n", options.files.size(), pages,
                options.width, options.height, options.runs);
  } else {
    std::printf("files %zu, pages %d, dpi %.0f, runs %d\n", options.files.size(), pages, dpi,
                options.runs);
  }
  std::printf("median %.3f s: %.2f pages/s, %.2f ms/page; peak resident %.1f MiB\n", median,
              pages / median, 1000 * median / std::max(pages, 1), PeakRssKb() / 1024.0);
  return 0;
}

FPDF_PAGE OpenFirstPage(const std::string& path, FPDF_DOCUMENT* document) {
  unsigned long error = 0;
  *document = PDFium_LoadDocument(path.c_str(), nullptr, &error);
  if (!*document) {
    std::fprintf(stderr, "%s: cannot open (error %lu)\n", path.c_str(), error);
    return nullptr;
  }
  FPDF_PAGE page = PDFium_LoadPage(*document, 0);
  if (!page) std::fprintf(stderr, "%s: page 1 cannot be loaded\n", path.c_str());
  return page;
}

int Memory(const Options& options) {
  const double dpi = options.dpi > 0 ? options.dpi : 600;
  FPDF_DOCUMENT document = nullptr;
  FPDF_PAGE page = OpenFirstPage(options.files[0], &document);
  if (!page) return 1;
  const long before = std::max(PeakRssKb(), CurrentRssKb());
  const Clock::time_point start = Clock::now();
  RenderPageResult* result = RenderPage(page, dpi);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const long after = PeakRssKb();
  if (!result) {
    std::fprintf(stderr, "render failed\n");
    return 1;
  }
  const double buffer_mib = static_cast<uint32_t>(result->buffer_size) / 1048576.0;
  const double added_mib = (after - before) / 1024.0;
  std::printf("page 1 at %.0f dpi: %d x %d pixels in %.3f s\n", dpi, result->width, result->height,
              seconds);
  std::printf(
      "buffer %.1f MiB; peak resident memory before %.1f MiB, after %.1f MiB, "
      "added %.1f MiB (%.2f x the buffer)\n",
      buffer_mib, before / 1024.0, after / 1024.0, added_mib, added_mib / buffer_mib);
  FPDFFreeMemory(result);
  PDFium_ClosePage(page);
  PDFium_CloseDocument(document);
  return 0;
}

int Huge(const Options& options) {
  FPDF_DOCUMENT document = nullptr;
  FPDF_PAGE page = OpenFirstPage(options.files[0], &document);
  if (!page) return 1;
  const Clock::time_point start = Clock::now();
  RenderPageResult* result = RenderPage(page, 0, 20000, 50000);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!result) {
    std::fprintf(stderr, "20000 x 50000 render failed\n");
    return 1;
  }
  // Pixels the page painted (anything but the white background) below row 30000, where the
  // tiles lie more than 2^31 bytes into the buffer.
  const uint8_t* pixels = static_cast<const uint8_t*>(result->buffer);
  long long painted = 0;
  for (int64_t y = 30000; y < 50000; y += 7) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(pixels + y * result->stride);
    for (int x = 0; x < 20000; x += 7) painted += row[x] != 0xFFFFFFFFu;
  }
  std::printf(
      "20000 x 50000 in %.1f s: stride %d, buffer size field %d (expected %d), "
      "sampled painted pixels below row 30000: %lld; peak resident %.1f MiB\n",
      seconds, result->stride, result->buffer_size, -293927232, painted, PeakRssKb() / 1024.0);
  const bool ok = result->stride == 80000 && result->buffer_size == -293927232;
  FPDFFreeMemory(result);
  PDFium_ClosePage(page);
  PDFium_CloseDocument(document);
  return ok ? 0 : 1;
}

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s docs [--dpi D | --size WxH] [--runs N] FILE...\n"
               "       %s memory [--dpi D] FILE\n"
               "       %s huge FILE\n",
               program, program, program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage(argv[0]);
  const std::string mode = argv[1];
  Options options;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--dpi") && i + 1 < argc) {
      options.dpi = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2 ||
          options.width <= 0 || options.height <= 0) {
        return Usage(argv[0]);
      }
    } else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else {
      options.files.push_back(argv[i]);
    }
  }
  if (options.files.empty()) return Usage(argv[0]);
  PDFium_InitLibrary();
  if (mode == "docs") return Docs(options);
  if (mode == "memory") return Memory(options);
  if (mode == "huge") return Huge(options);
  return Usage(argv[0]);
}
