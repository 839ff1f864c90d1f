// The per-page decoded image cache: hits, re-decoding for larger requests, inline images,
// remembered failures, byte accounting and least-recently-used trimming.
#include "engine/render/image_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/engine/image/image_test_support.h"

namespace engine::render {
namespace {

using image::DecodeOptions;
using image::ImageFixture;

// An image object over a 32 by 32 grey image stream.
std::unique_ptr<page::ImageObject> GreyImage(ImageFixture& fixture, int level) {
  // Each call makes a new stream in the fixture's document, so images built this way are separate
  // cache entries. All hold 32 × 32 one-byte grey samples, so their decoded byte sizes are equal.
  auto object = std::make_unique<page::ImageObject>();
  object->image = fixture.Stream("/Width 32 /Height 32 /ColorSpace /DeviceGray /BitsPerComponent 8",
                                 std::string(32 * 32, static_cast<char>(level)));
  object->resources = QPDFObjectHandle::newDictionary();
  return object;
}

TEST(ImageCacheTest, ReusesDecodedImages) {
  ImageFixture fixture;
  ImageCache cache;
  auto object = GreyImage(fixture, 7);
  // Empty options ask for the full 32 × 32 decode.
  auto first = cache.Get(fixture.document(), *object, {});
  ASSERT_NE(first, nullptr);
  // A repeat request returns the same shared image instead of decoding again, and the single
  // entry's size is the whole byte count.
  EXPECT_EQ(cache.Get(fixture.document(), *object, {}), first);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.bytes(), first->ByteSize());

  // A full-size image serves smaller requests too.
  DecodeOptions small;
  small.max_width = 4;
  small.max_height = 4;
  // The cached 32-pixel image also meets a 4 × 4 limit, so no reduced copy is made.
  EXPECT_EQ(cache.Get(fixture.document(), *object, small), first);
}

TEST(ImageCacheTest, DecodesAgainWhenAskedLarger) {
  ImageFixture fixture;
  ImageCache cache;
  auto object = GreyImage(fixture, 7);
  DecodeOptions small;
  small.max_width = 4;
  small.max_height = 4;
  // The first decode is reduced to 4 pixels wide, and a repeat request with the same limit hits
  // that copy.
  auto reduced = cache.Get(fixture.document(), *object, small);
  ASSERT_NE(reduced, nullptr);
  EXPECT_EQ(reduced->width, 4);
  EXPECT_EQ(cache.Get(fixture.document(), *object, small), reduced);

  // The 4-wide copy cannot meet a full-size request, so the image is decoded again and replaces
  // it. There is still one entry, and the byte count is the full image's alone.
  auto full = cache.Get(fixture.document(), *object, {});
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->width, 32);
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.bytes(), full->ByteSize());
}

TEST(ImageCacheTest, InlineImagesAndFailures) {
  ImageFixture fixture;
  ImageCache cache;
  page::ImageObject inline_image;
  inline_image.image = QPDFObjectHandle::parse(
      "<< /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 >>");
  // Two bytes for the 2 × 1 grey samples at 8 bits. The image has no stream: its data is held
  // beside a direct dictionary.
  inline_image.inline_data = std::make_shared<const std::string>("\x10\x20");
  inline_image.resources = QPDFObjectHandle::newDictionary();
  auto decoded = cache.Get(fixture.document(), inline_image, {});
  ASSERT_NE(decoded, nullptr);
  // Inline images are cached too: the same object gives back the same pointer.
  EXPECT_EQ(cache.Get(fixture.document(), inline_image, {}), decoded);

  page::ImageObject broken;
  broken.image = fixture.Stream("/Width 0 /Height 1", "x");
  // A zero width fails. The repeat request also gives null, and the failure is kept as an entry,
  // so size counts the inline image and the broken one: 2.
  EXPECT_EQ(cache.Get(fixture.document(), broken, {}), nullptr);
  EXPECT_EQ(cache.Get(fixture.document(), broken, {}), nullptr);
  EXPECT_EQ(cache.size(), 2u);
}

TEST(ImageCacheTest, TrimDropsLeastRecentlyUsed) {
  ImageFixture fixture;
  ImageCache cache;
  auto a = GreyImage(fixture, 1);
  auto b = GreyImage(fixture, 2);
  auto c = GreyImage(fixture, 3);
  auto image_a = cache.Get(fixture.document(), *a, {});
  auto image_b = cache.Get(fixture.document(), *b, {});
  auto image_c = cache.Get(fixture.document(), *c, {});
  ASSERT_TRUE(image_a && image_b && image_c);
  // Touch a: b is now the least recently used.
  cache.Get(fixture.document(), *a, {});
  // All three entries are the same size, so a budget of two drops exactly one, the least recently
  // used b. a and c keep their pointers.
  const size_t one = image_a->ByteSize();
  cache.Trim(2 * one);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.bytes(), 2 * one);
  EXPECT_EQ(cache.Get(fixture.document(), *a, {}), image_a);
  EXPECT_EQ(cache.Get(fixture.document(), *c, {}), image_c);
  // b was evicted, so it is decoded afresh into a new object.
  EXPECT_NE(cache.Get(fixture.document(), *b, {}), image_b);

  // The re-decoded b makes three entries again, and the limited budget holds all three. A budget
  // of 0 empties the cache and its byte count.
  cache.Trim(kLimitedImageCacheBytes);
  EXPECT_EQ(cache.size(), 3u);
  cache.Trim(0);
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
}

}  // namespace
}  // namespace engine::render
