// C interface of form environments: creation, page registration, page and document actions
// and highlight settings.
#include <memory>
#include <vector>

#include "engine/doc/document.h"
#include "engine/form/form_environment.h"
#include "engine/form/trigger_actions.h"
#include "engine/fpdf/handles.h"
#include "engine/page/page.h"
#include "fpdf_engine.h"

using engine::fpdf::Barrier;
using engine::fpdf::ToDocument;
using engine::fpdf::ToForm;
using engine::fpdf::ToHandle;
using engine::fpdf::ToPage;

namespace {

// Environments have no end: they live until the process ends. This list owns them for that
// whole time, so none is ever lost, and is itself never destroyed, so no environment is torn
// down while the process exits.
std::vector<std::unique_ptr<engine::form::FormEnvironment>>& Environments() {
  static auto* environments = new std::vector<std::unique_ptr<engine::form::FormEnvironment>>();
  return *environments;
}

}  // namespace

extern "C" {

FPDF_FORMHANDLE FPDFDOC_InitFormFillEnvironment(FPDF_DOCUMENT document, FPDF_FORMFILLINFO* info) {
  if (!info || (info->version != 1 && info->version != 2) || !document) return nullptr;
  return Barrier(FPDF_FORMHANDLE{}, [&] {
    auto& environments = Environments();
    environments.push_back(
        std::make_unique<engine::form::FormEnvironment>(*ToDocument(document), info));
    return ToHandle(environments.back().get());
  });
}

void FORM_OnAfterLoadPage(FPDF_PAGE page, FPDF_FORMHANDLE form) {
  if (!page || !form) return;
  Barrier([&] { ToForm(form)->Register(*ToPage(page)); });
}

void FORM_DoPageAAction(FPDF_PAGE page, FPDF_FORMHANDLE form, int action_type) {
  if (!page || !form) return;
  Barrier([&] { engine::form::RunPageAction(*ToForm(form), ToPage(page), action_type); });
}

void FORM_DoDocumentAAction(FPDF_FORMHANDLE form, int action_type) {
  if (!form) return;
  Barrier([&] { engine::form::RunDocumentAction(*ToForm(form), action_type); });
}

void FORM_DoDocumentJSAction(FPDF_FORMHANDLE /*form*/) {
  // The engine has no script runtime: document-level scripts never run.
}

void FORM_DoDocumentOpenAction(FPDF_FORMHANDLE form) {
  if (!form) return;
  Barrier([&] { engine::form::RunOpenAction(*ToForm(form)); });
}

void FPDF_SetFormFieldHighlightColor(FPDF_FORMHANDLE form, int field_type, unsigned long color) {
  if (form) ToForm(form)->highlight().SetColor(field_type, color);
}

void FPDF_SetFormFieldHighlightAlpha(FPDF_FORMHANDLE form, unsigned char alpha) {
  if (form) ToForm(form)->highlight().SetAlpha(alpha);
}

}  // extern "C"
