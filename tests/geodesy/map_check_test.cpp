// The map check's KML and GeoJSON read back by Qt's own XML and JSON readers: longitude before
// latitude, where the formulas put each point, every kind of the drawing with its words.

#include "geodesy/map_check.h"
#include "independent_geodesy.h"
#include "test_support.h"
#include "text/codepage.h"
#include "text/failure.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>

namespace tavrelo {
namespace {

using test::Coordinates;
using test::readBytes;
using test::snapshot;
using test::TempFolder;
using test::writeBytes;

// π, used for the arc's 45° midpoint below.
constexpr double kPi = 3.14159265358979323846;

// A feature as a map reader sees it: its kind, its name or words, its positions (lon, lat).
struct Feature {
    // kind and name stay empty when the file gives none. lonLat reuses Coordinates with a as
    // longitude and b as latitude, the order both formats write.
    QString kind, name;
    std::vector<Coordinates> lonLat;
};

// Splits KML coordinate text on spaces into lon,lat tuples. A tuple with an altitude or a lone
// number fails the expectation, and a missing part reads as 0.
std::vector<Coordinates> positionsOf(const QString& kml)
{
    std::vector<Coordinates> positions;
    for (const QString& tuple : kml.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = tuple.split(QLatin1Char(','));
        EXPECT_EQ(parts.size(), 2) << tuple.toStdString();
        positions.push_back({parts.value(0).toDouble(), parts.value(1).toDouble()});
    }
    return positions;
}

std::vector<Feature> readKml(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(utf8Path(file)));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&in);
    std::vector<Feature> features;
    const QString kml = QStringLiteral("http://www.opengis.net/kml/2.2");
    bool inPlacemark = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Checked before the start-element filter below, so the flag clears on the Placemark's end
        // tag.
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("Placemark"))
            inPlacemark = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        EXPECT_EQ(xml.namespaceUri(), kml) << xml.name().toString().toStdString();
        if (xml.name() == QLatin1String("Placemark")) {
            features.push_back({});
            inPlacemark = true;
        } else if (!inPlacemark) {
            continue;
        } else if (xml.name() == QLatin1String("name")) {
            features.back().name = xml.readElementText();
        } else if (xml.name() == QLatin1String("Data") && xml.attributes().value(QLatin1String("name")) == QLatin1String("kind")) {
            // Steps into the Data element's child, whose text is the kind.
            xml.readNextStartElement();
            features.back().kind = xml.readElementText();
        } else if (xml.name() == QLatin1String("coordinates")) {
            features.back().lonLat = positionsOf(xml.readElementText());
        }
    }
    // Faults are reported through expectations, so a broken file still returns whatever was read.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return features;
}

// When collection is given, the top-level object is copied there so callers can check its other
// members.
std::vector<Feature> readGeoJson(const std::filesystem::path& file, QJsonObject* collection = nullptr)
{
    QFile in(QString::fromStdString(utf8Path(file)));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(in.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(json.object().value(QLatin1String("type")).toString(), QStringLiteral("FeatureCollection"));
    if (collection)
        *collection = json.object();
    std::vector<Feature> features;
    for (const QJsonValue& f : json.object().value(QLatin1String("features")).toArray()) {
        const QJsonObject properties = f[QLatin1String("properties")].toObject();
        const QJsonObject geometry = f[QLatin1String("geometry")].toObject();
        // The name joins the Pn, text and block properties. Absent ones give empty strings, so
        // whichever one a feature carries becomes its name.
        Feature feature{properties.value(QLatin1String("kind")).toString(),
                        properties.value(QLatin1String("Pn")).toString() + properties.value(QLatin1String("text")).toString() +
                            properties.value(QLatin1String("block")).toString(),
                        {}};
        auto position = [](const QJsonValue& p) { return Coordinates{p[0].toDouble(), p[1].toDouble()}; };
        // A Point holds one [lon, lat] position; any other geometry is read as a flat array of
        // such positions.
        if (geometry.value(QLatin1String("type")) == QLatin1String("Point"))
            feature.lonLat.push_back(position(geometry.value(QLatin1String("coordinates"))));
        else
            for (const QJsonValue& p : geometry.value(QLatin1String("coordinates")).toArray())
                feature.lonLat.push_back(position(p));
        features.push_back(feature);
    }
    return features;
}

// Where a point of `system` lands in WGS84 by the formulas, as (lon, lat).
Coordinates expectedLonLat(GeoSystem system, double x, double y)
{
    // The formulas give (φ, λ), swapped here to (lon, lat) to match the files.
    const Coordinates phiLambda = test::independentlyCarried(system, GeoSystem::Wgs84, {x, y});
    return {phiLambda.b, phiLambda.a};
}

double apartMetres(Coordinates lonLat, Coordinates expected)
{
    // Swaps both back to (φ, λ) so the tolerances below are in metres on the ground.
    return test::groundDistance(GeoSystem::Wgs84, {lonLat.b, lonLat.a}, {expected.b, expected.a});
}

TEST(MapCheck, APointsFilesMapInBothFormatsHoldsLongitudeThenLatitudeWhereTheFormulasPutIt)
{
    TempFolder folder;
    // Windows-1253 text with CRLF line endings. The first name holds characters that XML and JSON
    // must escape, the second row leaves height and text empty, and the third has a negative
    // height.
    writeBytes(folder / "points.txt", utf8ToWindows1253("Σ1,475000,4201000,110.644,Στάση <1> & \"Σ\"\r\n"
                                                        "Κ2,1003000,4008000,,\r\n17,316724.597,4263095.343,-2,Κορυφή\r\n"));
    const char* const names[] = {"Σ1", "Κ2", "17"};
    const double xy[][2] = {{475000, 4201000}, {1003000, 4008000}, {316724.597, 4263095.343}};
    for (const char* map : {"map.kml", "map.geojson"}) {
        EXPECT_EQ(writePointsMap((folder / map).string(), (folder / "points.txt").string(), GeoSystem::Egsa87).points, 3);
        // The reader is chosen by the map's file name.
        const std::vector<Feature> features = std::string(map) == "map.kml" ? readKml(folder / map) : readGeoJson(folder / map);
        ASSERT_EQ(features.size(), 3u) << map;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(features[i].name.toStdString(), names[i]) << map;
            ASSERT_EQ(features[i].lonLat.size(), 1u) << map;
            // Each point must lie within 1 mm of where the formulas put it.
            EXPECT_LT(apartMetres(features[i].lonLat[0], expectedLonLat(GeoSystem::Egsa87, xy[i][0], xy[i][1])), 0.001)
                << map << " " << names[i];
        }
    }
    // Re-reads the GeoJSON to check its top-level tavrelo member: a stated accuracy of 1 m and its
    // warning text.
    QJsonObject collection;
    readGeoJson(folder / "map.geojson", &collection);
    EXPECT_EQ(collection.value(QLatin1String("tavrelo"))[QLatin1String("accuracy_m")].toDouble(), 1.0);
    EXPECT_TRUE(collection.value(QLatin1String("tavrelo"))[QLatin1String("accuracy")].toString().contains(
        QStringLiteral("όχι για όρια")));
}

// A small plan in ΕΓΣΑ87 near Athens: every kind the map shows, and what it leaves out.
const std::string kDrawing =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1253\n0\nENDSEC\n"
    "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nSTATION\n10\n0\n20\n0\n0\nTEXT\n10\n1\n20\n1\n1\nIN BLOCK\n0\nENDBLK\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\nA\n10\n475000\n20\n4201000\n11\n475030\n21\n4201040\n"
    "0\nLWPOLYLINE\n8\nA\n90\n3\n70\n1\n10\n475000\n20\n4201000\n42\n1\n10\n475020\n20\n4201000\n10\n475020\n20\n4201020\n"
    "0\nCIRCLE\n8\nA\n10\n475010\n20\n4201010\n40\n2.5\n"
    "0\nARC\n8\nA\n10\n475010\n20\n4201010\n40\n5\n50\n0\n51\n90\n"
    "0\nPOINT\n8\nA\n10\n475005\n20\n4201005\n"
    "0\nINSERT\n8\nA\n2\nSTATION\n10\n475001\n20\n4201002\n"
    "0\nATTRIB\n8\nA\n10\n475001.5\n20\n4201002.5\n1\n\xd3" "1\n2\nNAME\n"
    "0\nTEXT\n8\nA\n10\n475003\n20\n4201004\n1\n%%d \xcf\xc9\xCA\xCF\xD0\xC5\xC4\xCF\n"
    "0\nMTEXT\n8\nA\n10\n475006\n20\n4201007\n3\n{\\fArial|b1;\xd3\xf4\xDC\xF3\xE7}\\P\n1\n\\U+0391 \\S1^2;\n"
    "0\nTEXT\n8\nA\n67\n1\n10\n0\n20\n0\n1\nPAPER\n"
    "0\nENDSEC\n0\nEOF\n";

TEST(MapCheck, ADrawingsMapHoldsEveryKindWithItsWordsWhereTheFormulasPutIt)
{
    TempFolder folder;
    writeBytes(folder / "plan.dxf", kDrawing);
    const MapDrawing drawing = readMapDrawing((folder / "plan.dxf").string());
    for (const char* map : {"plan.kml", "plan.geojson"}) {
        const MapSummary summary = writeDrawingMap((folder / map).string(), "plan.dxf", drawing, GeoSystem::Egsa87);
        // LINE and LWPOLYLINE count as lines; CIRCLE and ARC count as curves.
        EXPECT_EQ(summary.lines, 2) << map;
        EXPECT_EQ(summary.curves, 2) << map;
        EXPECT_EQ(summary.marks, 2) << map;   // the point and the block
        // The paper-space TEXT, marked by group 67 = 1, is not counted.
        EXPECT_EQ(summary.labels, 3) << map;  // the attribute, the text, the paragraph; not paper space's
        const std::vector<Feature> features =
            std::string(map) == "plan.kml" ? readKml(folder / map) : readGeoJson(folder / map);
        // Groups features by kind and keeps file order within each kind. The checks below rely on
        // the LINE coming before the LWPOLYLINE.
        std::map<QString, std::vector<Feature>> byKind;
        for (const Feature& f : features)
            byKind[f.kind].push_back(f);
        ASSERT_EQ(byKind[QStringLiteral("line")].size(), 2u) << map;
        const Feature& line = byKind[QStringLiteral("line")][0];
        ASSERT_EQ(line.lonLat.size(), 2u) << map;
        // The LINE's second end, (475030, 4201040), within 1 mm.
        EXPECT_LT(apartMetres(line.lonLat[1], expectedLonLat(GeoSystem::Egsa87, 475030, 4201040)), 0.001) << map;
        // The polyline's bulge is a half circle drawn in chords, closed back to its start.
        const Feature& polyline = byKind[QStringLiteral("line")][1];
        // Three vertices plus the closing point give only four positions, so more than six shows
        // that the bulge was split into chords.
        EXPECT_GT(polyline.lonLat.size(), 6u) << map;
        // Only the longitudes of the first and last positions are compared.
        EXPECT_EQ(polyline.lonLat.front().a, polyline.lonLat.back().a) << map;
        // The circle ends where it starts; the quarter arc runs from east of its centre to north.
        ASSERT_EQ(byKind[QStringLiteral("circle")].size(), 1u) << map;
        const Feature& circle = byKind[QStringLiteral("circle")][0];
        EXPECT_EQ(circle.lonLat.front().a, circle.lonLat.back().a) << map;
        EXPECT_EQ(circle.lonLat.front().b, circle.lonLat.back().b) << map;
        ASSERT_EQ(byKind[QStringLiteral("arc")].size(), 1u) << map;
        const Feature& arc = byKind[QStringLiteral("arc")][0];
        // Centre (475010, 4201010), radius 5, from 0° to 90°: the arc starts at (475015, 4201010)
        // and ends at (475010, 4201015).
        EXPECT_LT(apartMetres(arc.lonLat.front(), expectedLonLat(GeoSystem::Egsa87, 475015, 4201010)), 0.001) << map;
        EXPECT_LT(apartMetres(arc.lonLat.back(), expectedLonLat(GeoSystem::Egsa87, 475010, 4201015)), 0.001) << map;
        // 5·sin 45° ≈ 3.536, so the 45° point is (475013.536, 4201013.536). Index size/2 lands on
        // it only when the positions are evenly spaced and odd in number.
        const double along = 5 * std::sin(kPi / 4);
        const Coordinates middle = arc.lonLat[arc.lonLat.size() / 2];
        EXPECT_LT(apartMetres(middle, expectedLonLat(GeoSystem::Egsa87, 475010 + along, 4201010 + along)), 0.001) << map;

        ASSERT_EQ(byKind[QStringLiteral("insert")].size(), 1u) << map;
        // The insert is named by its block.
        EXPECT_EQ(byKind[QStringLiteral("insert")][0].name, QStringLiteral("STATION")) << map;
        EXPECT_LT(apartMetres(byKind[QStringLiteral("insert")][0].lonLat[0], expectedLonLat(GeoSystem::Egsa87, 475001, 4201002)),
                  0.001);
        // The labels in drawing order (the attribute, the text and the paragraph), with codes and
        // formatting turned into plain words.
        QStringList words;
        for (const Feature& f : byKind[QStringLiteral("text")])
            words << f.name;
        EXPECT_EQ(words, QStringList({QStringLiteral("Σ1"), QStringLiteral("° ΟΙΚΟΠΕΔΟ"), QStringLiteral("Στάση Α 1/2")}))
            << map;
        ASSERT_EQ(byKind[QStringLiteral("point")].size(), 1u) << map;
    }
}

// The X and Y values are exchanged, which puts the survey outside Greece. Both a points file and a
// drawing must fail with a message saying so.
TEST(MapCheck, ASurveyOutsideGreeceIsToldAndNoMapIsWritten)
{
    TempFolder folder;
    writeBytes(folder / "swapped.txt", "1,4201000,475000,0,A\r\n");
    writeBytes(folder / "swapped.dxf", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n4201000\n20\n475000\n0\nENDSEC\n0\nEOF\n");
    writeBytes(folder / "old.kml", "kept");
    // The snapshot is taken after setup, so any file written or changed by a failed call shows up
    // in the final comparison.
    const auto before = snapshot(folder.path());
    for (const char* input : {"swapped.txt", "swapped.dxf"}) {
        try {
            if (isDrawingName(input))
                writeDrawingMap((folder / "old.kml").string(), input, readMapDrawing((folder / input).string()),
                                GeoSystem::Egsa87);
            else
                writePointsMap((folder / "old.kml").string(), (folder / input).string(), GeoSystem::Egsa87);
            ADD_FAILURE() << input << ": mapped";
        } catch (const Failure& failure) {
            EXPECT_NE(std::string(failure.what()).find("X και Y είναι ανάποδα"), std::string::npos) << failure.what();
            EXPECT_EQ(test::messageFault(failure.what()), "") << input;
        }
    }
    // With a .txt target as well, the call must throw, and the folder comparison shows that
    // nothing was written.
    EXPECT_THROW(writePointsMap((folder / "map.txt").string(), (folder / "swapped.txt").string(), GeoSystem::Egsa87),
                 Failure);
    EXPECT_TRUE(snapshot(folder.path()) == before);
}

TEST(MapCheck, WordsOfADrawingArePlain)
{
    // Each case gives the raw text, whether it is read with multiline (MTEXT) codes, and the plain
    // words expected. The last case shows that an incomplete \U+ escape is kept as written.
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"%%c12 %%p0.05 100%%%", false, "⌀12 ±0.05 100%"},
        {"%%uΟΙΚΟΠΕΔΟ%%u", false, "ΟΙΚΟΠΕΔΟ"},
        {"\\U+03A31", false, "Σ1"},
        {"{\\H2.5x;\\C1;Γραμμή}\\Pδεύτερη\\~λέξη", true, "Γραμμή δεύτερη λέξη"},
        {"a\\\\b \\{c\\}", true, "a\\b {c}"},
        {"\\A1;\\S3#4;", true, "3/4"},
        {"\\U+12", true, "\\U+12"},
    };
    for (const auto& [raw, multiline, plain] : cases)
        EXPECT_EQ(plainWords(raw, multiline), plain) << raw;
}

}  // namespace
}  // namespace tavrelo
