#pragma once
// The reference systems a surveyor in Greece meets, and what the program can say of the way
// between any two of them: its steps and how far it can be trusted.
//
//   ΕΓΣΑ87 / TM87   plane, X (east) and Y (north) in metres; the program's default
//   HTRS07 / TM07   plane, X (east) and Y (north) in metres: the Cadastre's HEPOS frame projected
//   HTRS07          geographic, φ and λ in decimal degrees
//   WGS84           geographic, φ and λ in decimal degrees: what a GNSS receiver gives
//
// Every way between two of them goes through ΕΓΣΑ87, except HTRS07 ↔ TM07, which is the
// projection alone. None of it is good enough for boundaries: about a metre, for a map check
// and for finding points; heights are carried unchanged (no geoid).

#include <optional>
#include <string>
#include <string_view>

namespace tavrelo {

enum class GeoSystem { Egsa87, Tm07, Htrs07, Wgs84 };

inline constexpr GeoSystem kGeoSystems[] = {GeoSystem::Egsa87, GeoSystem::Tm07, GeoSystem::Htrs07, GeoSystem::Wgs84};

// The command line's word for a system ("egsa87", "tm07", "htrs07", "wgs84"), and back.
const char* keyOf(GeoSystem system);
std::optional<GeoSystem> geoSystemOfKey(std::string_view key);

// The system's name as a Greek surveyor writes it ("ΕΓΣΑ87 / TM87", "WGS84 (γεωγραφικές φ, λ)").
const char* nameOf(GeoSystem system);

// φ and λ in degrees (geographic) rather than X and Y in metres (plane).
bool isGeographic(GeoSystem system);

// The names of the two coordinates as files hold them: "X", "Y" or "φ", "λ".
const char* firstAxisOf(GeoSystem system);
const char* secondAxisOf(GeoSystem system);

// The decimals a converted coordinate is rounded to: 3 for metres (a millimetre), 9 for degrees
// (a tenth of a millimetre on the ground).
int decimalsOf(GeoSystem system);

// How far a point carried from `from` to `to` may lie from where it should, in metres: the
// stated accuracy of each step summed (0 for the projection alone).
//   ΕΓΣΑ87 ↔ WGS84    EPSG:1272, three translations, 1 m (PROJ's database)
//   ΕΓΣΑ87 ↔ HTRS07   the published seven-parameter Helmert, RMS 0.68 m (at most 2.59 m at its
//                     231 check points), without the HEPOS correction grid
//   HTRS07 ↔ TM07     the projection alone: exact
double accuracyMetres(GeoSystem from, GeoSystem to);

// That figure as a surveyor reads it: to the tenth of a metre, as finely as it is known ("1", "1.7").
std::string accuracyFigure(GeoSystem from, GeoSystem to);

// The steps of the way from `from` to `to`, in Greek, e.g. "WGS84 σε ΕΓΣΑ87: EPSG:1272 (τρεις
// μεταθέσεις, 1 m)".
std::string routeOf(GeoSystem from, GeoSystem to);

// The honest word on a result of the way from `from` to `to`, in Greek: how accurate, what for
// and what not for, and that heights are carried unchanged.
std::string accuracyNote(GeoSystem from, GeoSystem to);

// Greece with its islands, from Gavdos to the Evros and from Othonoi to Strongyli by
// Kastellorizo, with a margin: the area of use of every system here. (The EPSG area of ΕΓΣΑ87,
// "Greece - onshore", 34.88°–41.75° N, 19.57°–28.3° E, leaves out Gavdos and Kastellorizo.)
struct GeoArea {
    double south, north, west, east;  // degrees
    bool holds(double phi, double lambda) const
    {
        return phi >= south && phi <= north && lambda >= west && lambda <= east;
    }
};
inline constexpr GeoArea kGreece{34.0, 42.0, 19.0, 30.0};

}  // namespace tavrelo
