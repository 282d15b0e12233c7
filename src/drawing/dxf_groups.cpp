#include "drawing/dxf_groups.h"

namespace tavrelo::dxf {

namespace {

using enum Move;
using enum Part;
constexpr When Flat = When::FlatPolyline;

// Every group of the geometric ranges (10-39, 50-58, 110-139, 210-239, 1010-1059) that an
// entity of a type may hold is here: it moves, or it is named as one that stays. Positions take
// their y ten codes on and their z twenty on, unless said otherwise. Types whose groups mean
// what another type's do take its rows (kAliases).
constexpr GroupRule kRules[] = {
    // ---- every entity
    {"*", Main, 48, Stays},  // linetype scale: a ratio on the linetype's dashes

    // ---- entities in world axes (a 210 is the normal of their plane, or of their thickness)
    {"LINE", Main, 10, Position, 20, 30},
    {"LINE", Main, 11, Position, 21, 31},
    {"LINE", Main, 39, Stays},  // thickness, along the extrusion: z is not scaled
    {"LINE", Main, 210, Normal, 220, 230},
    {"POINT", Main, 10, Position, 20, 30},
    {"POINT", Main, 39, Stays},
    {"POINT", Main, 50, OwnAngleDegrees},  // the x axis of its display
    {"POINT", Main, 210, Normal, 220, 230},
    {"3DFACE", Main, 10, Position, 20, 30},
    {"3DFACE", Main, 11, Position, 21, 31},
    {"3DFACE", Main, 12, Position, 22, 32},
    {"3DFACE", Main, 13, Position, 23, 33},
    {"ELLIPSE", Main, 10, Position, 20, 30},
    {"ELLIPSE", Main, 11, Vector, 21, 31},  // the end of the major axis, from the centre
    {"ELLIPSE", Main, 40, Stays},  // ratio of the axes
    {"ELLIPSE", Main, 41, Stays},  // start and end parameters, from the major axis
    {"ELLIPSE", Main, 42, Stays},
    {"ELLIPSE", Main, 210, Normal, 220, 230},
    {"SPLINE", Main, 10, Position, 20, 30},  // control points
    {"SPLINE", Main, 11, Position, 21, 31},  // fit points
    {"SPLINE", Main, 12, Direction, 22, 32},  // start tangent
    {"SPLINE", Main, 13, Direction, 23, 33},  // end tangent
    {"SPLINE", Main, 40, Stays},  // knots
    {"SPLINE", Main, 41, Stays},  // weights
    {"SPLINE", Main, 42, Stays},  // knot tolerance
    {"SPLINE", Main, 43, Length},  // control point tolerance
    {"SPLINE", Main, 44, Length},  // fit tolerance
    {"SPLINE", Main, 210, Normal, 220, 230},
    // A helix: a spline, then its axis (100 AcDbHelix).
    {"HELIX", Main, 10, Position, 20, 30},
    {"HELIX", Main, 11, Position, 21, 31},
    {"HELIX", Main, 12, Direction, 22, 32},
    {"HELIX", Main, 13, Direction, 23, 33},
    {"HELIX", Main, 40, Stays},
    {"HELIX", Main, 41, Stays},
    {"HELIX", Main, 42, Stays},
    {"HELIX", Main, 43, Length},
    {"HELIX", Main, 44, Length},
    {"HELIX", Main, 210, Normal, 220, 230},
    {"HELIX", HelixAxis, 10, Position, 20, 30},  // axis base point
    {"HELIX", HelixAxis, 11, Position, 21, 31},  // start point
    {"HELIX", HelixAxis, 12, Axis, 22, 32},  // axis vector
    {"HELIX", HelixAxis, 40, Length},  // radius
    {"HELIX", HelixAxis, 41, Stays},  // turns
    {"HELIX", HelixAxis, 42, Stays},  // turn height, along the axis
    {"XLINE", Main, 10, Position, 20, 30},
    {"XLINE", Main, 11, Direction, 21, 31},
    {"MTEXT", Main, 10, Position, 20, 30},
    {"MTEXT", Main, 11, Direction, 21, 31},  // its x axis
    {"MTEXT", Main, 40, Length},  // text height
    {"MTEXT", Main, 41, Length},  // reference rectangle width
    {"MTEXT", Main, 42, Length},  // width and height of the text as drawn
    {"MTEXT", Main, 43, Length},
    {"MTEXT", Main, 44, Stays},  // line spacing factor
    {"MTEXT", Main, 45, Stays},  // background box scale, of the text height
    {"MTEXT", Main, 46, Length},  // defined annotation height
    {"MTEXT", Main, 50, OwnAngleDegrees},  // degrees, as programs write it (the reference says radians)
    {"MTEXT", Main, 210, Normal, 220, 230},
    {"MTEXT", MtextColumns, 48, Length},  // column width
    {"MTEXT", MtextColumns, 49, Length},  // column gutter
    {"MTEXT", MtextColumns, 50, Length},  // column heights
    // The embedded object of AutoCAD 2018 and later: its x axis first, then its insertion point
    // and sizes (reference width, defined height, extents, column width and gutter, heights).
    {"MTEXT", MtextEmbedded, 10, Direction, 20, 30},
    {"MTEXT", MtextEmbedded, 11, Position, 21, 31},
    {"MTEXT", MtextEmbedded, 40, Length},
    {"MTEXT", MtextEmbedded, 41, Length},
    {"MTEXT", MtextEmbedded, 42, Length},
    {"MTEXT", MtextEmbedded, 43, Length},
    {"MTEXT", MtextEmbedded, 44, Length},
    {"MTEXT", MtextEmbedded, 45, Length},
    {"MTEXT", MtextEmbedded, 46, Length},
    {"LEADER", Main, 10, Position, 20, 30},  // vertices
    {"LEADER", Main, 40, Length},  // annotation height and width
    {"LEADER", Main, 41, Length},
    {"LEADER", Main, 210, Normal, 220, 230},
    {"LEADER", Main, 211, Direction, 221, 231},  // horizontal direction
    {"LEADER", Main, 212, Vector, 222, 232},  // last vertex from the block's insertion point
    {"LEADER", Main, 213, Vector, 223, 233},  // annotation placement offset
    // A multileader: every point of it in world axes; its context data, leaders and leader
    // lines are parts of their own.
    {"MULTILEADER", Main, 10, ScaleFactor},  // block content scale in x, y and z
    {"MULTILEADER", Main, 20, ScaleFactor},
    {"MULTILEADER", Main, 30, Stays},
    {"MULTILEADER", Main, 41, Length},  // dogleg length
    {"MULTILEADER", Main, 42, Length},  // arrowhead size
    {"MULTILEADER", Main, 43, AngleRadians},  // block content rotation
    {"MULTILEADER", Main, 44, Length},  // block attribute width
    {"MULTILEADER", Main, 45, ScaleFactor},  // overall scale, of the sizes its style gives
    {"MULTILEADER", MleaderContext, 10, Position, 20, 30},  // content base point
    {"MULTILEADER", MleaderContext, 11, Normal, 21, 31},  // text normal
    {"MULTILEADER", MleaderContext, 12, Position, 22, 32},  // text location
    {"MULTILEADER", MleaderContext, 13, Direction, 23, 33},  // text direction
    {"MULTILEADER", MleaderContext, 14, Normal, 24, 34},  // block content normal
    {"MULTILEADER", MleaderContext, 15, Position, 25, 35},  // block content position
    {"MULTILEADER", MleaderContext, 16, ScaleFactor},  // block content scale in x, y and z
    {"MULTILEADER", MleaderContext, 26, ScaleFactor},
    {"MULTILEADER", MleaderContext, 36, Stays},
    {"MULTILEADER", MleaderContext, 40, ScaleFactor},  // content scale
    {"MULTILEADER", MleaderContext, 41, Length},  // text height
    {"MULTILEADER", MleaderContext, 42, AngleRadians},  // text rotation
    {"MULTILEADER", MleaderContext, 43, Length},  // text width and defined height
    {"MULTILEADER", MleaderContext, 44, Length},
    {"MULTILEADER", MleaderContext, 45, Stays},  // line spacing factor
    {"MULTILEADER", MleaderContext, 46, AngleRadians},  // block content rotation
    {"MULTILEADER", MleaderContext, 47, Matrix},  // block content placement
    {"MULTILEADER", MleaderContext, 110, Position, 120, 130},  // plane origin
    {"MULTILEADER", MleaderContext, 111, Direction, 121, 131},  // plane x and y axes
    {"MULTILEADER", MleaderContext, 112, Direction, 122, 132},
    {"MULTILEADER", MleaderContext, 140, Length},  // arrowhead size
    {"MULTILEADER", MleaderContext, 141, Stays},  // background scale, of the text height
    {"MULTILEADER", MleaderContext, 142, Length},  // column width, gutter and height
    {"MULTILEADER", MleaderContext, 143, Length},
    {"MULTILEADER", MleaderContext, 144, Length},
    {"MULTILEADER", MleaderContext, 145, Length},  // landing gap
    {"MULTILEADER", MleaderLeader, 10, Position, 20, 30},  // last leader line point
    {"MULTILEADER", MleaderLeader, 11, Direction, 21, 31},  // dogleg direction
    {"MULTILEADER", MleaderLeader, 12, Position, 22, 32},  // break start and end points
    {"MULTILEADER", MleaderLeader, 13, Position, 23, 33},
    {"MULTILEADER", MleaderLeader, 40, Length},  // dogleg length
    {"MULTILEADER", MleaderLine, 10, Position, 20, 30},  // vertices
    {"MULTILEADER", MleaderLine, 11, Position, 21, 31},  // break start and end points
    {"MULTILEADER", MleaderLine, 12, Position, 22, 32},
    {"MULTILEADER", MleaderLine, 40, Length},  // arrowhead size
    {"IMAGE", Main, 10, Position, 20, 30},
    {"IMAGE", Main, 11, Vector, 21, 31},  // one pixel along u and v
    {"IMAGE", Main, 12, Vector, 22, 32},
    {"IMAGE", Main, 13, Stays},  // size and clip boundary, in pixels
    {"IMAGE", Main, 23, Stays},
    {"IMAGE", Main, 14, Stays},
    {"IMAGE", Main, 24, Stays},
    {"MLINE", Main, 10, Position, 20, 30},  // start point
    {"MLINE", Main, 11, Position, 21, 31},  // vertices
    {"MLINE", Main, 12, Direction, 22, 32},  // segment directions
    {"MLINE", Main, 13, Direction, 23, 33},  // miter directions
    {"MLINE", Main, 40, Length},  // scale of the style's offsets
    {"MLINE", Main, 41, Length},  // element parameters: distances along the miter
    {"MLINE", Main, 42, Length},  // area fill parameters
    {"MLINE", Main, 210, Normal, 220, 230},
    {"MESH", Main, 10, Position, 20, 30},  // vertices
    {"MESH", Main, 140, Stays},  // edge creases
    {"LIGHT", Main, 10, Position, 20, 30},  // position and target
    {"LIGHT", Main, 11, Position, 21, 31},
    {"LIGHT", Main, 40, Stays},  // intensity
    {"LIGHT", Main, 41, Length},  // attenuation limits: distances from the light
    {"LIGHT", Main, 42, Length},
    {"LIGHT", Main, 50, Stays},  // hotspot and falloff: cone angles
    {"LIGHT", Main, 51, Stays},
    {"SECTION", Main, 10, Direction, 20, 30},  // vertical direction
    {"SECTION", Main, 11, Position, 21, 31},  // section line and back line vertices
    {"SECTION", Main, 12, Position, 22, 32},
    {"SECTION", Main, 40, Stays},  // heights along the vertical
    {"SECTION", Main, 41, Stays},
    {"TOLERANCE", Main, 10, Position, 20, 30},
    {"TOLERANCE", Main, 11, Direction, 21, 31},  // its x axis
    {"TOLERANCE", Main, 210, Normal, 220, 230},
    // A table: a block reference whose block draws the table in the table's own axes (carried
    // scaled alone, see the rewriter), its direction and sizes in its table data.
    {"ACAD_TABLE", Main, 10, Position, 20, 30},
    {"ACAD_TABLE", Main, 41, ScaleFactor},
    {"ACAD_TABLE", Main, 42, ScaleFactor},
    {"ACAD_TABLE", Main, 43, Stays},
    {"ACAD_TABLE", Main, 50, AngleDegrees},
    {"ACAD_TABLE", Main, 210, Normal, 220, 230},
    {"ACAD_TABLE", TableData, 11, Direction, 21, 31},  // horizontal direction
    {"ACAD_TABLE", TableData, 40, Length},  // cell margins
    {"ACAD_TABLE", TableData, 41, Length},
    {"ACAD_TABLE", TableData, 140, Length},  // text heights
    {"ACAD_TABLE", TableData, 141, Length},  // row heights
    {"ACAD_TABLE", TableData, 142, Length},  // column widths
    {"ACAD_TABLE", TableData, 144, ScaleFactor},  // block scale of a block cell
    {"ACAD_TABLE", TableData, 145, Stays},  // rotation of a cell's content, from the table
    {"ACAD_TABLE", TableValue, 10, Stays},  // what a cell holds: data, not geometry
    {"ACAD_TABLE", TableValue, 20, Stays},
    {"ACAD_TABLE", TableValue, 30, Stays},
    {"ACAD_TABLE", TableValue, 11, Stays},
    {"ACAD_TABLE", TableValue, 21, Stays},
    {"ACAD_TABLE", TableValue, 31, Stays},
    {"ACAD_TABLE", TableValue, 140, Stays},

    // ---- entities in their own axes (plain for extrusion 0,0,1, mirrored for 0,0,-1)
    {"CIRCLE", Main, 10, OcsPosition, 20, 30},
    {"CIRCLE", Main, 39, Stays},
    {"CIRCLE", Main, 40, Length},
    {"CIRCLE", Main, 210, Normal, 220, 230},
    {"ARC", Main, 10, OcsPosition, 20, 30},
    {"ARC", Main, 39, Stays},
    {"ARC", Main, 40, Length},
    {"ARC", Main, 50, AngleDegrees},
    {"ARC", Main, 51, EndDegrees},
    {"ARC", Main, 210, Normal, 220, 230},
    {"SOLID", Main, 10, OcsPosition, 20, 30},
    {"SOLID", Main, 11, OcsPosition, 21, 31},
    {"SOLID", Main, 12, OcsPosition, 22, 32},
    {"SOLID", Main, 13, OcsPosition, 23, 33},
    {"SOLID", Main, 39, Stays},
    {"SOLID", Main, 210, Normal, 220, 230},
    {"LWPOLYLINE", Main, 10, OcsPosition, 20, 0},
    {"LWPOLYLINE", Main, 38, OcsElevation},
    {"LWPOLYLINE", Main, 39, Stays},
    {"LWPOLYLINE", Main, 40, Length},  // widths
    {"LWPOLYLINE", Main, 41, Length},
    {"LWPOLYLINE", Main, 42, Stays},  // bulges
    {"LWPOLYLINE", Main, 43, Length},
    {"LWPOLYLINE", Main, 210, Normal, 220, 230},
    // The x and y of a polyline's own point are always 0; its z is the elevation of a 2-D one.
    {"POLYLINE", Main, 10, Stays},
    {"POLYLINE", Main, 20, Stays},
    {"POLYLINE", Main, 30, OcsElevation, 0, 0, Flat},
    {"POLYLINE", Main, 30, Stays, 0, 0, When::WorldPolyline},
    {"POLYLINE", Main, 39, Stays},
    {"POLYLINE", Main, 40, Length},
    {"POLYLINE", Main, 41, Length},
    {"POLYLINE", Main, 210, Normal, 220, 230},
    {"VERTEX", Main, 10, OcsPosition, 20, 30, When::FlatVertex},
    {"VERTEX", Main, 10, Position, 20, 30, When::WorldVertex},
    {"VERTEX", Main, 10, Stays, 0, 0, When::FaceRecord},
    {"VERTEX", Main, 20, Stays, 0, 0, When::FaceRecord},
    {"VERTEX", Main, 30, Stays, 0, 0, When::FaceRecord},
    {"VERTEX", Main, 40, Length},
    {"VERTEX", Main, 41, Length},
    {"VERTEX", Main, 42, Stays},  // bulge
    {"VERTEX", Main, 39, Stays},  // thickness, which R12 lets any entity state: z is not scaled
    {"VERTEX", Main, 50, AngleDegrees, 0, 0, When::FlatVertex},  // curve-fit tangent
    {"TEXT", Main, 10, OcsPosition, 20, 30},
    {"TEXT", Main, 11, OcsPosition, 21, 31},  // alignment point
    {"TEXT", Main, 39, Stays},
    {"TEXT", Main, 40, Length},
    {"TEXT", Main, 41, Stays},  // width factor
    {"TEXT", Main, 50, AngleDegrees},
    {"TEXT", Main, 51, Stays},  // oblique angle, from the text's own axis
    {"TEXT", Main, 210, Normal, 220, 230},
    {"ATTRIB", Main, 10, OcsPosition, 20, 30},
    {"ATTRIB", Main, 11, OcsPosition, 21, 31},
    {"ATTRIB", Main, 39, Stays},
    {"ATTRIB", Main, 40, Length},
    {"ATTRIB", Main, 41, Stays},
    {"ATTRIB", Main, 50, AngleDegrees},
    {"ATTRIB", Main, 51, Stays},
    {"ATTRIB", Main, 210, Normal, 220, 230},
    // A multi-line attribute's text: a multi-line text's groups, in world axes.
    {"ATTRIB", Embedded, 10, Position, 20, 30},
    {"ATTRIB", Embedded, 11, Direction, 21, 31},
    {"ATTRIB", Embedded, 40, Length},
    {"ATTRIB", Embedded, 41, Length},
    {"ATTRIB", Embedded, 42, Length},
    {"ATTRIB", Embedded, 43, Length},
    {"ATTRIB", Embedded, 44, Stays},
    {"ATTRIB", Embedded, 45, Stays},
    {"ATTRIB", Embedded, 46, Length},
    {"ATTRIB", Embedded, 48, Length},
    {"ATTRIB", Embedded, 49, Length},
    {"ATTRIB", Embedded, 50, AngleDegrees},
    {"ATTRIB", Embedded, 210, Normal, 220, 230},
    {"SHAPE", Main, 10, OcsPosition, 20, 30},
    {"SHAPE", Main, 39, Stays},
    {"SHAPE", Main, 40, Length},  // size
    {"SHAPE", Main, 41, Stays},  // width factor
    {"SHAPE", Main, 50, AngleDegrees},
    {"SHAPE", Main, 51, Stays},  // oblique angle
    {"SHAPE", Main, 210, Normal, 220, 230},
    {"INSERT", Main, 10, OcsPosition, 20, 30},
    {"INSERT", Main, 41, ScaleFactor},  // x and y scale; z scale stays
    {"INSERT", Main, 42, ScaleFactor},
    {"INSERT", Main, 43, Stays},
    {"INSERT", Main, 44, Length},  // column and row spacing
    {"INSERT", Main, 45, Length},
    {"INSERT", Main, 50, AngleDegrees},
    {"INSERT", Main, 210, Normal, 220, 230},
    // Underlays: clip vertices in the underlay's own units stay with it.
    {"PDFUNDERLAY", Main, 10, OcsPosition, 20, 30},
    {"PDFUNDERLAY", Main, 11, Stays},
    {"PDFUNDERLAY", Main, 21, Stays},
    {"PDFUNDERLAY", Main, 12, Stays},
    {"PDFUNDERLAY", Main, 22, Stays},
    {"PDFUNDERLAY", Main, 41, ScaleFactor},
    {"PDFUNDERLAY", Main, 42, ScaleFactor},
    {"PDFUNDERLAY", Main, 43, Stays},
    {"PDFUNDERLAY", Main, 50, AngleDegrees},
    {"PDFUNDERLAY", Main, 210, Normal, 220, 230},
    {"DIMENSION", Main, 10, Position, 20, 30},  // definition point
    {"DIMENSION", Main, 11, OcsPosition, 21, 31},  // middle of the text
    {"DIMENSION", Main, 12, OcsVector, 22, 32},  // the offset its block is drawn at
    {"DIMENSION", Main, 13, Position, 23, 33},  // definition points
    {"DIMENSION", Main, 14, Position, 24, 34},
    {"DIMENSION", Main, 15, Position, 25, 35},
    {"DIMENSION", Main, 16, OcsPosition, 26, 36},  // arc of an angular dimension
    {"DIMENSION", Main, 40, Length, 0, 0, When::Radial},  // leader length
    {"DIMENSION", Main, 40, Stays},
    {"DIMENSION", Main, 41, Stays},  // text line spacing factor
    {"DIMENSION", Main, 42, Measurement, 0, 0, When::Measured},  // the measurement, when a length
    {"DIMENSION", Main, 42, Stays, 0, 0, When::Angular},
    {"DIMENSION", Main, 50, AngleDegrees},  // rotated dimension
    {"DIMENSION", Main, 51, NegatedDegrees},  // horizontal direction
    {"DIMENSION", Main, 52, Stays},  // oblique angle of the extension lines, from 50
    {"DIMENSION", Main, 53, Stays},  // text rotation, from the dimension line
    {"DIMENSION", Main, 210, Normal, 220, 230},
    {"ARC_DIMENSION", Main, 10, Position, 20, 30},  // arc location
    {"ARC_DIMENSION", Main, 11, OcsPosition, 21, 31},  // middle of the text
    {"ARC_DIMENSION", Main, 12, OcsVector, 22, 32},
    {"ARC_DIMENSION", Main, 13, Position, 23, 33},  // extension line origins
    {"ARC_DIMENSION", Main, 14, Position, 24, 34},
    {"ARC_DIMENSION", Main, 15, Position, 25, 35},  // arc centre
    {"ARC_DIMENSION", Main, 16, Position, 26, 36},  // leader points
    {"ARC_DIMENSION", Main, 17, Position, 27, 37},
    {"ARC_DIMENSION", Main, 40, AngleRadians},  // start and end of the arc, about its centre
    {"ARC_DIMENSION", Main, 41, AngleRadians},
    {"ARC_DIMENSION", Main, 42, Measurement},  // arc length
    {"ARC_DIMENSION", Main, 51, NegatedDegrees},
    {"ARC_DIMENSION", Main, 53, Stays},
    {"ARC_DIMENSION", Main, 210, Normal, 220, 230},
    {"LARGE_RADIAL_DIMENSION", Main, 10, Position, 20, 30},  // centre of the arc
    {"LARGE_RADIAL_DIMENSION", Main, 11, OcsPosition, 21, 31},  // middle of the text
    {"LARGE_RADIAL_DIMENSION", Main, 12, OcsVector, 22, 32},
    {"LARGE_RADIAL_DIMENSION", Main, 13, Position, 23, 33},  // override centre, jog and chord points
    {"LARGE_RADIAL_DIMENSION", Main, 14, Position, 24, 34},
    {"LARGE_RADIAL_DIMENSION", Main, 15, Position, 25, 35},
    {"LARGE_RADIAL_DIMENSION", Main, 40, Stays},  // jog angle, from the dimension line
    {"LARGE_RADIAL_DIMENSION", Main, 42, Measurement},  // radius
    {"LARGE_RADIAL_DIMENSION", Main, 51, NegatedDegrees},
    {"LARGE_RADIAL_DIMENSION", Main, 53, Stays},
    {"LARGE_RADIAL_DIMENSION", Main, 210, Normal, 220, 230},
    {"HATCH", Main, 10, Stays},  // its own point: x and y are 0, z the elevation
    {"HATCH", Main, 20, Stays},
    {"HATCH", Main, 30, OcsElevation},
    {"HATCH", Main, 210, Normal, 220, 230},
    {"HATCH", HatchPolyline, 10, OcsPosition, 20, 0},
    {"HATCH", HatchPolyline, 42, Stays},  // bulges
    {"HATCH", HatchLine, 10, OcsPosition, 20, 0},
    {"HATCH", HatchLine, 11, OcsPosition, 21, 0},
    {"HATCH", HatchArc, 10, OcsPosition, 20, 0},
    {"HATCH", HatchArc, 40, Length},
    {"HATCH", HatchArc, 50, AngleDegrees, 0, 0, When::Counterclockwise},
    {"HATCH", HatchArc, 51, EndDegrees, 0, 0, When::Counterclockwise},
    {"HATCH", HatchArc, 50, NegatedDegrees, 0, 0, When::Clockwise},
    {"HATCH", HatchArc, 51, NegatedEndDegrees, 0, 0, When::Clockwise},
    {"HATCH", HatchEllipse, 10, OcsPosition, 20, 0},
    {"HATCH", HatchEllipse, 11, OcsVector, 21, 0},  // major axis
    {"HATCH", HatchEllipse, 40, Stays},  // ratio of the axes
    {"HATCH", HatchEllipse, 50, Stays},  // angles from the major axis
    {"HATCH", HatchEllipse, 51, Stays},
    {"HATCH", HatchSpline, 10, OcsPosition, 20, 0},
    {"HATCH", HatchSpline, 11, OcsPosition, 21, 0},
    {"HATCH", HatchSpline, 12, OcsDirection, 22, 0},
    {"HATCH", HatchSpline, 13, OcsDirection, 23, 0},
    {"HATCH", HatchSpline, 40, Stays},  // knots and weights
    {"HATCH", HatchSpline, 42, Stays},
    {"HATCH", HatchPattern, 41, Length},  // pattern scale or spacing
    {"HATCH", HatchPattern, 52, AngleDegrees},  // pattern angle
    {"HATCH", HatchPattern, 53, AngleDegrees},  // pattern line angle
    {"HATCH", HatchPattern, 43, OcsPosition, 44, 0},  // pattern line base point
    {"HATCH", HatchPattern, 45, OcsVector, 46, 0},  // pattern line offset
    {"HATCH", HatchPattern, 49, Length},  // dash lengths
    {"HATCH", HatchPattern, 47, Length},  // pixel size
    {"HATCH", HatchPattern, 11, OcsVector, 21, 0},  // a polygon's offset
    {"HATCH", HatchSeeds, 10, OcsPosition, 20, 0},
    {"HATCH", HatchSeeds, 11, OcsVector, 21, 0},
    {"HATCH", HatchGradient, 460, AngleRadians},

    // ---- extended data of any carried entity
    {"", Main, 1010, Stays},  // a plain point
    {"", Main, 1020, Stays},
    {"", Main, 1030, Stays},
    {"", Main, 1011, Position, 1021, 1031},
    {"", Main, 1012, Vector, 1022, 1032},  // displacement
    {"", Main, 1013, Direction, 1023, 1033},
    {"", Main, 1040, Stays},  // a plain number
    {"", Main, 1041, Length},  // distance
    {"", Main, 1042, ScaleFactor},
    // MTEXT columns as AutoCAD 2000 to 2013 keep them: each number of the column data (width,
    // gutter, heights) is a length, as the defined height is.
    {"", XMtextColumns, 1040, Length},
    {"", XMtextHeight, 1040, Length},

    // ---- header variables
    {"$EXTMIN", Main, 10, BoxCorner, 20, 30},
    {"$EXTMAX", Main, 10, BoxCorner, 20, 30},
    {"$LIMMIN", Main, 10, BoxCorner, 20, 0},
    {"$LIMMAX", Main, 10, BoxCorner, 20, 0},
    {"$INSBASE", Main, 10, Position, 20, 30},
    {"$UCSORG", Main, 10, Position, 20, 30},
    {"$UCSXDIR", Main, 10, Direction, 20, 30},
    {"$UCSYDIR", Main, 10, Direction, 20, 30},

    // ---- the active view (VPORT *ACTIVE): its centre and height
    {"*ACTIVE", Main, 12, Position, 22, 0},
    {"*ACTIVE", Main, 40, Length},
};

constexpr TypeAlias kAliases[] = {
    {"3DLINE", "LINE"},  {"RAY", "XLINE"},           {"WIPEOUT", "IMAGE"},
    {"TRACE", "SOLID"},  {"ATTDEF", "ATTRIB"},       {"MLEADER", "MULTILEADER"},
    {"MPOLYGON", "HATCH"}, {"DWFUNDERLAY", "PDFUNDERLAY"}, {"DGNUNDERLAY", "PDFUNDERLAY"},
};

constexpr RefusedType kRefused[] = {
    {"3DSOLID", "κρατά σώμα ACIS, που δεν μεταφέρεται αυτούσιο"},
    {"REGION", "κρατά σώμα ACIS, που δεν μεταφέρεται αυτούσιο"},
    {"BODY", "κρατά σώμα ACIS, που δεν μεταφέρεται αυτούσιο"},
    {"SURFACE", "κρατά σώμα ACIS, που δεν μεταφέρεται αυτούσιο"},
    {"ACAD_PROXY_ENTITY", "είναι ξένο αντικείμενο (proxy), που κρατά τη γεωμετρία του σε δεδομένα άλλου "
                          "προγράμματος"},
    {"OLE2FRAME", "είναι πλαίσιο OLE, που μένει πάντα παράλληλο στους άξονες και δεν στρέφεται"},
    {"OLEFRAME", "είναι πλαίσιο OLE, που μένει πάντα παράλληλο στους άξονες και δεν στρέφεται"},
    {"REPEAT", "είναι επανάληψη παλαιού τύπου, που δεν στρέφεται"},
    {"VIEWPORT", "είναι παράθυρο προβολής, που ανήκει στον χώρο χαρτιού"},
};

// Angles, scales and elevations that entities leave out when they are 0 (or 1), but that a
// turned, scaled or shifted drawing must state. Heights of points written without a z are
// added by the rewriter after the point's y.
constexpr MissingGroup kMissing[] = {
    {"TEXT", 50, 0, 40, 0},
    {"ATTRIB", 50, 0, 40, 0},
    {"ATTDEF", 50, 0, 40, 0},
    {"SHAPE", 50, 0, 40, 0},
    {"INSERT", 41, 1, 10, 0},
    {"INSERT", 42, 1, 10, 0},
    {"INSERT", 50, 0, 10, 0},
    {"PDFUNDERLAY", 41, 1, 10, 0},
    {"PDFUNDERLAY", 42, 1, 10, 0},
    {"PDFUNDERLAY", 50, 0, 10, 0},
    {"DWFUNDERLAY", 41, 1, 10, 0},
    {"DWFUNDERLAY", 42, 1, 10, 0},
    {"DWFUNDERLAY", 50, 0, 10, 0},
    {"DGNUNDERLAY", 41, 1, 10, 0},
    {"DGNUNDERLAY", 42, 1, 10, 0},
    {"DGNUNDERLAY", 50, 0, 10, 0},
    {"MTEXT", 11, 1, 40, 0, 50, When::Always, 0, 0},  // its x axis, unless a rotation stands for it
    {"TOLERANCE", 11, 1, 10, 0, 0, When::Always, 0, 0},  // its x axis
    {"DIMENSION", 50, 0, 14, 0, 0, When::Linear},
    // An ordinate measures along the axes of its horizontal direction, which turn.
    {"DIMENSION", 51, 0, 70, 0, 0, When::Ordinate},
    {"LWPOLYLINE", 38, 0, 0, 10},
    {"POLYLINE", 30, 0, 20, 0, 0, When::FlatPolyline},  // after its own point's y,
    // or, when it has no point at all, the whole point before its flags
    {"POLYLINE", 30, 0, 0, 70, 20, When::FlatPolyline, 0, 0, true},
};

constexpr unsigned kAnyPath = bit(HatchPaths) | bit(HatchPolyline) | bit(HatchEdges) | bit(HatchLine) |
                              bit(HatchArc) | bit(HatchEllipse) | bit(HatchSpline);
constexpr unsigned kEdgePath = bit(HatchEdges) | bit(HatchLine) | bit(HatchArc) | bit(HatchEllipse) | bit(HatchSpline);
constexpr unsigned kAnyExtended = bit(Main) | bit(XMtextColumns) | bit(XMtextHeight);

constexpr PartSwitch kSwitches[] = {
    {"HATCH", bit(Main), 91, 0, 0, HatchPaths},  // count of boundary paths
    {"HATCH", kAnyPath, 92, 2, 2, HatchPolyline},  // path type: polyline
    {"HATCH", kAnyPath, 92, 2, 0, HatchEdges},
    {"HATCH", kEdgePath, 72, -1, 1, HatchLine},  // edge type
    {"HATCH", kEdgePath, 72, -1, 2, HatchArc},
    {"HATCH", kEdgePath, 72, -1, 3, HatchEllipse},
    {"HATCH", kEdgePath, 72, -1, 4, HatchSpline},
    {"HATCH", bit(Main) | kAnyPath, 75, 0, 0, HatchPattern},  // hatch style: the paths are done
    {"HATCH", bit(Main) | kAnyPath, 76, 0, 0, HatchPattern},  // pattern type (a polygon has no style)
    {"HATCH", bit(HatchPattern), 98, 0, 0, HatchSeeds},
    {"HATCH", bit(HatchPattern) | bit(HatchSeeds), 450, 0, 0, HatchGradient},
    {"MTEXT", bit(Main), 75, 0, 0, MtextColumns},  // column type
    {"MTEXT", bit(Main) | bit(MtextColumns), 101, 0, 0, MtextEmbedded, "Embedded Object"},
    {"ATTRIB", bit(Main), 101, 0, 0, Embedded},
    {"HELIX", bit(Main), 100, 0, 0, HelixAxis, "AcDbHelix"},
    {"MULTILEADER", bit(Main), 300, 0, 0, MleaderContext, "CONTEXT_DATA{"},
    {"MULTILEADER", bit(MleaderContext), 301, 0, 0, Main, "}"},
    {"MULTILEADER", bit(MleaderContext), 302, 0, 0, MleaderLeader, "LEADER{"},
    {"MULTILEADER", bit(MleaderLeader), 303, 0, 0, MleaderContext, "}"},
    {"MULTILEADER", bit(MleaderLeader), 304, 0, 0, MleaderLine, "LEADER_LINE{"},
    {"MULTILEADER", bit(MleaderLine), 305, 0, 0, MleaderLeader, "}"},
    {"ACAD_TABLE", bit(Main), 100, 0, 0, TableData, "AcDbTable"},
    {"ACAD_TABLE", bit(TableData), 301, 0, 0, TableValue, "CELL_VALUE"},
    {"ACAD_TABLE", bit(TableValue), 304, 0, 0, TableData, "ACVALUE_END"},
    {"", kAnyExtended, 1001, 0, 0, Main},  // the next application's data
    {"", bit(Main), 1000, 0, 0, XMtextColumns, "ACAD_MTEXT_COLUMN_INFO_BEGIN"},
    {"", bit(XMtextColumns), 1000, 0, 0, Main, "ACAD_MTEXT_COLUMN_INFO_END"},
    {"", bit(Main), 1000, 0, 0, XMtextHeight, "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN"},
    {"", bit(XMtextHeight), 1000, 0, 0, Main, "ACAD_MTEXT_DEFINED_HEIGHT_END"},
};

}  // namespace

std::span<const GroupRule> groupRules() { return kRules; }
std::span<const TypeAlias> typeAliases() { return kAliases; }
std::span<const RefusedType> refusedTypes() { return kRefused; }
std::span<const PartSwitch> partSwitches() { return kSwitches; }
std::span<const MissingGroup> missingGroups() { return kMissing; }

}  // namespace tavrelo::dxf
