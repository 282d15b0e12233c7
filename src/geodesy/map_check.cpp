/*
 * Writes a coordinate file or a drawing as a map in WGS84 degrees. A MapWriter, chosen by the map
 * name's extension, takes begin, then any folder, point and line calls, then end, and writes
 * through an OutputFile that is committed only after end, so a Failure thrown on the way skips the
 * commit. Points come through readGeoPoints and a GeoConversion to WGS84; a drawing's vertices,
 * chords of its curves, point marks and labels each go through one placing step that checks
 * Greece's area before converting.
 */
#include "geodesy/map_check.h"

#include "data/file_io.h"
#include "geodesy/geo_conversion.h"
#include "geodesy/geo_points.h"
#include "text/codepage.h"
#include "text/failure.h"
#include "text/number_form.h"
#include "transform/plane_mapping.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <utility>

namespace tavrelo {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Circles and arcs are drawn as chords of at most 5°: a tenth of a per cent of the radius away
// from the curve, less than the map's own accuracy for any radius a survey draws.
constexpr double kChordTurn = kPi / 36;
// 72 chords of 5° make a full turn, so a circle gets its full 5° chords while a sweep whose
// ceiling comes out above 72 is held to 72.
constexpr int kMaxChords = 72;
// Degrees to 9 decimals: a tenth of a millimetre on the ground.
constexpr int kDegreeDecimals = 9;

// Longitude first, the order both formats write a position in.
struct LonLat {
    double lon, lat;
};

// A property of a feature: a text, or a number already in its written form ("null" for none).
struct Property {
    const char* key;
    std::string value;
    bool number = false;
};

// An extension is lowered byte by byte, so ".KML" matches ".kml"; a name without one gives an
// empty string, which matches no format.
std::string lowerExtension(const std::string& path)
{
    std::string extension = utf8Path(pathFromUtf8(path).extension());
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// ---- writing the two formats ----------------------------------------------------------

// A map written as it is made: features grouped in folders (KML's; GeoJSON keeps one list).
class MapWriter {
public:
    // Only a reference is kept: callers declare the OutputFile before the writer, so it outlives
    // it.
    explicit MapWriter(OutputFile& out) : out_(out) {}
    virtual ~MapWriter() = default;
    virtual void begin(const std::string& name, const std::string& description, GeoSystem system) = 0;
    virtual void folder(const std::string& name) = 0;
    virtual void point(const std::string& name, const std::string& description, const std::vector<Property>& properties,
                       LonLat at) = 0;
    virtual void line(const std::vector<Property>& properties, const std::vector<LonLat>& along) = 0;
    virtual void end() = 0;

protected:
    void write(const std::string& text) { out_.write(text); }
    static std::string degrees(double value) { return fixedDecimalForm(value, kDegreeDecimals); }

private:
    OutputFile& out_;
};

// Escapes the four characters element text needs here; bytes at or above 0x20 pass unchanged, so
// multibyte UTF-8 stays whole, while control bytes other than line feed and tab, carriage return
// included, are dropped.
std::string xmlText(const std::string& utf8)
{
    std::string text;
    for (const char c : utf8) {
        switch (c) {
        case '&': text += "&amp;"; break;
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        case '"': text += "&quot;"; break;
        default:
            // Control characters are not allowed in XML; line ends and tabs are.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t')
                text += c;
            break;
        }
    }
    return text;
}

class KmlWriter : public MapWriter {
public:
    using MapWriter::MapWriter;
    void begin(const std::string& name, const std::string& description, GeoSystem) override
    {
        // The two styles' ids are what the "#line" and "#point" styleUrls of later placemarks
        // refer to; KML colours are alpha, blue, green, red, so the points are opaque yellow.
        write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>" +
              xmlText(name) + "</name>\n<description>" + xmlText(description) +
              "</description>\n"
              // Lines in red and two pixels wide, to stand out on an orthophoto.
              "<Style id=\"line\"><LineStyle><color>ff0000ff</color><width>2</width></LineStyle></Style>\n"
              "<Style id=\"point\"><IconStyle><color>ff00ffff</color><scale>0.6</scale></IconStyle>"
              "<LabelStyle><scale>0.8</scale></LabelStyle></Style>\n");
    }
    // KML folders are not nested here: opening one closes the one before, and inFolder_ lets end
    // close the last.
    void folder(const std::string& name) override
    {
        closeFolder();
        write("<Folder><name>" + xmlText(name) + "</name>\n");
        inFolder_ = true;
    }
    void point(const std::string& name, const std::string& description, const std::vector<Property>& properties,
               LonLat at) override
    {
        std::string text = "<Placemark><name>" + xmlText(name) + "</name>";
        if (!description.empty())
            text += "<description>" + xmlText(description) + "</description>";
        // KML coordinates are longitude, latitude, with no altitude given.
        text += "<styleUrl>#point</styleUrl>" + extendedData(properties) + "<Point><coordinates>" + degrees(at.lon) + "," +
                degrees(at.lat) + "</coordinates></Point></Placemark>\n";
        write(text);
    }
    void line(const std::vector<Property>& properties, const std::vector<LonLat>& along) override
    {
        // Tessellation lets a line follow the ground rather than cut through it.
        std::string text = "<Placemark><styleUrl>#line</styleUrl>" + extendedData(properties) +
                           "<LineString><tessellate>1</tessellate><coordinates>";
        for (std::size_t i = 0; i < along.size(); ++i) {
            if (i)
                text += ' ';
            text += degrees(along[i].lon);
            text += ',';
            text += degrees(along[i].lat);
        }
        text += "</coordinates></LineString></Placemark>\n";
        write(text);
    }
    void end() override
    {
        closeFolder();
        write("</Document>\n</kml>\n");
    }

private:
    // No properties write no ExtendedData element at all.
    static std::string extendedData(const std::vector<Property>& properties)
    {
        if (properties.empty())
            return {};
        std::string text = "<ExtendedData>";
        for (const Property& p : properties)
            text += std::string("<Data name=\"") + p.key + "\"><value>" + xmlText(p.number && p.value == "null" ? "" : p.value) +
                    "</value></Data>";
        return text + "</ExtendedData>";
    }
    void closeFolder()
    {
        if (inFolder_)
            write("</Folder>\n");
        inFolder_ = false;
    }
    bool inFolder_ = false;
};

std::string jsonText(const std::string& utf8)
{
    std::string text = "\"";
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (u < 0x20) {
            static const char hex[] = "0123456789abcdef";
            text += "\\u00";
            text += hex[u >> 4];
            text += hex[u & 0xF];
        } else {
            text += c;
        }
    }
    return text + "\"";
}

class GeoJsonWriter : public MapWriter {
public:
    using MapWriter::MapWriter;
    // A map is always in WGS84, so the accuracy written is that of the way from the source system
    // to WGS84.
    void begin(const std::string& name, const std::string& description, GeoSystem system) override
    {
        // The source and its accuracy ride along as a member of the program's own, which
        // RFC 7946 lets readers pass over.
        write("{\"type\": \"FeatureCollection\",\n\"name\": " + jsonText(name) + ",\n\"tavrelo\": {\"system\": " +
              jsonText(keyOf(system)) + ", \"accuracy_m\": " + generalNumberForm(accuracyMetres(system, GeoSystem::Wgs84)) +
              ", \"accuracy\": " + jsonText(description) + "},\n\"features\": [");
    }
    // GeoJSON keeps one flat list: folders are passed over, and a point's name and description
    // with them, its Pn, h and D reaching the map through its properties.
    void folder(const std::string&) override {}
    void point(const std::string&, const std::string&, const std::vector<Property>& properties, LonLat at) override
    {
        feature(properties, "{\"type\": \"Point\", \"coordinates\": " + position(at) + "}");
    }
    void line(const std::vector<Property>& properties, const std::vector<LonLat>& along) override
    {
        std::string coordinates;
        for (std::size_t i = 0; i < along.size(); ++i)
            coordinates += (i ? ", " : "") + position(along[i]);
        feature(properties, "{\"type\": \"LineString\", \"coordinates\": [" + coordinates + "]}");
    }
    void end() override { write("\n]}\n"); }

private:
    static std::string position(LonLat at)
    {
        std::string text(1, '[');
        text.append(degrees(at.lon)).append(", ").append(degrees(at.lat)).push_back(']');
        return text;
    }
    void feature(const std::vector<Property>& properties, const std::string& geometry)
    {
        // A comma goes before each feature but the first, so end's "\n]}" closes the list whole
        // even with no feature.
        std::string text = first_ ? "\n" : ",\n";
        first_ = false;
        text += "{\"type\": \"Feature\", \"properties\": {";
        for (std::size_t i = 0; i < properties.size(); ++i)
            text += (i ? ", " : "") + jsonText(properties[i].key) + ": " +
                    (properties[i].number ? properties[i].value : jsonText(properties[i].value));
        text += "}, \"geometry\": " + geometry + "}";
        write(text);
    }
    bool first_ = true;
};

// The format is settled before begin is called, so a name with the wrong extension fails with
// nothing written.
std::unique_ptr<MapWriter> writerFor(const std::string& mapPath, OutputFile& out)
{
    const std::optional<MapFormat> format = mapFormatOf(mapPath);
    if (!format)
        throw Failure("Ο χάρτης " + inQuotes(mapPath) + " θέλει όνομα που τελειώνει σε .kml ή .geojson. Δεν γράφτηκε χάρτης.");
    if (*format == MapFormat::Kml)
        return std::make_unique<KmlWriter>(out);
    return std::make_unique<GeoJsonWriter>(out);
}

std::string mapDescription(GeoSystem system)
{
    return std::string("Από το ") + nameOf(system) + " στο WGS84 (" + routeOf(system, GeoSystem::Wgs84) + "). " +
           accuracyNote(system, GeoSystem::Wgs84);
}

std::string fileName(const std::string& path)
{
    return utf8Path(pathFromUtf8(path).filename());
}

}  // namespace

std::optional<MapFormat> mapFormatOf(const std::string& path)
{
    const std::string extension = lowerExtension(path);
    if (extension == ".kml")
        return MapFormat::Kml;
    if (extension == ".geojson")
        return MapFormat::GeoJson;
    return std::nullopt;
}

// Example: "plot.txt" gives "plot.kml"; a name with no extension has ".kml" appended.
std::string kmlBeside(const std::string& path)
{
    std::filesystem::path map = pathFromUtf8(path);
    map.replace_extension(".kml");
    return utf8Path(map);
}

bool isDrawingName(const std::string& path)
{
    return lowerExtension(path) == ".dxf";
}

MapSummary writePointsMap(const std::string& mapPath, const std::string& coordinatePath, GeoSystem system)
{
    OutputFile out(mapPath);
    // The same-file check comes before the writer is made or anything is written.
    if (sameFile(mapPath, coordinatePath))
        throw Failure("Ο χάρτης " + inQuotes(mapPath) + " είναι το ίδιο το αρχείο συντεταγμένων. Δώστε άλλο όνομα.");
    const std::unique_ptr<MapWriter> writer = writerFor(mapPath, out);
    writer->begin(fileName(coordinatePath), mapDescription(system), system);
    writer->folder("Σημεία");
    // readGeoPoints is given the same conversion and uses it for the check on each point's place,
    // before `each` converts it here.
    const GeoConversion toWgs84(system, GeoSystem::Wgs84);
    MapSummary summary;
    readGeoPoints(coordinatePath, toWgs84, [&](const GeoPoint& point) {
        LonLat at{};
        // convert writes latitude before longitude, the reverse of LonLat's order.
        if (!toWgs84.convert(point.a, point.b, at.lat, at.lon))
            throw Failure("Η εγγραφή " + std::to_string(point.record) + " του αρχείου " + inQuotes(coordinatePath) +
                          ": το σημείο δεν μεταφέρεται στο WGS84. Δεν γράφτηκε χάρτης.");
        // Both formats are written as UTF-8 while the file holds Windows-1253 bytes, so Pn and D
        // are converted once and used in name, description and properties.
        const std::string Pn = windows1253ToUtf8(point.Pn), D = windows1253ToUtf8(point.D);
        const std::string h = point.h ? generalNumberForm(*point.h) : std::string();
        // A point with no height shows a dash in its description, while its "h" property is
        // "null": JSON null or an empty KML value.
        std::string description = "h: " + (point.h ? h + " m" : std::string("—"));
        if (!D.empty())
            description += "\nD: " + D;
        writer->point(Pn, description, {{"Pn", Pn}, {"h", point.h ? h : "null", true}, {"D", D}}, at);
        ++summary.points;
    });
    writer->end();
    // Reached only when every point was read, converted and written.
    out.commit();
    return summary;
}

MapDrawing readMapDrawing(const std::string& drawingPath)
{
    MapDrawing drawing;
    drawing.outline = readDrawingOutline(drawingPath);
    drawing.labels = readDrawingLabels(drawingPath);
    return drawing;
}

// Each label is carried in place, its own x and y passed as both input and output.
void carryMapDrawing(MapDrawing& drawing, const PlaneMapping& mapping)
{
    carryOutline(drawing.outline, mapping);
    for (DrawingLabel& label : drawing.labels)
        mapping.carry(label.x, label.y, label.x, label.y);
}

MapSummary writeDrawingMap(const std::string& mapPath, const std::string& name, const MapDrawing& drawing,
                           GeoSystem system)
{
    OutputFile out(mapPath);
    const std::unique_ptr<MapWriter> writer = writerFor(mapPath, out);
    const DrawingOutline& o = drawing.outline;
    // Checked before begin, so a drawing with neither extents nor labels writes nothing.
    if (!o.hasExtents && drawing.labels.empty())
        throw Failure("Το σχέδιο " + inQuotes(name) + " δεν έχει τίποτα να δειχτεί σε χάρτη. Δεν γράφτηκε χάρτης.");

    const GeoConversion toWgs84(system, GeoSystem::Wgs84);
    auto place = [&](double x, double y) {
        LonLat at{};
        // The area test comes first, so a point outside Greece is reported with the drawing's
        // extents and any hint of why, rather than converted.
        if (!toWgs84.inGreece(x, y) || !toWgs84.convert(x, y, at.lat, at.lon)) {
            std::string message = "Το σχέδιο " + inQuotes(name) + " δεν βρίσκεται στην περιοχή της Ελλάδας στο " +
                                  nameOf(system) + ": ένα σημείο του είναι X " + generalNumberForm(x) + ", Y " +
                                  generalNumberForm(y);
            if (o.hasExtents)
                message += ", και το σχέδιο απλώνεται από X " + fixedDecimalForm(o.minX, 3) + ", Y " +
                           fixedDecimalForm(o.minY, 3) + " έως X " + fixedDecimalForm(o.maxX, 3) + ", Y " +
                           fixedDecimalForm(o.maxY, 3);
            message += ".";
            const std::string hint = outsideGreeceHint(system, x, y);
            if (!hint.empty())
                message += " " + hint;
            throw Failure(message + " Δεν γράφτηκε χάρτης.");
        }
        return at;
    };

    writer->begin(name, mapDescription(system), system);
    MapSummary summary;
    std::vector<LonLat> along;
    if (!o.pathEnds.empty()) {
        writer->folder("Γραμμές");
        std::uint32_t start = 0;
        // Paths are consecutive runs of `vertices`, each entry of pathEnds one past a run's last
        // vertex: ends {3, 5} draw vertices 0–2, then 3–4.
        for (const std::uint32_t end : o.pathEnds) {
            along.clear();
            for (std::uint32_t i = start; i < end; ++i)
                along.push_back(place(o.vertices[i].x, o.vertices[i].y));
            start = end;
            writer->line({{"kind", "line"}}, along);
            ++summary.lines;
        }
    }
    if (!o.arcs.empty()) {
        writer->folder("Κύκλοι και τόξα");
        for (const OutlineArc& arc : o.arcs) {
            // A sweep within 1e-12 of a full turn is taken as a circle.
            const bool circle = arc.sweep >= 2 * kPi - 1e-12;
            // Example: a 90° arc gives ceil(18) = 18 chords and 19 points; a tiny arc still gets 2
            // chords.
            const int n = std::clamp(static_cast<int>(std::ceil(arc.sweep / kChordTurn)), 2, kMaxChords);
            along.clear();
            for (int i = 0; i <= n; ++i) {
                // A circle ends where it starts, exactly.
                const double u = arc.start + (circle && i == n ? 0.0 : arc.sweep * i / n);
                along.push_back(place(arc.x + arc.radius * std::cos(u), arc.y + arc.radius * std::sin(u)));
            }
            writer->line({{"kind", circle ? "circle" : "arc"}, {"radius", generalNumberForm(arc.radius), true}}, along);
            ++summary.curves;
        }
    }
    // The outline's text marks stand where the labels stand, without their words, and its insert
    // marks without their blocks' names: the labels are shown in their place.
    bool pointsFolder = false;
    // Only point marks are drawn; text and insert marks are left out, since the labels below stand
    // in their place.
    for (const OutlineMark& mark : o.marks) {
        if (mark.kind != MarkKind::Point)
            continue;
        // A folder is opened at the first point mark only, so a drawing without point marks gets
        // no empty folder.
        if (!pointsFolder)
            writer->folder("Σημεία");
        pointsFolder = true;
        writer->point("", "", {{"kind", "point"}}, place(mark.x, mark.y));
        ++summary.marks;
    }
    // Inserts come first, then texts, each in a folder opened at its first label; inserts count as
    // marks, texts as labels.
    for (const DrawingLabel::Kind kind : {DrawingLabel::Kind::Insert, DrawingLabel::Kind::Text}) {
        const bool insert = kind == DrawingLabel::Kind::Insert;
        bool folder = false;
        for (const DrawingLabel& label : drawing.labels) {
            if (label.kind != kind)
                continue;
            if (!folder)
                writer->folder(insert ? "Μπλοκ" : "Κείμενα");
            folder = true;
            if (insert) {
                writer->point(label.words, "Μπλοκ " + label.words, {{"kind", "insert"}, {"block", label.words}},
                              place(label.x, label.y));
                ++summary.marks;
            } else {
                writer->point(label.words, "", {{"kind", "text"}, {"text", label.words}}, place(label.x, label.y));
                ++summary.labels;
            }
        }
    }
    writer->end();
    // As with the points map, the commit is reached only when every coordinate was placed and
    // written.
    out.commit();
    return summary;
}

}  // namespace tavrelo
