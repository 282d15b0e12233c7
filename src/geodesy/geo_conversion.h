#pragma once
// A point carried from one reference system into another (geodesy/geo_systems.h), through PROJ
// and its EPSG database (proj.db). The one place of the program that knows PROJ.
//
// The steps, each a PROJ operation taken from height 0 on its own ellipsoid (heights take no
// part, so every build gives the same figures), meet at ΕΓΣΑ87's geographic coordinates:
//   TM87     EPSG:2100's own projection, from PROJ's database
//   WGS84    EPSG:1272, PROJ's own operation from ΕΓΣΑ87 (three translations)
//   HTRS07   the published seven-parameter Helmert to ΕΓΣΑ87 (coordinate frame rotation:
//            tX +203.437, tY −73.461, tZ −243.594 m, rX −0.170″, rY −0.060″, rZ −0.151″,
//            dS −0.294 ppm), written as a PROJ pipeline since PROJ does not know HTRS07
//   TM07     transverse Mercator on GRS80, central meridian 24°, k0 0.9996, false easting
//            500 000 m, false northing −2 000 000 m; between HTRS07 and TM07 it is the only step

#include "geodesy/geo_systems.h"

#include <memory>

namespace tavrelo {

class GeoConversion {
public:
    // PROJ made ready for the way from `from` to `to`: a Failure, in Greek, when its database
    // cannot be found or does not know the operations.
    GeoConversion(GeoSystem from, GeoSystem to);
    ~GeoConversion();
    GeoConversion(const GeoConversion&) = delete;
    GeoConversion& operator=(const GeoConversion&) = delete;

    GeoSystem from() const { return from_; }
    GeoSystem to() const { return to_; }

    // (a, b) of `from` carried into `to`: X, Y in metres, or φ, λ in degrees, in each system's
    // order. False when PROJ cannot carry it (a point far outside any use).
    bool convert(double a, double b, double& c, double& d) const;

    // Whether (a, b) of `from` lies in Greece's area (kGreece), judged by its latitude and
    // longitude on its own frame.
    bool inGreece(double a, double b) const;

private:
    struct Steps;
    GeoSystem from_, to_;
    std::unique_ptr<Steps> steps_;
};

// Whether (a, b) of `system` lies in Greece's area (one-off: makes PROJ ready each time).
bool inGreece(GeoSystem system, double a, double b);

// Why (a, b), a point of `system` outside Greece's area, might be so, in Greek for a message:
// X and Y (φ and λ) the wrong way round, a file of the other plane system, metres given as
// degrees or the other way, a local system; empty when none of these fits.
std::string outsideGreeceHint(GeoSystem system, double a, double b);

}  // namespace tavrelo
