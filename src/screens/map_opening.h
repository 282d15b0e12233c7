#pragma once
// What the screens share for the map check: the choice of the system a survey is in, the word on
// its accuracy, and opening a map with the desktop's program for it (or with whoever the screen
// tests put in its place).

#include "geodesy/geo_systems.h"

#include <QString>

#include <functional>
#include <string>

class QComboBox;

namespace tavrelo {

// Fills a box with the systems a map can be made from (ΕΓΣΑ87 / TM87 first, then HTRS07 / TM07).
void fillMapSystemBox(QComboBox* box);
GeoSystem mapSystemOf(const QComboBox* box);

// The accuracy of a map from `system`: the whole note, and a short one for a small space.
QString mapAccuracyNote(GeoSystem system);
QString mapAccuracyShort(GeoSystem system);

// Opens a file with the desktop's program for its kind: true when one took it.
using DesktopOpener = std::function<bool(const QString& path)>;
// Sets who opens from now on; an empty function restores the desktop.
void setDesktopOpener(DesktopOpener opener);

// Opens the map at `path` with the desktop's program; a Failure, saying where the map was
// written and what to open it with, when no program takes it.
void openMap(const std::string& path);

}  // namespace tavrelo
