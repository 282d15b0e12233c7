// The map check from the screens: the save screen's button once a result is written, the
// drawing screen's for the carried drawing, and the GNSS points screen reached from the help.

#include "data/file_io.h"
#include "geodesy/geo_points.h"
#include "geodesy/map_check.h"
#include "screen_test_support.h"
#include "screens/choosers_screens.h"
#include "screens/drawing_screen.h"
#include "screens/file_lists.h"
#include "screens/file_questions.h"
#include "screens/gnss_screen.h"
#include "screens/map_opening.h"
#include "screens/shell_screens.h"
#include "text/codepage.h"
#include "transform/plane_mapping.h"

#include <QTableWidget>

#include <deque>

namespace tavrelo {
namespace {

using namespace test;
namespace fs = std::filesystem;

class MapCheckScreens : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The example survey and the parameters of its stations Σ1 and Σ4, into ΕΓΣΑ87.
        for (const char* name : {"survey.txt", "survey.dxf"})
            fs::copy_file(pathFromUtf8(std::string(TAVRELO_EXAMPLES "/") + name), folder / name);
        writeHandoffPath(handoff, utf8Path(folder / "survey.txt"));
        writeHandoffParameters(handoff, {"12.3458080889694", "2483.83", "3829.405", "0.850000000000001", "1", "475000",
                                         "4201000"});
        setDesktopOpener([this](const QString& path) {
            opened.push_back(path);
            return opens;
        });
        setFileAsker([this](QWidget*, const FileQuestion& question) {
            questions.push_back(question);
            if (answers.empty())
                return FileAnswer{};
            FileAnswer answer{QString::fromStdString(utf8Path(answers.front())), 0};
            answers.pop_front();
            return answer;
        });
    }
    void TearDown() override
    {
        setDesktopOpener({});
        setFileAsker({});
        ScreenTest::TearDown();
    }

    QStringList opened;
    bool opens = true;
    std::deque<fs::path> answers;
    std::vector<FileQuestion> questions;
};

TEST_F(MapCheckScreens, TheSaveScreensButtonMapsTheResultWrittenBesideItAndOpensIt)
{
    Form4* form4 = showScreen<Form4>();
    auto* map = control<QPushButton>(form4, "mapButton");
    // In the free space under "Αντίστροφα", clear of every control the screen had.
    for (const char* name : {"Drive1", "inverseBox", "Dir1", "File1", "Text1", "Label1", "Command1", "Command2", "drawingButton"})
        for (const char* mine : {"mapSystemBox", "mapButton", "mapNote"})
            EXPECT_FALSE(control<QWidget>(form4, mine)->geometry().intersects(control<QWidget>(form4, name)->geometry()))
                << mine << " over " << name;
    EXPECT_TRUE(control<QLabel>(form4, "mapNote")->text().contains(QStringLiteral("όχι για όρια")));
    EXPECT_FALSE(map->isEnabled());  // no result yet

    control<DirectoryList>(form4, "Dir1")->setPath(QString::fromStdString(utf8Path(folder.path())));
    settle();
    type(control<QLineEdit>(form4, "Text1"), QStringLiteral("survey_target.txt"));
    EXPECT_FALSE(map->isEnabled());  // a name, not yet a file
    click(control<QPushButton>(form4, "Command1"));
    ASSERT_EQ(errorMessage(), QString());
    ASSERT_EQ(openScreen<Form4>(), nullptr);

    // Opened again, the screen maps the result it wrote.
    form4 = showScreen<Form4>();
    map = control<QPushButton>(form4, "mapButton");
    ASSERT_TRUE(map->isEnabled());
    saveScreenshot(form4, QStringLiteral("Form4_map"));
    click(map);
    ASSERT_EQ(errorMessage(), QString());
    const fs::path kml = folder / "survey_target.kml";
    ASSERT_EQ(opened, QStringList({QString::fromStdString(utf8Path(kml))}));
    writePointsMap((folder / "core.kml").string(), (folder / "survey_target.txt").string(), GeoSystem::Egsa87);
    EXPECT_EQ(readBytes(kml), readBytes(folder / "core.kml"));

    // Said to be in TM07, the result lies nowhere in Greece: told, and the map written before kept.
    control<QComboBox>(form4, "mapSystemBox")->setCurrentIndex(1);
    click(map);
    EXPECT_TRUE(errorMessage().contains(QStringLiteral("HTRS07 / TM07"))) << errorMessage().toStdString();
    EXPECT_EQ(readBytes(kml), readBytes(folder / "core.kml"));
    EXPECT_EQ(opened.size(), 1);
    closeAllScreens();

    // No program for maps: said, with where the map is.
    opens = false;
    click(control<QPushButton>(showScreen<Form4>(), "mapButton"));
    EXPECT_TRUE(errorMessage().contains(QStringLiteral("δεν βρέθηκε πρόγραμμα"))) << errorMessage().toStdString();
    EXPECT_TRUE(errorMessage().contains(QStringLiteral("survey_target.kml")));
}

TEST_F(MapCheckScreens, TheDrawingScreensButtonMapsTheCarriedDrawing)
{
    click(control<QPushButton>(showScreen<Form4>(), "drawingButton"));
    settle();
    DrawingScreen* screen = openScreen<DrawingScreen>();
    ASSERT_NE(screen, nullptr);
    auto* map = control<QPushButton>(screen, "mapButton");
    EXPECT_FALSE(map->isEnabled());
    answers.push_back(folder / "survey.dxf");
    click(control<QPushButton>(screen, "drawingFileButton"));
    ASSERT_TRUE(waitUntil([&] { return !screen->carrying(); }));
    settle();
    ASSERT_TRUE(map->isEnabled()) << errorMessage().toStdString();
    click(map);
    ASSERT_EQ(errorMessage(), QString());
    // Before it is saved, beside the drawing under the name the save offers.
    const fs::path kml = folder.path() / pathFromUtf8("survey_μετασχ.kml");
    ASSERT_EQ(opened, QStringList({QString::fromStdString(utf8Path(kml))}));
    MapDrawing drawing = readMapDrawing((folder / "survey.dxf").string());
    const PlaneMapping mapping(readParameterFile(handoff.parameterFile()), handoff.parameterFile());
    carryMapDrawing(drawing, mapping);
    writeDrawingMap((folder / "core.kml").string(), "survey.dxf", drawing, GeoSystem::Egsa87);
    EXPECT_EQ(readBytes(kml), readBytes(folder / "core.kml"));
    EXPECT_TRUE(control<QLabel>(screen, "mapNote")->text().contains(QStringLiteral("όχι για όρια")));
    screen->resize(1000, 720);
    saveScreenshot(screen, QStringLiteral("DrawingScreen_map"));

    // Once saved, beside the saved drawing.
    answers.push_back(folder / "plan.dxf");
    click(control<QPushButton>(screen, "saveButton"));
    click(map);
    ASSERT_EQ(errorMessage(), QString());
    EXPECT_EQ(opened.back(), QString::fromStdString(utf8Path(folder / "plan.kml")));
    EXPECT_TRUE(fs::exists(folder / "plan.kml"));
}

TEST_F(MapCheckScreens, TheGnssScreenFromTheHelpCarriesListsAndSavesAsTheCore)
{
    // The example's GNSS points where a surveyor keeps a job: "Εργασίες" in the home folder (one
    // of the test's own), as the screen and its picture show it.
    const fs::path jobs = folder / "home" / pathFromUtf8("Εργασίες");
    fs::create_directories(jobs);
    fs::copy_file(TAVRELO_EXAMPLES "/gnss_points.txt", jobs / "gnss_points.txt");
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(utf8Path(folder / "home")));
    Dialog* help = showScreen<Dialog>();
    const QRect gnss = control<QWidget>(help, "gnssButton")->geometry();
    EXPECT_GT(gnss.left(), control<QWidget>(help, "Command1")->geometry().right());
    EXPECT_LT(gnss.right(), control<QWidget>(help, "OKButton")->geometry().left());
    EXPECT_EQ(gnss.top(), control<QWidget>(help, "Command1")->geometry().top());
    click(control<QPushButton>(help, "gnssButton"));
    settle();
    EXPECT_EQ(openScreen<Dialog>(), nullptr);
    GnssScreen* screen = openScreen<GnssScreen>();
    ASSERT_NE(screen, nullptr);
    auto* table = control<QTableWidget>(screen, "pointsTable");
    auto* save = control<QPushButton>(screen, "saveButton");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(control<QLabel>(screen, "accuracyLabel")->text().contains(QStringLiteral("όχι για όρια ιδιοκτησιών")));

    answers.push_back(jobs / "gnss_points.txt");
    click(control<QPushButton>(screen, "pointsFileButton"));
    ASSERT_EQ(errorMessage(), QString());
    ASSERT_EQ(table->rowCount(), 5);
    std::vector<ConvertedPoint> core;
    convertGeoPoints(utf8Path(jobs / "gnss_points.txt"), GeoSystem::Wgs84, GeoSystem::Egsa87,
                     [&](const ConvertedPoint& p) { core.push_back(p); });
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(table->item(row, 4)->text().toStdString(), roundedForm(core[row].x, 3));
        EXPECT_EQ(table->item(row, 5)->text().toStdString(), roundedForm(core[row].y, 3));
    }
    EXPECT_EQ(table->item(0, 6)->text(), QStringLiteral("Σ1 με GNSS"));
    screen->resize(860, 400);
    saveScreenshot(screen, QStringLiteral("GnssScreen"));
    qputenv("HOME", home);

    answers.push_back(folder / "gnss_egsa87.txt");
    click(save);
    ASSERT_EQ(errorMessage(), QString());
    EXPECT_TRUE(questions.back().suggestedName.endsWith(QStringLiteral("/gnss_points_egsa87.txt")));
    writeGeoResult((folder / "core.txt").string(), utf8Path(jobs / "gnss_points.txt"), GeoSystem::Wgs84, GeoSystem::Egsa87);
    EXPECT_EQ(readBytes(folder / "gnss_egsa87.txt"), readBytes(folder / "core.txt"));

    // The same file said to be in TM07: told, nothing listed, nothing to save; said rightly
    // again, listed again.
    auto* from = control<QComboBox>(screen, "fromSystemBox");
    from->setCurrentIndex(from->findText(QStringLiteral("HTRS07 / TM07")));
    EXPECT_TRUE(errorMessage().contains(QStringLiteral("γεωγραφικές"))) << errorMessage().toStdString();
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(save->isEnabled());
    from->setCurrentIndex(from->findText(QStringLiteral("WGS84 (γεωγραφικές φ, λ)")));
    EXPECT_EQ(table->rowCount(), 5);
    EXPECT_TRUE(save->isEnabled());
}

}  // namespace
}  // namespace tavrelo
