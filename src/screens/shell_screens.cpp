/*
 * Builds the program's shell: a splash window, the main menu (Form2), the help window (Dialog) and
 * endProgram. The splash opens the menu on a key that yields a character, or on a click in its
 * frame's free area, and then closes. The menu's buttons open Form1, Form3, Form4 or the help
 * window, or end the program, and the menu stays open. The help window leads on to Form6 or the
 * GNSS screen and closes itself. Every window is opened through showScreen.
 */
#include "screens/shell_screens.h"

#include "screens/choosers_screens.h"
#include "screens/form3.h"
#include "screens/gnss_screen.h"
#include "screens/screen_mechanics.h"
#include "ui_dialog.h"
#include "ui_form2.h"
#include "ui_frmsplash.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVersionNumber>

namespace tavrelo {

namespace {

QPixmap logo()
{
    // Loaded from the resource afresh on each call; the splash and the menu each get their own
    // pixmap.
    return QPixmap(QStringLiteral(":/logo.bmp"));
}

}  // namespace

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), ui(std::make_unique<Ui::frmSplash>())
{
    ui->setupUi(this);
    // Freezes the window at the size the designer file gave it.
    setFixedSize(size());
    move(158, 104);
    setFocusPolicy(Qt::StrongFocus);
    // The hand pixmap's hotspot is 10 pixels in from the left and 1 pixel down.
    setCursor(QCursor(QPixmap(QStringLiteral(":/hand.png")), 10, 1));
    ui->Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The filter sees Frame1's own events only; a click on a child label or on the logo is
    // delivered to that child instead.
    ui->Frame1->installEventFilter(this);
    ui->imgLogo->setPixmap(logo());
    ui->imgLogo->setScaledContents(true);
    ui->lblProductName->setFont(screenFont("Athena", 15.75, true, true));
    ui->lblPlatform->setFont(screenFont("Arial", 15.75, true));
    ui->lblVersion->setFont(screenFont("Arial", 12, true));
    ui->lblCopyright->setFont(screenFont("Arial", 9, true, true));
    ui->lblCompany->setFont(screenFont("Athena", 9, false, true));
    // Runs after the fonts are set, because adjustSize in Form_Load measures the text with these
    // fonts.
    Form_Load();
}

frmSplash::~frmSplash() = default;

void frmSplash::Form_Load()
{
    // Missing parts of the version read as 0, so "1.4" shows as "Version 1.4.0".
    const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    ui->lblVersion->setText(QStringLiteral("Version %1.%2.%3")
                                .arg(version.majorVersion())
                                .arg(version.minorVersion())
                                .arg(version.microVersion()));
    ui->lblProductName->setText(QCoreApplication::applicationName());
    // These labels size themselves to their text; a right-aligned one keeps its right edge.
    for (QLabel* label : {ui->lblProductName, ui->lblPlatform, ui->lblVersion}) {
        // geometry().right() is x + width − 1, which is why the move adds 1. For example, with a
        // right edge of 300 and a new width of 120, x becomes 181 and the right edge is again 300.
        const int right = label->geometry().right();
        label->adjustSize();
        if (label->alignment() & Qt::AlignRight)
            label->move(right - label->width() + 1, label->y());
    }
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    // Any key that yields a character (Enter and Esc included); Shift alone or an arrow
    // key does nothing.
    if (!event->text().isEmpty())
        openMenu();
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the free area of the frame; a click on a label or the logo does nothing.
    if (watched == ui->Frame1 && event->type() == QEvent::MouseButtonPress) {
        const auto* click = static_cast<QMouseEvent*>(event);
        // childAt takes Frame1's own coordinates; null means the press hit no child.
        if (!ui->Frame1->childAt(click->position().toPoint()))
            openMenu();
        // Every press on Frame1 is consumed, whether or not it opened the menu.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::openMenu()
{
    // The menu is shown before the splash closes, so at least one window is always up.
    showScreen<Form2>();
    close();
}

Form2::Form2(QWidget* parent) : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::Form2>())
{
    ui->setupUi(this);
    move(74, 115);
    setWindowIcon(applicationIcon());
    ui->Picture1->setPixmap(logo());
    ui->Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui->Picture1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    ui->Label1->setFont(screenFont("Arial", 9.75, true, true));
    ui->Label2->setFont(screenFont("Arial", 9.75, true, true));
    for (QPushButton* button : std::initializer_list<QPushButton*>{ui->Command1, ui->Command2, ui->Command3,
                                                                    ui->Command4, ui->Command5})
        useHandPointer(button);
    // Each button opens its screen through showScreen and leaves the menu open.
    connect(ui->Command1, &QPushButton::clicked, this, [] { showScreen<Form1>(); });
    connect(ui->Command2, &QPushButton::clicked, this, [] { showScreen<Form3>(); });
    connect(ui->Command3, &QPushButton::clicked, this, [] { showScreen<Form4>(); });
    connect(ui->Command4, &QPushButton::clicked, this, [] { endProgram(); });
    connect(ui->Command5, &QPushButton::clicked, this, [] { showScreen<Dialog>(); });
}

Form2::~Form2() = default;

// Lines end in "\r\n". The tabs line up with the tab stop set in the constructor. TAVRELO_CONTACT
// is joined to the literal at compile time, so it must expand to a string literal.
const QString Dialog::kHelpText = QStringLiteral(
    "Το πρόγραμμα κάνει αλλαγή συστήματος συντεταγμένων σε ένα αρχείο συντεταγμένων.\r\n"
    "Γνωρίζοντας τις συντεταγμένες σε δύο τουλάχιστο σημεία στο σύστημα  στο οποίο θέλουμε να πάμε \r\n"
    "το αρχείο μας, γίνεται αναλυτικός υπολογισμός των παραμέτρων στροφής  και μετατόπισης και στη \r\n"
    "συνέχεια υπολογίζονται η νέες συντεταγμένες για όλο το αρχείο.\r\n"
    "Το format του αρχείου συντεταγμένων \"εισόδου\" θα πρέπει να είναι:\r\n"
    "Pn,X,Y,h,D\r\n"
    "\t\tΌπου \tPn=αριθμός σημείου  \r\n"
    "       \t\t   \tΧ ,Υ, h  = οι συντεταγμένες\r\n"
    "\t\t\tD = περιγραφή του σημείου.\r\n"
    "ΠΡΟΣΟΧΗ: Το πρόγραμμα λειτουργεί σε επίπεδες καρτεσιανές συντεταγμένες. Δεν μπορεί να δώσει \r\n"
    "ασφαλή αποτελέσματα σε περιπτώσεις που το DATUM και το προβολικό σύστημα παίζει σημαντικό \r\n"
    "ρόλο στους υπολογισμούς. Έτσι δεν μπορεί για παράδειγμα να κάνει μετατροπή ΗΑΤΤ σε ΕΓΣΑ  για \r\n"
    "μεγάλες αποστάσεις μεταξύ σημείων. Πρέπει να είμαστε πολύ προσεκτικοί στην επιλογή \r\n"
    "\"Υπολογισμός Κλίμακας\" καθώς αν τα σημεία εξάρτησης είναι κοντά σε σχέση με ολόκληρη την \r\n"
    "αποτύπωση αυτό μπορεί να μας δώσει λανθασμένες τελικέςσυνταταγμένες\r\n"
    "Για λόγους που αφορούν την μεθοδο υπολογισμού είναι καλό ώς πρώτο σημείο εξάρτησης να δώσουμε \r\n"
    "το σημείο που είναι \"καλύτερα\" ορισμένο (πχ. Στάση)\r\n"
    "Για κάθε ερώτηση ή παρατήρηση μπορείτε να επικοινωνήσετε μαζί μου:\r\n"
    "\tΤηλ: —      e-mail: " TAVRELO_CONTACT "\r\n");

// A tool window with only a title and a close button, fixed at its designer size.
Dialog::Dialog(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      ui(std::make_unique<Ui::Dialog>())
{
    ui->setupUi(this);
    setFixedSize(size());
    move(145, 106);
    setWindowIcon(applicationIcon());
    setFont(screenFont("Arial", 8.25));
    ui->OKButton->setFont(screenFont("MS Sans Serif", 8.25));
    ui->Text1->setFont(screenFont("MS Sans Serif", 8.25));
    // With both scroll bars off, the help text has to fit the box as laid out.
    ui->Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One tab stop is 8 average character widths, which aligns the "\t" columns of kHelpText.
    ui->Text1->setTabStopDistance(8 * ui->Text1->fontMetrics().averageCharWidth());
    // Shown afresh on every opening: edits on screen are not kept.
    ui->Text1->setPlainText(kHelpText);
    useHandPointer(ui->OKButton);
    connect(ui->OKButton, &QPushButton::clicked, this, &QWidget::close);
    // Opens Form6 and then closes the help window, so the help never stays behind the screen it
    // led to.
    connect(ui->Command1, &QPushButton::clicked, this, [this] {
        showScreen<Form6>();
        close();
    });
    // Beside the layout conversion: GNSS points into another reference system.
    connect(ui->gnssButton, &QPushButton::clicked, this, [this] {
        showScreen<GnssScreen>();
        close();
    });
}

Dialog::~Dialog() = default;

void endProgram()
{
    // Each top-level window is hidden at once and deleted later, when the event loop handles
    // deferred deletions. exit(0) then makes the running loop return 0.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->hide();
        window->deleteLater();
    }
    QCoreApplication::exit(0);
}

}  // namespace tavrelo
