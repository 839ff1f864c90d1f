// The per-page cache of decoded images: keyed by image object (object and generation for
// image XObjects, the data for inline images) and decoded size, with byte accounting and
// least-recently-used trimming.
#ifndef ENGINE_RENDER_IMAGE_CACHE_H_
#define ENGINE_RENDER_IMAGE_CACHE_H_

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "engine/image/image_decoder.h"
#include "engine/page/page.h"

namespace engine::render {

// The bound that render flag 0x200 puts on a page's cache.
constexpr size_t kLimitedImageCacheBytes = 104857600;

class ImageCache : public page::PageCache {
 public:
  // The decoded image of `object`, decoded on a miss with `options`. A cached image is
  // reused when it was decoded at least as large as `options` ask (or at full size); an
  // undecodable image is remembered as null. Marks the entry most recently used.
  std::shared_ptr<const image::DecodedImage> Get(doc::Document& document,
                                                 const page::ImageObject& object,
                                                 const image::DecodeOptions& options);

  // Drops least recently used images until the cache holds at most `limit` bytes.
  void Trim(size_t limit);

  // The bytes the cached images hold.
  size_t bytes() const { return bytes_; }
  size_t size() const { return entries_.size(); }

 private:
  struct Key {
    // Object and generation of an image XObject; 0 for inline images.
    int object = 0;
    int generation = 0;
    // The inline image's data, or a direct image stream with no object number.
    const void* pointer = nullptr;
    bool operator==(const Key& other) const {
      return object == other.object && generation == other.generation && pointer == other.pointer;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Entry {
    Key key;
    std::shared_ptr<const image::DecodedImage> image;
    // The request it was decoded for (0 = full size).
    image::DecodeOptions options;
    size_t bytes = 0;
  };
  using List = std::list<Entry>;

  void Erase(List::iterator it);

  // Most recently used first.
  List entries_;
  std::unordered_map<Key, List::iterator, KeyHash> index_;
  size_t bytes_ = 0;
};

}  // namespace engine::render

#endif  // ENGINE_RENDER_IMAGE_CACHE_H_
