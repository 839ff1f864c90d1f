// A source that reads as another source followed by a few extra bytes: how a recovered
// trailer is put where qpdf's cross-reference rebuild looks for one.
#ifndef ENGINE_DOC_APPENDED_SOURCE_H_
#define ENGINE_DOC_APPENDED_SOURCE_H_

#include <memory>
#include <string>

#include "engine/doc/source.h"

namespace engine::doc {

class AppendedSource : public Source {
 public:
  AppendedSource(std::shared_ptr<Source> inner, std::string tail);

  bool ReadBlock(int64_t offset, char* buffer, size_t size) override;

 private:
  std::shared_ptr<Source> inner_;
  std::string tail_;
};

}  // namespace engine::doc

#endif  // ENGINE_DOC_APPENDED_SOURCE_H_
