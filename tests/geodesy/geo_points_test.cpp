// GNSS points carried into another system: the result file, read back as the program reads a
// coordinate file, and the failures that leave every file as it was.

#include "data/list_input.h"
#include "data/point_table.h"
#include "geodesy/geo_points.h"
#include "independent_geodesy.h"
#include "test_support.h"
#include "text/codepage.h"
#include "text/failure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavrelo {
namespace {

using test::readBytes;
using test::snapshot;
using test::TempFolder;
using test::writeBytes;

// Checks that writeGeoResult carries a Windows-1253 GNSS point file into another system, and that
// the result reads back as a coordinate file once pointsStartOf has skipped its header. The test
// then carries the result back with convertGeoPoints, checks roundedForm's digits, and checks
// failing inputs against a folder snapshot that must not change. kGnss holds three records: a
// plain one with a height; a quoted name and a quoted description with a comma and no height; and
// a negative height with an empty description.
const std::string kGnss = utf8ToWindows1253(
    "Σ1,37.958857594,23.717116404,150.25,Στάση Σ1\r\n"
    "\"Κ 2\",38.50000000,21.90000000,,\"κορυφή, ΒΑ\"\r\n"
    "17,35.2010,26.3040,-3,\r\n");

TEST(GeoPoints, TheResultIsTheSaveStepsLayoutWithBothSystemsAndTheAccuracyAndReadsBackRounded)
{
    TempFolder folder;
    writeBytes(folder / "gnss.txt", kGnss);
    const std::string result = (folder / "gnss_egsa87.txt").string();
    std::vector<ConvertedPoint> carried;
    // The callback gets each converted point in file order, and the return value is the count
    // written, three here.
    EXPECT_EQ(writeGeoResult(result, (folder / "gnss.txt").string(), GeoSystem::Wgs84, GeoSystem::Egsa87,
                             [&](const ConvertedPoint& p) { carried.push_back(p); }),
              3);
    const std::string text = windows1253ToUtf8(readBytes(result));
    // The header is the text before the first run of underscores; the phrases below must all
    // appear in it.
    const std::string header = text.substr(0, text.find("_____"));
    for (const char* said : {"από WGS84 (γεωγραφικές φ, λ σε μοίρες) σε ΕΓΣΑ87 / TM87 (X, Y σε μέτρα)", "EPSG:1272",
                             "Ακρίβεια περίπου 1 m", "όχι για όρια", "χωρίς γεωειδές", "gnss.txt"})
        EXPECT_NE(header.find(said), std::string::npos) << said;

    // Read back as a coordinate file once the header is passed: every point rounded to the
    // millimetre, its height, Pn and D as they were.
    ListReader reader(result);
    // Seeking to pointsStartOf skips the header, so readPointRecord sees only the point records,
    // numbered from 1.
    reader.seek(pointsStartOf(result));
    ASSERT_EQ(carried.size(), 3u);
    const char* const Pn[] = {"Σ1", "Κ 2", "17"};
    const char* const D[] = {"Στάση Σ1", "κορυφή, ΒΑ", ""};
    const std::optional<double> h[] = {150.25, std::nullopt, -3.0};
    for (std::size_t i = 0; i < carried.size(); ++i) {
        PointRecord record;
        readPointRecord(reader, record, static_cast<long>(i) + 1);
        EXPECT_EQ(windows1253ToUtf8(record.Pn), Pn[i]);
        EXPECT_EQ(windows1253ToUtf8(record.D), D[i]);
        ASSERT_TRUE(record.X.isNumber() && record.Y.isNumber()) << i;
        // The expected value is rounded the same way the file should write it, e.g. 4202400.6586
        // becomes 4202400.659, so exact equality is required.
        EXPECT_EQ(record.X.number, std::round(carried[i].x * 1000) / 1000) << i;
        EXPECT_EQ(record.Y.number, std::round(carried[i].y * 1000) / 1000) << i;
        // Only the second record has no height, so only its h field may be empty.
        EXPECT_EQ(record.h.isEmpty(), !h[i].has_value()) << i;
        if (h[i]) {
            EXPECT_EQ(record.h.number, *h[i]) << i;
        }
    }
    // Three records and no more: nothing may follow the last point.
    EXPECT_TRUE(reader.atEnd());

    // Carried on as it is, and back: where it started but for a millimetre's rounding; the save
    // step's result is passed over likewise, a coordinate file not at all.
    std::vector<ConvertedPoint> back;
    convertGeoPoints(result, GeoSystem::Egsa87, GeoSystem::Wgs84, [&](const ConvertedPoint& p) { back.push_back(p); });
    ASSERT_EQ(back.size(), 3u);
    // A tolerance of 1e-7 degrees, about a centimetre on the ground, covers the millimetre
    // rounding of the result.
    EXPECT_NEAR(back[0].x, 37.958857594, 1e-7);
    EXPECT_NEAR(back[0].y, 23.717116404, 1e-7);
    const std::string saved = readBytes(TAVRELO_FIXTURES "/survey_expected_result.txt");
    // The save step's result also has a header, and its first record after it starts with point
    // "1,".
    EXPECT_EQ(saved.substr(pointsStartOf(TAVRELO_FIXTURES "/survey_expected_result.txt"), 2), "1,");
    // A plain coordinate file has no header, so its points start at byte 0.
    EXPECT_EQ(pointsStartOf((folder / "gnss.txt").string()), 0u);
}

TEST(GeoPoints, RoundsToTheDecimalsOfItsUnit)
{
    // A half millimetre rounds away from zero, -0.0004 gives "0" rather than "-0", and trailing
    // zeros are dropped.
    const std::pair<double, const char*> metres[] = {{475000.0, "475000"}, {0.0005, "0.001"}, {-0.0004, "0"},
                                                     {4202400.6586, "4202400.659"}, {-12.3456, "-12.346"}};
    for (const auto& [value, text] : metres)
        EXPECT_EQ(roundedForm(value, 3), text) << value;
    // Nine decimals for degrees: 37.9999999996 rounds to 38.000000000, which is written as "38".
    EXPECT_EQ(roundedForm(37.9999999996, 9), "38");
    EXPECT_EQ(roundedForm(23.7267007074, 9), "23.726700707");
}

struct FailureCase {
    const char* name;
    std::string points;  // UTF-8
    GeoSystem from;
    const char* said;    // a part of the message
};

TEST(GeoPoints, ARecordThatDoesNotReadOrLiesOutsideGreeceIsNamedAndNothingIsWritten)
{
    // Each case gives the input text in UTF-8 and the system to read it in, plus a part of the
    // Greek message that must appear.
    const FailureCase cases[] = {
        {"a text for X", "1,475000,4201000,0,A\r\n2,abc,4201000,0,B\r\n", GeoSystem::Egsa87, "εγγραφή 2 (σημείο «2»)"},
        {"an empty Y", "1,475000,,0,A\r\n", GeoSystem::Egsa87, "το πεδίο Y είναι κενό"},
        {"a quoted φ", "1,\"38\",23,0,A\r\n", GeoSystem::Wgs84, "το πεδίο φ δεν είναι αριθμός"},
        {"a text for h", "1,475000,4201000,ύψος,A\r\n", GeoSystem::Egsa87, "το πεδίο h δεν είναι αριθμός"},
        {"cut short", "1,475000,4201000\r\n", GeoSystem::Egsa87, "λείπει το πεδίο h"},
        {"X and Y swapped", "1,475000,4201000,0,A\r\n2,4201010,475010,0,B\r\n", GeoSystem::Egsa87,
         "εγγραφή 2 (σημείο «2»)"},
        {"the file in its local system", "Σ1,2483.83,3829.405,111.494,\r\nΣ2,2487.118,3788.292,110.162,\r\n",
         GeoSystem::Egsa87, "Έξω από την Ελλάδα είναι 2 σημεία από τα 2"},
        {"a WGS84 file read as TM07", "1,37.95,23.71,0,A\r\n", GeoSystem::Tm07, "γεωγραφικές"},
        {"no point", "", GeoSystem::Wgs84, "δεν έχει σημεία"},
    };
    for (const FailureCase& c : cases) {
        TempFolder folder;
        writeBytes(folder / "in.txt", utf8ToWindows1253(c.points));
        writeBytes(folder / "old.txt", "kept\r\n");
        // The snapshot is taken after old.txt exists, so a refused write must leave both files
        // exactly as they were.
        const auto before = snapshot(folder.path());
        try {
            writeGeoResult((folder / "old.txt").string(), (folder / "in.txt").string(), c.from,
                           c.from == GeoSystem::Wgs84 ? GeoSystem::Egsa87 : GeoSystem::Wgs84);
            ADD_FAILURE() << c.name << ": written";
        } catch (const Failure& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.said), std::string::npos) << c.name << ": " << failure.what();
            // An empty result from messageFault means the message passed its own checks on form.
            EXPECT_EQ(test::messageFault(failure.what()), "") << c.name;
        }
        EXPECT_TRUE(snapshot(folder.path()) == before) << c.name << ": files changed";
    }
    // Nor may the result replace its input.
    TempFolder folder;
    writeBytes(folder / "in.txt", kGnss);
    // Naming the input as the result must be refused before the input is touched, as the byte
    // comparison below confirms.
    EXPECT_THROW(writeGeoResult((folder / "in.txt").string(), (folder / "in.txt").string(), GeoSystem::Wgs84,
                                GeoSystem::Egsa87),
                 Failure);
    EXPECT_EQ(readBytes(folder / "in.txt"), kGnss);
}

}  // namespace
}  // namespace tavrelo
