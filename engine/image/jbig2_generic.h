// The JBIG2 bitmap decoding procedures that the region and dictionary segments build on:
// generic region decoding (arithmetic with its context templates, or MMR) and generic
// refinement region decoding.
#ifndef ENGINE_IMAGE_JBIG2_GENERIC_H_
#define ENGINE_IMAGE_JBIG2_GENERIC_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/image/jbig2_arithmetic.h"
#include "engine/image/jbig2_bitmap.h"

namespace engine::image {

struct GenericParams {
  int width = 0;
  int height = 0;
  int template_number = 0;
  bool typical_prediction = false;
  // Adaptive pixel offsets (x, y pairs); template 0 uses four, the others one.
  int at[8] = {3, -1, -3, -1, 2, -2, -2, -2};
  // Pixels set here are not coded and stay 0 (halftone grey-scale planes).
  const Jbig2Bitmap* skip = nullptr;
};

// Generic region decoding with the arithmetic coder, sharing `contexts` (sized here).
Jbig2Bitmap DecodeGenericArithmetic(const GenericParams& params, MqDecoder* decoder,
                                    std::vector<MqContext>* contexts);

// Generic region decoding with MMR (Group 4 coding, 1 = black). `consumed`, when given,
// receives the bytes used up to the end-of-block code.
Jbig2Bitmap DecodeGenericMmr(int width, int height, const uint8_t* data, size_t size,
                             size_t* consumed = nullptr);

struct RefineParams {
  int template_number = 0;
  int8_t at[4] = {-1, -1, -1, -1};
};

// Generic refinement region decoding: `reference` shifted by (dx, dy) guides the new
// bitmap of `width` x `height`, sharing `contexts` (sized here).
Jbig2Bitmap DecodeRefinement(int width, int height, const RefineParams& params,
                             const Jbig2Bitmap& reference, int dx, int dy, bool typical_prediction,
                             MqDecoder* decoder, std::vector<MqContext>* contexts);

}  // namespace engine::image

#endif  // ENGINE_IMAGE_JBIG2_GENERIC_H_
