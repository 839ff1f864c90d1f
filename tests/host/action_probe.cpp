// Probing page and document actions through a recording form-fill record.
#include "tests/host/action_probe.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "tests/host/probe_hash.h"

namespace testing_support {
namespace {

// A form-fill record whose callbacks hash what they receive. The record is the first member,
// so a callback finds the recorder from the record's address.
struct Recorder {
  FPDF_FORMFILLINFO info;
  ProbeHash hash;
  // The page whose actions run, to tell repaints of it from repaints of others.
  FPDF_PAGE page = nullptr;
};

Recorder& Of(FPDF_FORMFILLINFO* info) { return *reinterpret_cast<Recorder*>(info); }

enum Event : uint8_t { kRepaint = 1, kPageLookup, kNamedAction, kUri, kGoTo, kInteractive };

void Repaint(FPDF_FORMFILLINFO* info, FPDF_PAGE page, double left, double top, double right,
             double bottom) {
  ProbeHash& hash = Of(info).hash;
  hash.Value(kRepaint);
  hash.Value(page == Of(info).page);
  for (double value : {left, top, right, bottom}) hash.Value(value);
}

// Answers no page, as the library's own record does.
FPDF_PAGE GetPage(FPDF_FORMFILLINFO* info, FPDF_DOCUMENT /*document*/, int index) {
  Of(info).hash.Value(kPageLookup);
  Of(info).hash.Value(index);
  return nullptr;
}

void NamedAction(FPDF_FORMFILLINFO* info, const char* name) {
  Of(info).hash.Value(kNamedAction);
  Of(info).hash.Bytes(name, std::strlen(name));
}

void Uri(FPDF_FORMFILLINFO* info, const char* uri) {
  Of(info).hash.Value(kUri);
  Of(info).hash.Bytes(uri, std::strlen(uri));
}

void GoTo(FPDF_FORMFILLINFO* info, int page_index, int zoom_mode, float* values, int count) {
  ProbeHash& hash = Of(info).hash;
  hash.Value(kGoTo);
  hash.Value(page_index);
  hash.Value(zoom_mode);
  hash.Value(count);
  if (values) hash.Bytes(values, sizeof(float) * static_cast<size_t>(std::max(count, 0)));
}

void Interactive(FPDF_FORMFILLINFO* info) { Of(info).hash.Value(kInteractive); }

int script_platform = 0;

// Environments keep their record for good: recorders are never released.
Recorder& NewRecorder() {
  static std::mutex mutex;
  static std::deque<Recorder> recorders;
  std::lock_guard<std::mutex> lock(mutex);
  Recorder& recorder = recorders.emplace_back();
  std::memset(&recorder.info, 0, sizeof recorder.info);
  recorder.info.version = 2;
  recorder.info.release = Interactive;
  recorder.info.repaint = Repaint;
  recorder.info.get_page = GetPage;
  recorder.info.named_action = NamedAction;
  recorder.info.uri_action = Uri;
  recorder.info.go_to = GoTo;
  recorder.info.on_change = Interactive;
  recorder.info.js_platform = &script_platform;
  return recorder;
}

}  // namespace

uint64_t ProbeActions(FPDF_DOCUMENT document, int max_pages) {
  Recorder& recorder = NewRecorder();
  FPDF_FORMHANDLE form = PDFium_FPDFDOCInitFormFillEnvironment(document, &recorder.info);
  if (!form) return 0;
  PDFium_FORMDoDocumentOpenAction(form);
  const int pages = std::min(PDFium_GetPageCount(document), max_pages);
  for (int i = 0; i < pages; ++i) {
    FPDF_PAGE page = PDFium_LoadPage(document, i);
    recorder.hash.Value(page != nullptr);
    if (!page) continue;
    recorder.page = page;
    PDFium_FORMOnAfterLoadPage(page, form);
    PDFium_FORMDoPageAAction(page, form, 0);
    PDFium_FORMDoPageAAction(page, form, 1);
    recorder.page = nullptr;
    PDFium_ClosePage(page);
  }
  PDFium_DoDocumentAAction(form);
  return recorder.hash.get();
}

}  // namespace testing_support
