#pragma once
// The map check: a coordinate file or a drawing in ΕΓΣΑ87 or TM07 written as a map in WGS84,
// for Google Earth (KML) or any GIS (GeoJSON, RFC 7946: longitude, then latitude), so that a
// surveyor sees at once where the survey lands: on its parcel of the orthophoto, or, with X and
// Y swapped or a file still in its local system, nowhere in Greece (which is reported instead).

#include "drawing/drawing_outline.h"
#include "geodesy/drawing_labels.h"
#include "geodesy/geo_systems.h"

#include <optional>
#include <string>
#include <vector>

namespace tavrelo {

class PlaneMapping;

enum class MapFormat { Kml, GeoJson };

// The format a map's file name asks for: ".kml" or ".geojson", in any case; nothing otherwise.
std::optional<MapFormat> mapFormatOf(const std::string& path);

// The KML beside a file: its name with ".kml" in place of its extension.
std::string kmlBeside(const std::string& path);

// Whether a file is a drawing to be mapped as one: a name ending in ".dxf", in any case.
bool isDrawingName(const std::string& path);

// What a map holds.
struct MapSummary {
    long points = 0;  // of a coordinate file
    long lines = 0;   // lines and polylines of a drawing
    long curves = 0;  // its circles and arcs
    long marks = 0;   // its points and block insert points
    long labels = 0;  // its texts
};

// Writes the points of the coordinate (or result) file at `coordinatePath`, in `system` (ΕΓΣΑ87
// or TM07), as a map at `mapPath` in the format its name asks for: a placemark per point with its
// Pn, h and D. Every point must read and lie in Greece's area (geodesy/geo_points.h): else a
// Failure names the first that does not, and why it may be so, and nothing is written. An
// existing file of the map's name is replaced only by a complete map.
MapSummary writePointsMap(const std::string& mapPath, const std::string& coordinatePath, GeoSystem system);

// A drawing as a map shows it: its outline and its labels.
struct MapDrawing {
    DrawingOutline outline;
    std::vector<DrawingLabel> labels;
};

MapDrawing readMapDrawing(const std::string& drawingPath);

// The drawing carried by `mapping`, as the drawing screen shows it carried.
void carryMapDrawing(MapDrawing& drawing, const PlaneMapping& mapping);

// Writes a drawing in `system` as a map at `mapPath`, named `name`: its lines and polylines
// (with their arcs) as lines, its circles and arcs as lines along them, its points and block
// insert points (named by block) as points, and its texts as points labelled with their words.
// Every coordinate must lie in Greece's area: else a Failure says where the drawing lies, and
// nothing is written.
MapSummary writeDrawingMap(const std::string& mapPath, const std::string& name, const MapDrawing& drawing,
                           GeoSystem system);

}  // namespace tavrelo
