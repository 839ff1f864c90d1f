// C interface of bitmaps: creation, stride and buffer queries, fills and destruction.
#include "engine/fpdf/handles.h"
#include "engine/render/bitmap.h"
#include "fpdf_engine.h"

using engine::fpdf::Barrier;
using engine::fpdf::ToBitmap;
using engine::fpdf::ToHandle;
using engine::render::Bitmap;
using engine::render::ScopedBitmapReference;

extern "C" {

FPDF_BITMAP FPDFBitmap_CreateEx(int width, int height, int format, void* buffer, int stride) {
  return Barrier(FPDF_BITMAP{}, [&] {
    // The new bitmap leaves its unique_ptr here, and the returned handle carries it until
    // FPDFBitmap_Destroy.
    return ToHandle(Bitmap::Create(width, height, format, buffer, stride).release());
  });
}

int FPDFBitmap_GetStride(FPDF_BITMAP bitmap) {
  // A null handle gives 0, and the stride is narrowed to int.
  return bitmap ? static_cast<int>(ToBitmap(bitmap)->stride()) : 0;
}

void* FPDFBitmap_GetBuffer(FPDF_BITMAP bitmap) {
  return bitmap ? ToBitmap(bitmap)->buffer() : nullptr;
}

void FPDFBitmap_FillRect(FPDF_BITMAP bitmap, int left, int top, int width, int height,
                         unsigned long color) {
  if (!bitmap) return;
  Barrier([&] {
    // The fill holds a reference on the bitmap, the count that Release in FPDFBitmap_Destroy
    // lowers.
    ScopedBitmapReference hold(ToBitmap(bitmap));
    // The color is narrowed to 32 bits, so any higher bits of a wider unsigned long are dropped.
    ToBitmap(bitmap)->FillRect(left, top, width, height, static_cast<uint32_t>(color));
  });
}

void FPDFBitmap_Destroy(FPDF_BITMAP bitmap) {
  if (!bitmap) return;
  Bitmap* object = ToBitmap(bitmap);
  // The bitmap is deleted only when Release reports the last reference gone, so one still held by
  // a fill or a render is not freed here.
  if (object->Release()) delete object;
}

}  // extern "C"
