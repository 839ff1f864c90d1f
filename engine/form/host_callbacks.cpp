// Calls into the host through its form-fill record. Page and document handles are the
// addresses of the engine's page and document objects.
#include "engine/form/host_callbacks.h"

#include <cmath>

namespace engine::form {

void HostCallbacks::GoTo(int page_index, int zoom_mode, std::vector<float> values) const {
  if (!info_->go_to) return;
  info_->go_to(info_, page_index, zoom_mode, values.empty() ? nullptr : values.data(),
               static_cast<int>(values.size()));
}

void HostCallbacks::NamedAction(const std::string& name) const {
  if (info_->named_action) info_->named_action(info_, name.c_str());
}

const page::Page* HostCallbacks::LookUpPage(int index) const {
  if (!info_->get_page) return nullptr;
  FPDF_PAGE page = info_->get_page(info_, reinterpret_cast<FPDF_DOCUMENT>(&document_), index);
  return reinterpret_cast<const page::Page*>(page);
}

void HostCallbacks::Repaint(page::Page& page, const geom::Rect& rect) const {
  if (!info_->repaint) return;
  const geom::Rect r = rect.Normalized();
  info_->repaint(info_, reinterpret_cast<FPDF_PAGE>(&page), std::floor(r.left),
                 std::floor(r.bottom), std::ceil(r.right), std::ceil(r.top));
}

}  // namespace engine::form
