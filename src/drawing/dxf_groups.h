#pragma once
// What each numeric group of a DXF drawing is, entity type by entity type, as the public DXF
// reference describes it: the one table the drawing rewriter follows.

#include <cstdint>
#include <span>
#include <string_view>

namespace tavrelo::dxf {

// How a group's number moves with the plane mapping.
enum class Move : std::uint8_t {
    Position,        // a world position: x and y by the mapping, z by the height shift
    OcsPosition,     // a position in the entity's own axes (mirrored when its extrusion is 0,0,-1)
    OcsElevation,    // the z alone of the entity's own plane
    Direction,       // a world direction: turned
    OcsDirection,    // a direction in the entity's own axes: turned
    Vector,          // a world vector that carries a length: turned and scaled
    OcsVector,       // the same in the entity's own axes
    Length,          // a length: scaled
    ScaleFactor,     // a scale factor of a block in x or y: scaled
    AngleDegrees,    // an angle counter-clockwise in the entity's plane, in degrees: turned
    AngleRadians,    // the same in radians
    OwnAngleDegrees, // an angle in the entity's own axes of an entity whose points are in the
                     // world's (a point's display, a multi-line text's rotation)
    NegatedDegrees,  // the negative of such an angle, in degrees (dimension's horizontal direction)
    EndDegrees,      // the end angle of an arc whose start angle is met before it: turned as the
    NegatedEndDegrees,  // start is, so that a full circle (end = start + 360) stays one
    Normal,          // the extrusion or normal of the entity's plane: turned
    Axis,            // the axis of a helix: turned; one off the vertical carries only without scale
    Measurement,     // a measured length, or a negative number for none: scaled when a length
    Matrix,          // the first of 16 groups of a 4 x 4 matrix (by rows) that places a block in
                     // the world: the mapping's own matrix applied to it
    BoxCorner,       // a corner of a header box: the box of the carried corners
    Stays,           // a number of the geometric ranges that keeps its value (a thickness, a z
                     // scale, a ratio, a curve parameter, an angle from the entity's own axis)
};

// Parts of an entity where one group code means different things. An entity starts in Main.
enum class Part : std::uint8_t {
    Main,
    HatchPaths,        // HATCH after its path count, before the first path
    HatchPolyline,     // a polyline boundary path
    HatchEdges,        // an edge boundary path, before its first edge
    HatchLine,         // edges of a boundary path
    HatchArc,
    HatchEllipse,
    HatchSpline,
    HatchPattern,      // the pattern after the boundary paths
    HatchSeeds,
    HatchGradient,
    MtextColumns,      // MTEXT's column data
    MtextEmbedded,     // MTEXT's embedded object (101): its frame and columns again
    Embedded,          // ATTRIB's and ATTDEF's embedded multi-line text
    HelixAxis,         // HELIX after its spline: its axis, start point and sizes
    MleaderContext,    // MULTILEADER's context data (300 CONTEXT_DATA{ to 301 })
    MleaderLeader,     // a leader of it (302 LEADER{ to 303 })
    MleaderLine,       // a leader line of that (304 LEADER_LINE{ to 305 })
    TableData,         // ACAD_TABLE after its block reference part (100 AcDbTable)
    TableValue,        // a cell's value in it (301 CELL_VALUE to 304 ACVALUE_END)
    // Parts of extended data (which starts in Main again with each application's name)
    XMtextColumns,     // MTEXT's column data kept as AutoCAD's extended data
    XMtextHeight,      // MTEXT's defined height kept so
};
constexpr unsigned bit(Part p) { return 1u << static_cast<unsigned>(p); }

// Which entities of a type a row concerns, by the flags of the entity (group 70).
enum class When : std::uint8_t {
    Always,
    FlatPolyline,  // POLYLINE of two dimensions (not a 3-D polyline, mesh or polyface)
    FlatVertex,    // VERTEX of such a polyline: in the polyline's own axes
    WorldPolyline, // POLYLINE of three dimensions, mesh or polyface
    WorldVertex,   // VERTEX of a 3-D polyline, mesh or polyface: in world axes
    FaceRecord,    // VERTEX that names the corners of a polyface's face: its point means nothing
    Measured,      // DIMENSION whose measurement is a length (not an angle)
    Angular,       // DIMENSION whose measurement is an angle
    Linear,        // DIMENSION rotated, horizontal or vertical (its angle 50 sets its direction)
    Radial,        // DIMENSION of a radius or a diameter (its 40 is the leader's length)
    Ordinate,      // DIMENSION of an ordinate (it measures along the axes its 51 gives)
    Counterclockwise,  // HATCH arc edge drawn counter-clockwise (its group 73 is not 0)
    Clockwise,         // HATCH arc edge drawn clockwise: its angles are stored as 360 minus the angle
};

// One numeric group: in the entity of `type` (or header variable, or "*ACTIVE" view; "" for
// extended data of any entity, "*" for any entity), in `part`, group `code` moves as `move`. Positions and vectors
// name the codes of their y (and z, 0 for none), which follow the x.
struct GroupRule {
    std::string_view type;
    Part part;
    int code;
    Move move;
    int y = 0, z = 0;
    When when = When::Always;
};

// A group that moves an entity from one part to another: in any part of `from`, group `code`
// whose value is the text `text`, or else whose whole value v has (v & mask) == value (mask 0:
// any value), leads into `to`.
struct PartSwitch {
    std::string_view type;
    unsigned from;
    int code;
    int mask, value;
    Part to;
    std::string_view text = {};
};

// A group that an entity may leave out, its value then `value`, which the carried entity must
// state when the mapping moves it: an angle of 0 turns, a scale of 1 scales, a height of 0
// shifts. It goes in after the group `after` (with the y and z that follow it) or, when `after`
// is 0, before the first group `before` (after the last group of the entity's own part when it
// has no `before` either); it is left out when the entity has `unless`. It then moves by the
// entity's rule for `code`. With `wholePoint` it is the z of the entity's own point, which then
// goes in whole: an x and a y of 0 before it.
struct MissingGroup {
    std::string_view type;
    int code;
    double value;
    int after, before;
    int unless = 0;
    When when = When::Always;
    double y = 0, z = 0;  // the rest of a direction
    bool wholePoint = false;
};

// Entity types whose groups mean what another type's do: `alias` takes the rows of `of`.
struct TypeAlias {
    std::string_view alias, of;
};

// Entity types that hold what cannot be carried, and why (in Greek, for the message).
struct RefusedType {
    std::string_view type;
    std::string_view why;
};

std::span<const GroupRule> groupRules();
std::span<const TypeAlias> typeAliases();
std::span<const RefusedType> refusedTypes();
std::span<const MissingGroup> missingGroups();
std::span<const PartSwitch> partSwitches();

}  // namespace tavrelo::dxf
