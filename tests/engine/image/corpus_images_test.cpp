// Decodes every image XObject of the shared corpus in one pass: nothing may crash, throw or
// hang; prints how many images of each filter decode.
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/doc/document.h"
#include "engine/image/image_decoder.h"
#include "tests/support/corpus.h"
#include "tests/support/require_corpus.h"

namespace engine::image {
namespace {

// Reports the last filter of an array, such as "/DCTDecode" for [/ASCIIHexDecode /DCTDecode]. A
// missing entry, an empty array or a non-name gives "raw".
std::string FilterName(QPDFObjectHandle dict) {
  QPDFObjectHandle filter = dict.getKey("/Filter");
  if (filter.isArray() && filter.getArrayNItems() > 0) {
    filter = filter.getArrayItem(filter.getArrayNItems() - 1);
  }
  return filter.isName() ? filter.getName() : "raw";
}

TEST(CorpusImagesTest, DecodesEveryImageOfTheCorpus) {
  REQUIRE_CORPUS();
  const std::vector<std::string> files = testing_support::CorpusFiles();
  std::map<std::string, std::pair<int, int>> counts;  // filter: decoded, total
  DecodeOptions options;
  // Each image is decoded to at most 1024 pixels on a side.
  options.max_width = 1024;
  options.max_height = 1024;
  for (const auto& path : files) {
    auto qpdf = std::make_unique<QPDF>();
    qpdf->setSuppressWarnings(true);
    // Files that qpdf cannot open, or whose objects it cannot list, are skipped and not counted.
    try {
      qpdf->processFile(path.c_str());
    } catch (...) {
      continue;
    }
    std::vector<QPDFObjectHandle> objects;
    try {
      objects = qpdf->getAllObjects();
    } catch (...) {
      continue;
    }
    doc::Document document(std::move(qpdf), {}, true);
    for (QPDFObjectHandle& object : objects) {
      bool image = false;
      try {
        // Reading a damaged dictionary may throw; such an object counts as not an image.
        image = object.isStream() && object.getDict().getKey("/Subtype").isNameAndEquals("/Image");
      } catch (...) {
      }
      if (!image) continue;
      auto& count = counts[FilterName(object.getDict())];
      ++count.second;
      // No inline data and an empty resource dictionary: the stream carries its own data.
      auto decoded =
          DecodeImage(document, object, nullptr, QPDFObjectHandle::newDictionary(), options);
      if (!decoded) {
        std::cout << "undecoded: " << std::filesystem::path(path).filename().string() << " "
                  << object.getObjGen().unparse() << " " << FilterName(object.getDict()) << "\n";
        continue;
      }
      ++count.first;
      // The only check per image: rgba holds four bytes per pixel, so 1024x1024 needs 4194304
      // bytes.
      EXPECT_EQ(decoded->rgba.size(), static_cast<size_t>(decoded->width) * decoded->height * 4);
    }
  }
  // Undecoded images are only printed, so the test fails only on a crash, a hang, an escaping
  // exception or a size mismatch.
  int decoded = 0;
  int total = 0;
  for (const auto& [filter, count] : counts) {
    std::cout << filter << ": " << count.first << " of " << count.second << " decoded\n";
    decoded += count.first;
    total += count.second;
  }
  std::cout << "all: " << decoded << " of " << total << " images decoded\n";
}

}  // namespace
}  // namespace engine::image
