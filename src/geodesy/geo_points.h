#pragma once
// GNSS points and other coordinate files carried between reference systems: the points of a
// file read with their place checked, and the result file of a conversion, laid out as the save
// step lays out its own.

#include "data/file_io.h"
#include "geodesy/geo_conversion.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavrelo {

// Where the points of a file start: byte 0 of a coordinate file, or the first point after the
// header of a result file that the program wrote (the save step's, a model's, a conversion's),
// so that a result can be carried on or looked at on a map as it is.
std::uint64_t pointsStartOf(const PathName& file);

// One point of a file in a reference system: its two coordinates (X, Y in metres or φ, λ in
// degrees), its height when it has one, Pn and D as the file's bytes (Windows-1253).
struct GeoPoint {
    long record = 0;  // from 1, after any header
    std::string Pn;
    double a = 0.0, b = 0.0;
    std::optional<double> h;
    std::string D;
};

// Reads every point of the coordinate (or result) file at `path`, in `system`, calling `each` on
// every one in file order. A Failure names the record: a coordinate that is empty or not a
// number, a height that is not a number, a point outside Greece's area in `system` (with what
// the reason may be: X and Y the wrong way round, another system, a local one), or a file that
// has no point at all.
void readGeoPoints(const std::string& path, const GeoConversion& conversion,
                   const std::function<void(const GeoPoint&)>& each);

// A point carried into the target system, in full (before any rounding).
struct ConvertedPoint {
    std::string Pn;  // Windows-1253 bytes
    double a = 0.0, b = 0.0;  // where it was, in the source system
    double x = 0.0, y = 0.0;
    std::optional<double> h;
    std::string D;
};

// Carries every point of `inputPath` from `from` into `to` (readGeoPoints' failures; a point
// PROJ cannot carry names its record too), calling `each` on every one.
void convertGeoPoints(const std::string& inputPath, GeoSystem from, GeoSystem to,
                      const std::function<void(const ConvertedPoint&)>& each);

// Writes the result file of a conversion at `resultPath`: a header that names the input file,
// both systems, the steps between them and their accuracy, the line of underscores, then one
// line a point, "Pn,  x ,  y ,  h ,  D", metres rounded to 3 decimals and degrees to 9 (a
// conversion is not a cut: it rounds), the height as it was (empty when there is none), Pn and
// D as they were (in double quotes when they hold a comma, so that they read back whole).
// Windows-1253, CR LF. On any Failure nothing is written and an existing file is untouched; a
// result path that names the input file is refused. `each` sees every point carried.
// Returns how many points were written.
long writeGeoResult(const std::string& resultPath, const std::string& inputPath, GeoSystem from, GeoSystem to,
                    const std::function<void(const ConvertedPoint&)>& each = {});

// A coordinate as the result file holds it: rounded to `decimals`, no trailing zeros.
std::string roundedForm(double value, int decimals);

}  // namespace tavrelo
