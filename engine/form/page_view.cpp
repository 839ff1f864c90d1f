// Loading a registered page's pop-ups and form field widgets.
#include "engine/form/page_view.h"

#include <algorithm>
#include <set>

#include "engine/annot/entries.h"

namespace engine::form {
namespace {

// More annotations than this on one page are not loaded.
constexpr int kMaxAnnotations = 10000;

}  // namespace

PageView::PageView(page::Page& page, const InteractiveForm& form) : page_(&page) {
  QPDFObjectHandle annots = QPDFObjectHandle(page.dict()).getKey("/Annots");
  if (!annots.isArray()) return;
  const int count = std::min(annots.getArrayNItems(), kMaxAnnotations);
  std::set<QPDFObjGen> seen;
  for (int i = 0; i < count; ++i) {
    QPDFObjectHandle annot = annots.getArrayItem(i);
    if (!annot.isDictionary() || !annot.isIndirect()) continue;
    if (!seen.insert(annot.getObjGen()).second) continue;
    const std::string kind = annot::NameOf(annot.getKey("/Subtype"));
    if (kind == "Popup") {
      popups_.push_back(annot);
      continue;
    }
    if (kind != "Widget") continue;
    Field* field = form.FieldOfWidget(annot.getObjGen());
    if (!field) continue;
    auto widget = std::make_unique<Widget>(annot, *field);
    if (field->type() != FieldType::kSignature &&
        (form.need_appearances() || !annot.getKey("/AP").isDictionary())) {
      widget->BuildAppearance(page.document(), form);
    }
    by_annot_.emplace(annot.getObjGen(), widget.get());
    widgets_.push_back(std::move(widget));
  }
}

Widget* PageView::FindWidget(const QPDFObjGen& annot) const {
  auto found = by_annot_.find(annot);
  return found == by_annot_.end() ? nullptr : found->second;
}

}  // namespace engine::form
