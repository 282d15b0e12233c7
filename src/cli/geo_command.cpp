// GNSS points between reference systems, and the map check, from the command line.

#include "cli/commands.h"
#include "cli/output.h"
#include "data/file_io.h"
#include "geodesy/geo_points.h"
#include "geodesy/map_check.h"
#include "text/codepage.h"
#include "text/failure.h"

#include <nlohmann/json.hpp>

namespace tavrelo::cli {

void runGeo(const GeoRequest& request, std::ostream& out)
{
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    // writeGeoResult writes the result file and calls the lambda once per converted point; it
    // returns the count that the plain text prints. The input path is made absolute first, as the
    // result header shows it.
    const long written = writeGeoResult(request.resultFile, absoluteInputPath(request.coordinateFile), request.from,
                                        request.to, [&](const ConvertedPoint& point) {
                                            // Without --json the callback collects nothing, so
                                            // `points` stays an empty array that is never printed.
                                            if (!request.json)
                                                return;
                                            nlohmann::ordered_json p;
                                            // Point numbers come in Windows-1253 and are turned
                                            // into UTF-8, because JSON text must be UTF-8.
                                            p["Pn"] = windows1253ToUtf8(point.Pn);
                                            p["x"] = point.x;
                                            p["y"] = point.y;
                                            // A point without a height gets null in place of a
                                            // number.
                                            p["h"] = point.h ? nlohmann::ordered_json(*point.h) : nullptr;
                                            points.push_back(std::move(p));
                                        });
    if (request.json) {
        nlohmann::ordered_json j;
        j["from"] = keyOf(request.from);
        j["to"] = keyOf(request.to);
        j["accuracy_m"] = accuracyMetres(request.from, request.to);
        j["accuracy"] = accuracyNote(request.from, request.to);
        j["points"] = std::move(points);
        printJson(out, j);
        return;
    }
    // Exactly 1 takes the singular word; 0, 2 and any other count take the plural. The route and
    // the accuracy note describe the from-to pair, not any single point.
    out << "Γράφτηκε: " << request.resultFile << "\n"
        << written << (written == 1 ? " σημείο" : " σημεία") << " από το " << nameOf(request.from) << " στο "
        << nameOf(request.to) << ": " << routeOf(request.from, request.to) << ".\n"
        << accuracyNote(request.from, request.to) << "\n";
}

void runMap(const MapRequest& request, std::ostream& out)
{
    MapSummary summary;
    // The kind of input is decided from its name alone. A drawing is read and passed on with its
    // own file name, anything else is handed to writePointsMap as a coordinate or result file.
    if (isDrawingName(request.input)) {
        const MapDrawing drawing = readMapDrawing(request.input);
        summary = writeDrawingMap(request.mapFile, utf8Path(pathFromUtf8(request.input).filename()), drawing, request.system);
    } else {
        summary = writePointsMap(request.mapFile, request.input, request.system);
    }
    out << "Γράφτηκε: " << request.mapFile << "\n";
    // The same name test is repeated, so the counts printed match the branch taken above: a
    // drawing reports lines, curves, marks and labels, a points file only points.
    if (isDrawingName(request.input))
        out << "Γραμμές " << summary.lines << ", κύκλοι και τόξα " << summary.curves << ", σημεία και μπλοκ "
            << summary.marks << ", κείμενα " << summary.labels;
    else
        out << "Σημεία " << summary.points;
    // A map is always written in WGS84, so the route and the accuracy note are taken from the
    // input's system to WGS84.
    out << ", από το " << nameOf(request.system) << " στο WGS84 (" << routeOf(request.system, GeoSystem::Wgs84)
        << ").\n"
        << accuracyNote(request.system, GeoSystem::Wgs84) << "\n";
}

}  // namespace tavrelo::cli
