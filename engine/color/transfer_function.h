// Transfer functions (the TR and TR2 entries of a graphics state, and the TR of a soft mask)
// sampled at the 256 levels of a colour byte, so that painting maps bytes through tables.
#ifndef ENGINE_COLOR_TRANSFER_FUNCTION_H_
#define ENGINE_COLOR_TRANSFER_FUNCTION_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <memory>

namespace engine::color {

// The red, green and blue tables of a graphics state's transfer.
struct TransferTable {
  uint8_t channels[3][256];
};

// Samples a function of one input (its first output) into `table`; false when `function`
// is not such a function.
bool SampleTransfer(QPDFObjectHandle function, uint8_t table[256]);

// The tables of a TR or TR2 value: one function for every component, or an array of four
// (red, green, blue and grey; the first three apply to an RGB device), each a function or
// /Identity. Null for /Identity, /Default and anything malformed, which leave colours as
// they are.
std::shared_ptr<const TransferTable> MakeTransferTable(QPDFObjectHandle value);

}  // namespace engine::color

#endif  // ENGINE_COLOR_TRANSFER_FUNCTION_H_
