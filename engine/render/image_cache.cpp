// The per-page cache of decoded images.
#include "engine/render/image_cache.h"

#include <functional>

namespace engine::render {
namespace {

// Whether an image decoded for `had` serves a request for `want`.
bool Covers(const image::DecodeOptions& had, const image::DecodedImage* image,
            const image::DecodeOptions& want) {
  // An undecodable image was remembered as null and serves every request, so the failed decode is
  // not retried.
  if (!image) return true;
  // A full-resolution image serves every size.
  if (image->width >= image->source_width && image->height >= image->source_height) {
    return true;
  }
  // `had` asked for full size, so its result serves any request.
  if (had.max_width <= 0 || had.max_height <= 0) return true;
  // A full-size request is not served by a bounded decode.
  if (want.max_width <= 0 || want.max_height <= 0) return false;
  return had.max_width >= want.max_width && had.max_height >= want.max_height;
}

}  // namespace

size_t ImageCache::KeyHash::operator()(const Key& key) const {
  size_t h = std::hash<const void*>()(key.pointer);
  h = h * 31 + std::hash<int>()(key.object);
  return h * 31 + std::hash<int>()(key.generation);
}

std::shared_ptr<const image::DecodedImage> ImageCache::Get(doc::Document& document,
                                                           const page::ImageObject& object,
                                                           const image::DecodeOptions& options) {
  Key key;
  if (object.inline_data) {
    key.pointer = object.inline_data.get();
  } else if (object.image.isIndirect()) {
    key.object = object.image.getObjectID();
    key.generation = object.image.getGeneration();
  } else {
    // A direct stream without an object number is keyed by the address of its ImageObject.
    key.pointer = &object;
  }
  auto found = index_.find(key);
  if (found != index_.end()) {
    List::iterator it = found->second;
    if (Covers(it->options, it->image.get(), options)) {
      // Moving the hit to the front keeps the list in recency order for Trim.
      entries_.splice(entries_.begin(), entries_, it);
      return it->image;
    }
    // A decode that is too small is dropped and replaced by a new one below.
    Erase(it);
  }
  std::shared_ptr<const image::DecodedImage> decoded = image::DecodeImage(
      document, object.image, object.inline_data.get(), object.resources, options);
  Entry entry;
  entry.key = key;
  entry.image = decoded;
  entry.options = options;
  entry.bytes = decoded ? decoded->ByteSize() : 0;
  entries_.push_front(std::move(entry));
  index_[key] = entries_.begin();
  bytes_ += entries_.front().bytes;
  return decoded;
}

// Evicts from the back of the list, its least recently used end.
void ImageCache::Trim(size_t limit) {
  while (bytes_ > limit && !entries_.empty()) Erase(std::prev(entries_.end()));
}

void ImageCache::Erase(List::iterator it) {
  bytes_ -= it->bytes;
  // The key is read and the index updated before the list erase invalidates `it`.
  index_.erase(it->key);
  entries_.erase(it);
}

}  // namespace engine::render
