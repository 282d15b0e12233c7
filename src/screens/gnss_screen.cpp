/*
 * Converts a chosen file of points from one reference system into another and shows the result in
 * a table, with a way to save it. Choosing a file, or changing either system box, reruns
 * convert(). convert() reads the whole file through convertGeoPoints, fills the table with at most
 * kMaxRows rows, and enables Save only once it succeeds. Save asks for a path and hands the source
 * file to writeGeoResult, so every point is written, not only the rows shown. The only state
 * shared between the handlers is pointsPath_ and the current data of the two system boxes, which
 * from() and to() read back.
 */
#include "screens/gnss_screen.h"

#include "geodesy/geo_points.h"
#include "screens/file_questions.h"
#include "screens/screen_mechanics.h"
#include "text/failure.h"
#include "ui_gnss_screen.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>

#include <vector>

namespace tavrelo {

namespace {

// The destructor restores the cursor even when convertGeoPoints or writeGeoResult throws inside
// the scope, so the wait cursor is never left behind after a failed run.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Each item stores its GeoSystem as an int, and from() and to() cast that int back. The selection
// is made by findData, so `chosen` gets its own entry whatever its place in kGeoSystems.
void fillSystemBox(QComboBox* box, GeoSystem chosen)
{
    for (const GeoSystem system : kGeoSystems)
        box->addItem(QString::fromUtf8(nameOf(system)), static_cast<int>(system));
    box->setCurrentIndex(box->findData(static_cast<int>(chosen)));
}

// A converted coordinate as the result file will hold it, with the regional separator.
QString shownRounded(double value, int decimals)
{
    // Every '.' in roundedForm's text becomes the regional separator. For example, if roundedForm
    // gives "12.35" and the separator is ',', the cell shows "12,35".
    return QString::fromStdString(roundedForm(value, decimals)).replace(QLatin1Char('.'), QLatin1Char(regionalSeparator()));
}

QString unitOf(GeoSystem system)
{
    // A geographic system's header gets the degree sign right after the axis name; a projected one
    // gets " (m)" after a space.
    return isGeographic(system) ? QStringLiteral("°") : QStringLiteral(" (m)");
}

}  // namespace

GnssScreen::GnssScreen(QWidget* parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::GnssScreen>())
{
    ui->setupUi(this);
    setWindowIcon(applicationIcon());
    for (QPushButton* button : {ui->pointsFileButton, ui->saveButton, ui->cancelButton})
        useHandPointer(button);
    // A GNSS receiver's points, into the deliverable's system.
    fillSystemBox(ui->fromSystemBox, GeoSystem::Wgs84);
    // Both boxes are filled before the connect calls below, so the currentIndexChanged signals
    // raised while filling run no handler.
    fillSystemBox(ui->toSystemBox, GeoSystem::Egsa87);
    ui->pointsFileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui->pointsTable->verticalHeader()->setVisible(false);
    // Save stays off until convert() has listed a file.
    ui->saveButton->setEnabled(false);
    // Sets the headers and the accuracy text for the starting pair, WGS84 to ΕΓΣΑ87, before any
    // file is chosen.
    showSystems();

    connect(ui->pointsFileButton, &QPushButton::clicked, this, [this] { runHandler([&] { pointsFileButton_Click(); }); });
    connect(ui->fromSystemBox, &QComboBox::currentIndexChanged, this, [this] { runHandler([&] { systemBox_Changed(); }); });
    connect(ui->toSystemBox, &QComboBox::currentIndexChanged, this, [this] { runHandler([&] { systemBox_Changed(); }); });
    connect(ui->saveButton, &QPushButton::clicked, this, [this] { runHandler([&] { saveButton_Click(); }); });
    // Cancel closes the window directly, with no question and without going through runHandler.
    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

GnssScreen::~GnssScreen() = default;

GeoSystem GnssScreen::from() const
{
    // Reads back the int that fillSystemBox stored as the item's data.
    return static_cast<GeoSystem>(ui->fromSystemBox->currentData().toInt());
}

GeoSystem GnssScreen::to() const
{
    return static_cast<GeoSystem>(ui->toSystemBox->currentData().toInt());
}

void GnssScreen::showSystems()
{
    // Seven headers, one for each of the seven cells convert() writes per row. The input columns
    // use from()'s axis names and units, and the result columns use to()'s.
    const QStringList headers = {QStringLiteral("Pn"),
                                 QString::fromUtf8(firstAxisOf(from())) + unitOf(from()),
                                 QString::fromUtf8(secondAxisOf(from())) + unitOf(from()),
                                 QStringLiteral("h (m)"),
                                 QString::fromUtf8(firstAxisOf(to())) + unitOf(to()) + QStringLiteral(" νέο"),
                                 QString::fromUtf8(secondAxisOf(to())) + unitOf(to()) + QStringLiteral(" νέο"),
                                 QStringLiteral("D")};
    ui->pointsTable->setColumnCount(static_cast<int>(headers.size()));
    ui->pointsTable->setHorizontalHeaderLabels(headers);
    // With equal systems the headers are still updated, but routeOf and accuracyNote are never
    // called; a prompt takes the place of the accuracy text.
    if (from() == to()) {
        ui->accuracyLabel->setText(QStringLiteral("Διαλέξτε δύο διαφορετικά συστήματα."));
        return;
    }
    ui->accuracyLabel->setText(QStringLiteral("Από το %1 στο %2: %3. %4")
                                   .arg(QString::fromUtf8(nameOf(from())), QString::fromUtf8(nameOf(to())),
                                        QString::fromStdString(routeOf(from(), to())),
                                        QString::fromStdString(accuracyNote(from(), to()))));
}

void GnssScreen::pointsFileButton_Click()
{
    FileQuestion question;
    question.title = QStringLiteral("Αρχείο σημείων GNSS");
    question.filters = {QStringLiteral("Αρχεία σημείων (*.txt *.TXT *.csv *.CSV)"), QStringLiteral("Όλα τα αρχεία (*)")};
    question.suggestedName = QString::fromStdString(pointsPath_);
    // An empty path means the question was dismissed; the previous file, table and summary stay as
    // they were.
    const FileAnswer answer = askForFile(this, question);
    if (answer.path.isEmpty())
        return;
    // The new path is stored before convert() runs, so if the conversion fails the file stays
    // chosen and a later change of system retries it.
    pointsPath_ = answer.path.toStdString();
    ui->pointsFileName->setText(shownPath(pointsPath_));
    convert();
}

void GnssScreen::systemBox_Changed()
{
    // Headers first, then rows, so the rows land under the headers of the new pair.
    showSystems();
    convert();
}

void GnssScreen::convert()
{
    // Clearing the table and turning Save off first means that if anything below throws, no old
    // rows remain and nothing can be saved.
    ui->pointsTable->setRowCount(0);
    ui->saveButton->setEnabled(false);
    // With no file, nothing is said. With a file but equal systems, the summary explains why no
    // conversion was done.
    if (pointsPath_.empty() || from() == to()) {
        if (!pointsPath_.empty())
            ui->summaryLabel->setText(QStringLiteral("Τα σημεία δεν μετατράπηκαν: το σύστημα είναι το ίδιο."));
        return;
    }
    // This text is set before converting, so it is what stays on screen if convertGeoPoints
    // throws.
    ui->summaryLabel->setText(QStringLiteral("Τα σημεία δεν μετατράπηκαν."));
    // Every point first, the list after: a file that fails anywhere lists nothing.
    std::vector<ConvertedPoint> points;
    long count = 0;
    {
        const WaitCursor wait;
        // The callback runs once per point. Only the first kMaxRows points are kept, but every
        // point is counted: a 2500-point file keeps 2000 points and sets count to 2500.
        convertGeoPoints(pointsPath_, from(), to(), [&](const ConvertedPoint& point) {
            if (points.size() < static_cast<std::size_t>(kMaxRows))
                points.push_back(point);
            ++count;
        });
    }
    ui->pointsTable->setRowCount(static_cast<int>(points.size()));
    // Only the converted x and y are rounded, to the target system's decimals. The input figures
    // are shown through displayNumber.
    const int decimals = decimalsOf(to());
    for (int row = 0; row < static_cast<int>(points.size()); ++row) {
        const ConvertedPoint& p = points[static_cast<std::size_t>(row)];
        // h is optional; a point read without a height leaves its cell empty.
        const QString cells[] = {fromFileText(p.Pn),
                                 displayNumber(p.a),
                                 displayNumber(p.b),
                                 p.h ? displayNumber(*p.h) : QString(),
                                 shownRounded(p.x, decimals),
                                 shownRounded(p.y, decimals),
                                 fromFileText(p.D)};
        for (int column = 0; column < 7; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Columns 1 to 5 hold numbers and are right-aligned; Pn and D stay left-aligned.
            if (column >= 1 && column <= 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ui->pointsTable->setItem(row, column, item);
        }
    }
    ui->pointsTable->resizeColumnsToContents();
    // Exactly one point takes the singular sentence. Any other count is written in the user's
    // locale number format.
    QString summary = count == 1 ? QStringLiteral("1 σημείο μετατράπηκε.")
                                 : QStringLiteral("%1 σημεία μετατράπηκαν.").arg(QLocale().toString(static_cast<qlonglong>(count)));
    // The note appears only when count exceeds kMaxRows, for example 2500 against 2000.
    if (count > kMaxRows)
        summary += QStringLiteral(" Δείχνονται τα πρώτα %1· αποθηκεύονται όλα.").arg(kMaxRows);
    ui->summaryLabel->setText(summary);
    ui->saveButton->setEnabled(true);
}

void GnssScreen::saveButton_Click()
{
    // Save is enabled only after a successful convert(), so this Failure guards against a direct
    // call with no file.
    if (pointsPath_.empty())
        throw Failure("Δεν έχει επιλεγεί αρχείο σημείων. Επιλέξτε το πρώτα.");
    const QFileInfo points(QString::fromStdString(pointsPath_));
    FileQuestion question;
    question.save = true;
    question.title = QStringLiteral("Αποθήκευση των σημείων στο %1").arg(QString::fromUtf8(nameOf(to())));
    question.filters = {QStringLiteral("Αρχεία σημείων (*.txt)")};
    // The suggested name keeps the source's folder and adds "_" plus the target's key. For
    // example, /d/pts.v2.csv saved into egsa87 becomes /d/pts.v2_egsa87.txt, since
    // completeBaseName keeps everything before the last dot.
    question.suggestedName = points.absolutePath() + QLatin1Char('/') + points.completeBaseName() + QLatin1Char('_') +
                             QString::fromLatin1(keyOf(to())) + QStringLiteral(".txt");
    const FileAnswer answer = askForFile(this, question);
    if (answer.path.isEmpty())
        return;
    QString path = answer.path;
    // ".txt" is added only when the name has no suffix at all; "out.csv" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    long written = 0;
    {
        const WaitCursor wait;
        // writeGeoResult reads the source file again rather than taking the listed rows, so a file
        // longer than kMaxRows is saved in full. Its return value is the count of points written.
        written = writeGeoResult(path.toStdString(), pointsPath_, from(), to());
    }
    ui->summaryLabel->setText(QStringLiteral("Γράφτηκε το %1: %2 σημεία στο %3.")
                                  .arg(path, QLocale().toString(static_cast<qlonglong>(written)), QString::fromUtf8(nameOf(to()))));
}

}  // namespace tavrelo
