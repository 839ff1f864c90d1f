// A point or vector in single precision.
#ifndef ENGINE_GEOM_POINT_H_
#define ENGINE_GEOM_POINT_H_

namespace engine::geom {

struct Point {
  float x = 0;
  float y = 0;
};

}  // namespace engine::geom

#endif  // ENGINE_GEOM_POINT_H_
