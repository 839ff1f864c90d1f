// PDF numbers read as 32-bit floats.
#ifndef ENGINE_NAV_FLOAT_VALUE_H_
#define ENGINE_NAV_FLOAT_VALUE_H_

#include <qpdf/QPDFObjectHandle.hh>

#include <optional>

namespace engine::nav {

// `number` as a float, held within the float range.
float ClampToFloat(double number);

// The value of a number object as a float, held within the float range; nothing for any
// other object.
std::optional<float> FloatValue(QPDFObjectHandle object);

}  // namespace engine::nav

#endif  // ENGINE_NAV_FLOAT_VALUE_H_
