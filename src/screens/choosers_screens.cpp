/*
 * Builds the three chooser windows on one shared frame, and runs each handler inside runHandler. A
 * Failure thrown before close() leaves the window open. Form1 writes the chosen coordinate file
 * into the handoff files. Form4 writes the transformed result into the chosen folder and offers a
 * KML map check of it. Form6 converts a file of a picked layout into a PENZD_ file beside it.
 */
#include "screens/choosers_screens.h"

#include "data/file_io.h"
#include "data/format_conversion.h"
#include "geodesy/map_check.h"
#include "screens/choosers.h"
#include "screens/drawing_screen.h"
#include "screens/file_lists.h"
#include "screens/map_opening.h"
#include "screens/screen_mechanics.h"
#include "text/failure.h"
#include "transform/apply_transformation.h"
#include "ui_form1.h"
#include "ui_form4.h"
#include "ui_form6.h"

#include <QDir>
#include <QApplication>
#include <QCursor>

#include <filesystem>
#include <system_error>

namespace tavrelo {

namespace {

// The frame, icon, pointers and Cancel that the three choosers share.
template <class Ui>
void setUpChooser(QWidget* screen, Ui* ui)
{
    ui->setupUi(screen);
    screen->setWindowIcon(applicationIcon());
    screen->setFont(screenFont("MS Sans Serif", 8.25));
    screen->setFixedSize(screen->size());
    useHandPointer(ui->Command1);
    useHandPointer(ui->Command2);
    QObject::connect(ui->Command2, &QPushButton::clicked, screen, &QWidget::close);
    openChooserLists(ui->Drive1, ui->Dir1, ui->File1);
}

// Shows the wait cursor while a long file is written.
struct WaitCursor {
    // The cursor is restored on scope exit, also when the write throws, so an error never leaves
    // the wait cursor up.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The last result file the save screen wrote during this run, for its map check.
std::string& lastResultWritten()
{
    // A function-local static that starts empty and is shared by every Form4 in the run; it
    // outlives a closed Form4, so a later one can still map the last result.
    static std::string path;
    return path;
}

bool isFile(const std::string& path)
{
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing; such a path simply
    // counts as no file.
    return !path.empty() && std::filesystem::is_regular_file(pathFromUtf8(path), ec);
}

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::Form1>())
{
    setUpChooser(this, ui.get());
    connect(ui->File1, &FileList::fileClicked, this, [this] { runHandler([&] { File1_Click(); }); });
    connect(ui->Command1, &QPushButton::clicked, this, [this] { runHandler([&] { Command1_Click(); }); });
}

Form1::~Form1() = default;

void Form1::File1_Click()
{
    // OK stays disabled until a file is clicked; Command1_Click still checks, because the
    // selection can be gone by then.
    ui->Command1->setEnabled(true);
}

void Form1::Command1_Click()
{
    const QString name = ui->File1->fileName();
    if (name.isEmpty())  // the directory changed since the click: keep the previous choice
        throw Failure("Δεν έχει επιλεγεί αρχείο στη λίστα αρχείων. Επιλέξτε το αρχείο συντεταγμένων και "
                      "πατήστε ξανά Ο.Κ.");
    writeHandoffPath(handoffFiles(), joinChooserPath(ui->Dir1->path(), name).toStdString());
    close();
}

Form4::Form4(QWidget* parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::Form4>())
{
    setUpChooser(this, ui.get());
    connect(ui->File1, &FileList::fileClicked, this, [this] { runHandler([&] { File1_Click(); }); });
    connect(ui->Text1, &QLineEdit::textChanged, this, [this] { runHandler([&] { Text1_Change(); }); });
    connect(ui->Command1, &QPushButton::clicked, this, [this] { runHandler([&] { Command1_Click(); }); });
    // The drawing of the survey carried by the same parameters, on its own screen.
    useHandPointer(ui->drawingButton);
    // It carries the drawing the way the Αντίστροφα box says, and follows the box while open.
    connect(ui->drawingButton, &QPushButton::clicked, this, [this] {
        runHandler([&] { showScreen<DrawingScreen>()->setInverse(ui->inverseBox->isChecked()); });
    });
    // No runHandler here: openScreen yields null while no drawing screen is open, and then the
    // toggle only changes this box.
    connect(ui->inverseBox, &QCheckBox::toggled, this, [](bool inverse) {
        if (DrawingScreen* drawing = openScreen<DrawingScreen>())
            drawing->setInverse(inverse);
    });
    // The map check of a result written: ready once one is, and of the file named in the box.
    useHandPointer(ui->mapButton);
    fillMapSystemBox(ui->mapSystemBox);
    // The map target depends on the folder and the typed name, and the note on the system, so a
    // change to any of them refreshes the button.
    connect(ui->mapSystemBox, &QComboBox::currentIndexChanged, this, [this] { showMapTarget(); });
    connect(ui->Dir1, &DirectoryList::changed, this, [this] { showMapTarget(); });
    connect(ui->mapButton, &QPushButton::clicked, this, [this] { runHandler([&] { mapButton_Click(); }); });
    showMapTarget();
}

Form4::~Form4() = default;

void Form4::File1_Click()
{
    ui->Text1->setText(ui->File1->fileName());
    ui->Command1->setEnabled(true);
}

void Form4::Text1_Change()
{
    // A name of spaces only counts as a name.
    ui->Command1->setEnabled(!ui->Text1->text().isEmpty());
    showMapTarget();
}

void Form4::Command1_Click()
{
    // The same resultFilePath call appears in mapTarget; the two must stay in step so that the map
    // check finds the file OK wrote.
    const std::string path = resultFilePath(QDir::toNativeSeparators(ui->Dir1->path()).toStdString(), ui->Text1->text().toStdString());
    {
        const WaitCursor wait;
        applyTransformation(path, handoffFiles(),
                            ui->inverseBox->isChecked() ? Direction::Inverse : Direction::Forward);
    }
    // This is set only after applyTransformation returns, so a failed write never becomes the map
    // target.
    lastResultWritten() = path;
    close();
}

std::string Form4::mapTarget() const
{
    if (!ui->Text1->text().isEmpty()) {
        const std::string named =
            resultFilePath(QDir::toNativeSeparators(ui->Dir1->path()).toStdString(), ui->Text1->text().toStdString());
        // A typed name that has no file yet falls back to the last result written. For example,
        // typing a new name after a write keeps the button ready.
        if (isFile(named))
            return named;
    }
    return isFile(lastResultWritten()) ? lastResultWritten() : std::string();
}

void Form4::showMapTarget()
{
    const std::string target = mapTarget();
    ui->mapButton->setEnabled(!target.empty());
    const GeoSystem system = mapSystemOf(ui->mapSystemBox);
    // Either the hint to write first or the file the map will show is given, and the accuracy note
    // of the chosen system always follows.
    ui->mapButton->setToolTip(
        (target.empty() ? QStringLiteral("Γράψτε πρώτα το αρχείο αποτελεσμάτων.")
                        : QStringLiteral("Γράφει τον χάρτη (KML) του %1 δίπλα του και τον ανοίγει.")
                              .arg(QString::fromStdString(inQuotes(target)))) +
        QStringLiteral("\n") + mapAccuracyNote(system));
    ui->mapNote->setText(mapAccuracyShort(system));
    ui->mapNote->setToolTip(mapAccuracyNote(system));
}

void Form4::mapButton_Click()
{
    const std::string target = mapTarget();
    if (target.empty())
        throw Failure("Δεν έχει γραφτεί ακόμη αρχείο αποτελεσμάτων για να δειχτεί σε χάρτη. Γράψτε το πρώτα με Ο.Κ.");
    const std::string map = kmlBeside(target);
    {
        const WaitCursor wait;
        writePointsMap(map, target, mapSystemOf(ui->mapSystemBox));
    }
    openMap(map);
}

Form6::Form6(QWidget* parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::Form6>())
{
    setUpChooser(this, ui.get());
    ui->Label2->setWordWrap(true);
    connect(ui->File1, &FileList::fileClicked, this, [this] { runHandler([&] { File1_Click(); }); });
    connect(ui->Command1, &QPushButton::clicked, this, [this] { runHandler([&] { Command1_Click(); }); });
    runHandler([&] { Form_Load(); });
}

Form6::~Form6() = default;

void Form6::Form_Load()
{
    for (const char* layout : kConversionLayouts)
        ui->Combo1->addItem(QString::fromLatin1(layout));
    ui->Combo1->setInsertPolicy(QComboBox::NoInsert);
    ui->Combo1->setCompleter(nullptr);
    // Typing leaves no layout chosen: only a pick from the list chooses one.
    disconnect(ui->Combo1->lineEdit(), &QLineEdit::editingFinished, ui->Combo1, nullptr);
    disconnect(ui->Combo1->lineEdit(), &QLineEdit::returnPressed, ui->Combo1, nullptr);
    // Once a layout is picked, any typing drops the pick. The index goes to -1 and the typed text
    // is put back, because resetting the index clears the field. The blocker keeps this from
    // reaching currentIndexChanged handlers.
    connect(ui->Combo1->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (ui->Combo1->currentIndex() != -1) {
            const QSignalBlocker block(ui->Combo1);
            ui->Combo1->setCurrentIndex(-1);
            ui->Combo1->setEditText(text);
        }
    });
    // The combo starts with no layout chosen and an empty field, so OK refuses until a layout is
    // picked from the list.
    ui->Combo1->setCurrentIndex(-1);
    ui->Combo1->setEditText(QString());
}

void Form6::File1_Click()
{
    ui->Command1->setEnabled(true);
}

void Form6::Command1_Click()
{
    // This is the index into kConversionLayouts as filled in Form_Load. A value of -1 means
    // nothing was picked, or the pick was typed over.
    const int layout = ui->Combo1->currentIndex();
    if (layout < 0)
        throw Failure("Δεν έχει επιλεγεί η μορφή (Format) του αρχείου. Επιλέξτε μία από τη λίστα και "
                      "πατήστε ξανά Ο.Κ.· κανένα αρχείο δεν γράφτηκε.");
    const QString name = ui->File1->fileName();
    if (name.isEmpty())
        throw Failure("Δεν έχει επιλεγεί αρχείο στη λίστα αρχείων. Επιλέξτε το αρχείο που θα μετατραπεί.");
    const QString folder = ui->Dir1->path();
    {
        const WaitCursor wait;
        // The output goes into the same folder with PENZD_ before the name, so pts.txt becomes
        // PENZD_pts.txt. The window closes only once the conversion returns.
        convertToPointFile(joinChooserPath(folder, name).toStdString(),
                           joinChooserPath(folder, QStringLiteral("PENZD_") + name).toStdString(), layout);
    }
    close();
}

}  // namespace tavrelo
