#pragma once
// How one number or point of a drawing moves with the plane mapping, by what it is (dxf::Move)
// and by the axes of the entity it belongs to: the world's, the world's mirrored (extrusion
// 0,0,-1), or a tilted plane's (any other extrusion), whose own axes the arbitrary axis
// algorithm gives.

#include "drawing/dxf_groups.h"
#include "transform/plane_mapping.h"

#include <cmath>

namespace tavrelo::dxf {

struct Box {
    double min[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, max[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool hasZ = true;
    bool valid() const { return min[0] <= max[0] && min[1] <= max[1]; }
    void add(double x, double y, double z)
    {
        const double p[3] = {x, y, z};
        for (int i = 0; i < 3; ++i) {
            min[i] = std::min(min[i], p[i]);
            max[i] = std::max(max[i], p[i]);
        }
    }
};

// An entity's own axes.
struct Frame {
    enum class Axes : std::uint8_t { Plain, Mirrored, Tilted };
    Axes axes = Axes::Plain;
    long flags = 0;  // group 70 of the entity
    // A tilted plane's axes (x, y and its normal) before and after the mapping, and the turn of
    // angles in it (radians, counter-clockwise about the carried normal).
    double from[3][3] = {}, to[3][3] = {};
    double turn = 0;
    // The carried normal as the entity writes it (its length kept).
    double normal[3] = {0, 0, 1};

    bool mirrored() const { return axes == Axes::Mirrored; }
};

class PlaneMoves {
public:
    explicit PlaneMoves(const PlaneMapping& mapping);

    const PlaneMapping& mapping() const { return map_; }
    double k() const { return k_; }

    // The frame of an entity whose extrusion is `e` (none: 0, 0, 1). A tilted frame carries
    // exactly only when the mapping does not scale (k = 1): the plane then moves rigidly.
    Frame frameOf(const double e[3]) const;

    // The numbers `v` (x, y, z of a point, or one number) moved as `move` in `frame`. A point
    // takes three numbers (z 0 when it has none). A carried position is added to `seen`.
    void point(Move move, const Frame& frame, double* v, Box* seen) const;
    double number(Move move, const Frame& frame, double v) const;

    // A 4 x 4 matrix by rows that places something in the world (the translation in its last
    // column), carried: the mapping's own matrix times it.
    void placement(const double m[16], double carried[16]) const;

    // An angle turned by `by`; one within a turn stays within a turn.
    static double turned(double angle, double by, double fullTurn);

private:
    void tiltedPoint(Move move, const Frame& frame, double* v, Box* seen) const;

    const PlaneMapping& map_;
    double k_;
    double psiRadians_, psiDegrees_;  // the turn of directions, counter-clockwise
    double shift_[3];                 // where the world's origin is carried
};

}  // namespace tavrelo::dxf
