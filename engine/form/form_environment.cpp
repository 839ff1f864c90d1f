// Form environments: the interactive form, page registration and the links that keep an
// environment from outliving what it refers to.
#include "engine/form/form_environment.h"

#include <algorithm>
#include <vector>

namespace engine::form {

// Ties environments to their document and their registered pages: a closing page drops its
// views (through its close hook), a closing document ends its environments' use of it.
class EnvironmentLinks {
 public:
  class Documents : public doc::DocumentCache {
   public:
    ~Documents() override {
      for (FormEnvironment* environment : environments) environment->DocumentClosed();
    }
    std::vector<FormEnvironment*> environments;
  };

  class Pages : public page::PageCache {
   public:
    std::vector<FormEnvironment*> environments;
  };

  static void Link(doc::Document& document, FormEnvironment* environment) {
    document.cache<Documents>().environments.push_back(environment);
  }

  static void Link(page::Page& page, FormEnvironment* environment) {
    std::vector<FormEnvironment*>& environments = page.cache<Pages>().environments;
    if (environments.empty()) {
      page.set_close_hook([&page] {
        // A copy: each environment leaves the list as it drops its view.
        const std::vector<FormEnvironment*> linked = page.cache<Pages>().environments;
        for (FormEnvironment* environment : linked) environment->DropView(&page);
      });
    }
    environments.push_back(environment);
  }

  template <typename Links>
  static void Unlink(Links& links, FormEnvironment* environment) {
    std::vector<FormEnvironment*>& list = links.environments;
    list.erase(std::remove(list.begin(), list.end(), environment), list.end());
  }
};

FormEnvironment::FormEnvironment(doc::Document& document, FPDF_FORMFILLINFO* info)
    : document_(&document), info_(info) {
  EnvironmentLinks::Link(document, this);
}

FormEnvironment::~FormEnvironment() {
  for (auto& [page, view] : views_) {
    EnvironmentLinks::Unlink(view->page().cache<EnvironmentLinks::Pages>(), this);
  }
  if (document_) EnvironmentLinks::Unlink(document_->cache<EnvironmentLinks::Documents>(), this);
}

InteractiveForm& FormEnvironment::form() {
  if (!form_) form_ = std::make_unique<InteractiveForm>(*document_);
  return *form_;
}

PageView* FormEnvironment::Register(page::Page& page) {
  if (!document_ || &page.document() != document_) return nullptr;
  auto found = views_.find(&page);
  if (found != views_.end()) return found->second.get();
  auto view = std::make_unique<PageView>(page, form());
  EnvironmentLinks::Link(page, this);
  return views_.emplace(&page, std::move(view)).first->second.get();
}

PageView* FormEnvironment::ViewOf(const page::Page* page) const {
  auto found = views_.find(page);
  return found == views_.end() ? nullptr : found->second.get();
}

void FormEnvironment::DropView(const page::Page* page) {
  auto found = views_.find(page);
  if (found == views_.end()) return;
  EnvironmentLinks::Unlink(found->second->page().cache<EnvironmentLinks::Pages>(), this);
  views_.erase(found);
}

void FormEnvironment::DocumentClosed() {
  // Pages close before their document; views left by a host that did otherwise go now.
  while (!views_.empty()) DropView(views_.begin()->first);
  form_.reset();
  document_ = nullptr;
}

}  // namespace engine::form
