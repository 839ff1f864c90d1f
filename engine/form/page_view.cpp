// Loading a registered page's pop-ups and form field widgets.
#include "engine/form/page_view.h"

#include "engine/annot/entries.h"

namespace engine::form {

// Walks the page's annotations once, in their listed order. Pop-ups are kept as bare handles. A
// widget is kept only when it is indirect and `form` maps it to a field; any other annotation is
// dropped.
PageView::PageView(page::Page& page, const InteractiveForm& form) : page_(&page) {
  for (QPDFObjectHandle annot : annot::PageAnnotations(page.dict())) {
    const std::string kind = annot::NameOf(annot.getKey("/Subtype"));
    if (kind == "Popup") {
      popups_.push_back(annot);
      continue;
    }
    // The lookup below and the by_annot_ map are keyed by object and generation numbers, which
    // only an indirect object carries, so direct widgets are skipped.
    if (kind != "Widget" || !annot.isIndirect()) continue;
    Field* field = form.FieldOfWidget(annot.getObjGen());
    if (!field) continue;
    auto widget = std::make_unique<Widget>(annot, *field);
    if (field->type() != FieldType::kSignature &&
        (form.need_appearances() || !annot.getKey("/AP").isDictionary())) {
      widget->BuildAppearance(page.document(), form);
    }
    // The map holds a raw pointer while widgets_ owns the object. Moving the unique_ptr into the
    // vector does not move the Widget, so the pointer stays valid for the view's life.
    by_annot_.emplace(annot.getObjGen(), widget.get());
    widgets_.push_back(std::move(widget));
  }
}

Widget* PageView::FindWidget(const QPDFObjGen& annot) const {
  auto found = by_annot_.find(annot);
  return found == by_annot_.end() ? nullptr : found->second;
}

}  // namespace engine::form
