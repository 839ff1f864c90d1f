// Sampling transfer functions into byte tables.
#include "engine/color/transfer_function.h"

#include <algorithm>

#include "engine/color/color_space.h"
#include "engine/color/function.h"

namespace engine::color {
namespace {

void Identity(uint8_t table[256]) {
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
}

// One component's table: a function or /Identity.
bool SampleComponent(QPDFObjectHandle value, uint8_t table[256]) {
  // /Identity is accepted only here, inside the array form. A bare /Identity fails SampleTransfer
  // because it is neither a dictionary nor a stream, so MakeTransferTable returns null for it.
  if (value.isName() && value.getName() == "/Identity") {
    Identity(table);
    return true;
  }
  return SampleTransfer(value, table);
}

}  // namespace

bool SampleTransfer(QPDFObjectHandle function, uint8_t table[256]) {
  if (!function.isDictionary() && !function.isStream()) return false;
  std::unique_ptr<Function> parsed = ParseFunction(function);
  if (!parsed || parsed->inputs() != 1 || parsed->outputs() < 1 ||
      parsed->outputs() > kMaxComponents) {
    return false;
  }
  // Sized for the largest allowed output count, since the function writes all its outputs; only
  // the first is kept.
  float out[kMaxComponents];
  for (int i = 0; i < 256; ++i) {
    // Maps byte i onto [0, 1]: 0 gives 0, 255 gives 1, 51 gives 0.2.
    const float in = i / 255.0f;
    parsed->Call(&in, out);
    table[i] = UnitToByte(out[0]);
  }
  return true;
}

std::shared_ptr<const TransferTable> MakeTransferTable(QPDFObjectHandle value) {
  auto table = std::make_shared<TransferTable>();
  if (value.isArray()) {
    // The fourth entry, grey, must be present but is never sampled.
    if (value.getArrayNItems() != 4) return nullptr;
    for (int c = 0; c < 3; ++c) {
      if (!SampleComponent(value.getArrayItem(c), table->channels[c])) return nullptr;
    }
  } else if (SampleTransfer(value, table->channels[0])) {
    // A single function gives the same table for red, green and blue.
    for (int c = 1; c < 3; ++c) {
      std::copy(table->channels[0], table->channels[0] + 256, table->channels[c]);
    }
  } else {
    return nullptr;
  }
  bool identity = true;
  // A result that maps every byte to itself changes nothing, so it is reported as null, like
  // /Identity.
  for (int c = 0; c < 3 && identity; ++c) {
    for (int i = 0; i < 256 && identity; ++i) identity = table->channels[c][i] == i;
  }
  if (identity) return nullptr;
  return table;
}

}  // namespace engine::color
