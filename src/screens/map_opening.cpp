/*
 * Holds the pieces that the map screens share. It fills a box with the two projected systems a map
 * can start from and reads the choice back. It words the accuracy of going from that system to
 * WGS84, both in full and briefly. It opens a written map through a replaceable opener kept in a
 * function-local static, falling back to the desktop when that opener is empty.
 */
#include "screens/map_opening.h"

#include "text/failure.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QUrl>

namespace tavrelo {

namespace {

DesktopOpener& desktopOpener()
{
    // Built on first use and kept for the rest of the program; setDesktopOpener assigns into this
    // same object.
    static DesktopOpener opener;
    return opener;
}

}  // namespace

void fillMapSystemBox(QComboBox* box)
{
    box->clear();
    // ΕΓΣΑ87 is added first and selected through index 0, so a newly filled box starts on ΕΓΣΑ87.
    for (const GeoSystem system : {GeoSystem::Egsa87, GeoSystem::Tm07})
        box->addItem(QString::fromUtf8(nameOf(system)), static_cast<int>(system));
    box->setCurrentIndex(0);
}

GeoSystem mapSystemOf(const QComboBox* box)
{
    return static_cast<GeoSystem>(box->currentData().toInt());
}

QString mapAccuracyNote(GeoSystem system)
{
    // The accuracy is always that of carrying `system` to WGS84, whatever the box offers.
    return QString::fromStdString(accuracyNote(system, GeoSystem::Wgs84));
}

QString mapAccuracyShort(GeoSystem system)
{
    return QStringLiteral("Ακρίβεια περίπου %1 m: για έλεγχο, όχι για όρια.")
        .arg(QString::fromStdString(accuracyFigure(system, GeoSystem::Wgs84)));
}

void setDesktopOpener(DesktopOpener opener)
{
    desktopOpener() = std::move(opener);
}

void openMap(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    // A non-empty opener replaces the desktop entirely; only an empty one falls back to
    // QDesktopServices. Either way, a false result becomes a Failure that names the path in
    // quotes.
    const bool opened = desktopOpener() ? desktopOpener()(file) : QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    if (!opened)
        throw Failure("Ο χάρτης γράφτηκε στο " + inQuotes(path) +
                      ", αλλά δεν βρέθηκε πρόγραμμα να τον ανοίξει. Ανοίξτε τον με το Google Earth ή με άλλο "
                      "πρόγραμμα χαρτών.");
}

}  // namespace tavrelo
