/*
 * Describes each GeoSystem (its key, name, axes and decimals) and the way between two of them.
 * Apart from a change inside the HTRS07 frame, every way is built as up to two legs through
 * ΕΓΣΑ87: stepToEgsa87 gives a leg's accuracy, which accuracyMetres sums, and stepText its Greek
 * wording, which routeOf joins. accuracyFigure and accuracyNote turn the sum into text.
 */
#include "geodesy/geo_systems.h"

#include "text/number_form.h"

#include <cmath>

namespace tavrelo {

namespace {

// The stated accuracy of each kind of step, metres.
constexpr double kEgsa87Wgs84 = 1.0;    // EPSG:1272 as PROJ's database gives it
constexpr double kEgsa87Htrs07 = 0.68;  // the Helmert's RMS at its check points

// Tm07 is HTRS07 projected, so the two share one datum leg and need none between them.
bool isHtrs07(GeoSystem s) { return s == GeoSystem::Htrs07 || s == GeoSystem::Tm07; }

// The step between ΕΓΣΑ87 and the frame of `s`: its accuracy, 0 for ΕΓΣΑ87 itself.
double stepToEgsa87(GeoSystem s)
{
    if (s == GeoSystem::Wgs84)
        return kEgsa87Wgs84;
    return isHtrs07(s) ? kEgsa87Htrs07 : 0.0;
}

// `egsaSide` sets the direction: GeoSystem::Egsa87 words the leg as `s` into ΕΓΣΑ87, any other
// value as ΕΓΣΑ87 into `s`; routeOf passes Egsa87 for the source leg and `to` for the target leg.
std::string stepText(GeoSystem s, GeoSystem egsaSide)
{
    const std::string egsa = "ΕΓΣΑ87";
    const std::string other = s == GeoSystem::Wgs84 ? "WGS84" : "HTRS07";
    const std::string pair = egsaSide == GeoSystem::Egsa87 ? other + " σε " + egsa : egsa + " σε " + other;
    if (s == GeoSystem::Wgs84)
        return pair + ": EPSG:1272 (τρεις μεταθέσεις, 1 m)";
    return pair + ": Helmert 7 παραμέτρων (RMS 0.68 m, έως 2.59 m, χωρίς τον κάνναβο διορθώσεων του HEPOS)";
}

}  // namespace

const char* keyOf(GeoSystem system)
{
    switch (system) {
    case GeoSystem::Egsa87: return "egsa87";
    case GeoSystem::Tm07: return "tm07";
    case GeoSystem::Htrs07: return "htrs07";
    case GeoSystem::Wgs84: return "wgs84";
    }
    return "";
}

// Compares with keyOf of each system, so the match is exact: "WGS84" in capitals gives nullopt.
std::optional<GeoSystem> geoSystemOfKey(std::string_view key)
{
    for (GeoSystem s : kGeoSystems)
        if (key == keyOf(s))
            return s;
    return std::nullopt;
}

const char* nameOf(GeoSystem system)
{
    switch (system) {
    case GeoSystem::Egsa87: return "ΕΓΣΑ87 / TM87";
    case GeoSystem::Tm07: return "HTRS07 / TM07";
    case GeoSystem::Htrs07: return "HTRS07 (γεωγραφικές φ, λ)";
    case GeoSystem::Wgs84: return "WGS84 (γεωγραφικές φ, λ)";
    }
    return "";
}

bool isGeographic(GeoSystem system)
{
    return system == GeoSystem::Htrs07 || system == GeoSystem::Wgs84;
}

const char* firstAxisOf(GeoSystem system) { return isGeographic(system) ? "φ" : "X"; }
const char* secondAxisOf(GeoSystem system) { return isGeographic(system) ? "λ" : "Y"; }

int decimalsOf(GeoSystem system) { return isGeographic(system) ? 9 : 3; }

double accuracyMetres(GeoSystem from, GeoSystem to)
{
    // Example: WGS84 to TM07 sums 1.0 and 0.68 to 1.68; rounding to the centimetre keeps any
    // binary remainder of the sum out of the figure.
    if (from == to || (isHtrs07(from) && isHtrs07(to)))
        return 0.0;
    // To the centimetre: a sum of figures known to it.
    return std::round((stepToEgsa87(from) + stepToEgsa87(to)) * 100) / 100;
}

std::string routeOf(GeoSystem from, GeoSystem to)
{
    if (from == to)
        return "χωρίς αλλαγή συστήματος";
    if (isHtrs07(from) && isHtrs07(to))
        return "η προβολή TM07 μόνο (το ίδιο σύστημα αναφοράς HTRS07)";
    std::string route;
    // Example: WGS84 to TM07 writes the WGS84-to-ΕΓΣΑ87 leg, "· ", then the ΕΓΣΑ87-to-HTRS07 leg;
    // from ΕΓΣΑ87 only the second leg is written.
    if (from != GeoSystem::Egsa87)
        route = stepText(from, GeoSystem::Egsa87);
    if (to != GeoSystem::Egsa87)
        route += (route.empty() ? "" : "· ") + stepText(to, to);
    return route;
}

std::string accuracyFigure(GeoSystem from, GeoSystem to)
{
    // One decimal, then a trailing ".0" dropped: 1.68 gives "1.7"; 1.0 gives "1.0", then "1".
    std::string figure = fixedDecimalForm(std::round(accuracyMetres(from, to) * 10) / 10, 1);
    if (figure.size() > 2 && figure.compare(figure.size() - 2, 2, ".0") == 0)
        figure.resize(figure.size() - 2);
    return figure;
}

std::string accuracyNote(GeoSystem from, GeoSystem to)
{
    const std::string heights = " Τα υψόμετρα μένουν όπως ήταν (χωρίς γεωειδές).";
    // accuracyMetres gives exactly 0.0 only from its early return, so this picks out the
    // projection-alone cases.
    if (accuracyMetres(from, to) == 0.0)
        return "Μόνο η προβολή, στο ίδιο σύστημα αναφοράς: χωρίς σφάλμα μετασχηματισμού." + heights;
    return "Ακρίβεια περίπου " + accuracyFigure(from, to) +
           " m: για έλεγχο σε χάρτη και για εύρεση σημείων, όχι για όρια ιδιοκτησιών." + heights;
}

}  // namespace tavrelo
