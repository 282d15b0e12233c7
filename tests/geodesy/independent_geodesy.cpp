/*
 * Recomputes the program's coordinate conversions by formula, so tests can compare the program's
 * figures against them. Plane coordinates go through unprojected or projected, which use Krüger's
 * series on GRS80. Frame changes go through shifted, which takes positions at height 0 to
 * geocentric, applies the Helmert forward or its iterated inverse, and returns geographic
 * coordinates on the target ellipsoid. toEgsa87 and fromEgsa87 route each system through ΕΓΣΑ87
 * (φ, λ), and independentlyCarried chains the two, except TM07 ↔ HTRS07, which uses the projection
 * alone.
 */
#include "independent_geodesy.h"

#include <cmath>
#include <random>
#include <vector>

namespace tavrelo::test {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
// One arc-second in radians, for the Helmert rotations that are given in arc-seconds.
constexpr double kArcSecond = kDegree / 3600;

struct Ellipsoid {
    double a, f;
    // Squared first eccentricity from the flattening; for GRS80 it is about 0.0066944.
    double e2() const { return f * (2 - f); }
};
constexpr Ellipsoid kGrs80{6378137.0, 1 / 298.257222101};
constexpr Ellipsoid kWgs84{6378137.0, 1 / 298.257223563};

struct TransverseMercator {
    double lon0, k0, x0, y0;  // central meridian in degrees, scale, false easting and northing
};
// The two projections differ only in false northing: TM07 subtracts 2,000,000 m from every
// northing.
constexpr TransverseMercator kTm87{24.0, 0.9996, 500000.0, 0.0};
constexpr TransverseMercator kTm07{24.0, 0.9996, 500000.0, -2000000.0};

// Krüger's series on GRS80 (both projections are on it).
struct Kruger {
    // Filled once by the constructor: A turns ξ, η into metres, alpha runs geographic to plane,
    // beta runs plane to geographic, and e is the eccentricity used for the conformal latitude.
    double A;
    double alpha[4], beta[4];
    double e;
    explicit Kruger(Ellipsoid ellipsoid)
    {
        // Third flattening n; for GRS80 it is about 0.0016792, so the n⁴ terms are near 8e-12.
        const double n = ellipsoid.f / (2 - ellipsoid.f);
        const double n2 = n * n, n3 = n2 * n, n4 = n3 * n;
        A = ellipsoid.a / (1 + n) * (1 + n2 / 4 + n4 / 64);
        alpha[0] = n / 2 - 2 * n2 / 3 + 5 * n3 / 16 + 41 * n4 / 180;
        alpha[1] = 13 * n2 / 48 - 3 * n3 / 5 + 557 * n4 / 1440;
        alpha[2] = 61 * n3 / 240 - 103 * n4 / 140;
        alpha[3] = 49561 * n4 / 161280;
        beta[0] = n / 2 - 2 * n2 / 3 + 37 * n3 / 96 - n4 / 360;
        beta[1] = n2 / 48 + n3 / 15 - 437 * n4 / 1440;
        beta[2] = 17 * n3 / 480 - 37 * n4 / 840;
        beta[3] = 4397 * n4 / 161280;
        e = std::sqrt(ellipsoid.e2());
    }
};

Coordinates projected(const TransverseMercator& tm, Coordinates geographic)
{
    // Built on the first call only. Both projections sit on GRS80, so one instance serves kTm87
    // and kTm07.
    static const Kruger k(kGrs80);
    // a is φ and b is λ in degrees, and λ is measured from the central meridian: 23.7267° becomes
    // −0.2733°.
    const double phi = geographic.a * kDegree, lambda = (geographic.b - tm.lon0) * kDegree;
    const double s = std::sin(phi);
    // tan of the conformal latitude.
    const double t = std::sinh(std::atanh(s) - k.e * std::atanh(k.e * s));
    // ξ′ and η′ are spherical transverse Mercator coordinates of the conformal latitude; the loop
    // then adds four harmonic corrections.
    const double xi1 = std::atan2(t, std::cos(lambda));
    const double eta1 = std::atanh(std::sin(lambda) / std::sqrt(1 + t * t));
    double xi = xi1, eta = eta1;
    for (int j = 1; j <= 4; ++j) {
        xi += k.alpha[j - 1] * std::sin(2 * j * xi1) * std::cosh(2 * j * eta1);
        eta += k.alpha[j - 1] * std::cos(2 * j * xi1) * std::sinh(2 * j * eta1);
    }
    // Returns (easting, northing) in Coordinates' a, b order: η gives X and ξ gives Y.
    return {tm.x0 + tm.k0 * k.A * eta, tm.y0 + tm.k0 * k.A * xi};
}

Coordinates unprojected(const TransverseMercator& tm, Coordinates plane)
{
    static const Kruger k(kGrs80);
    // Undoes the final scaling. plane.a is the easting and plane.b the northing, so TM07's
    // −2,000,000 m is added back here.
    const double xi = (plane.b - tm.y0) / (tm.k0 * k.A), eta = (plane.a - tm.x0) / (tm.k0 * k.A);
    double xi1 = xi, eta1 = eta;
    for (int j = 1; j <= 4; ++j) {
        xi1 -= k.beta[j - 1] * std::sin(2 * j * xi) * std::cosh(2 * j * eta);
        eta1 -= k.beta[j - 1] * std::cos(2 * j * xi) * std::sinh(2 * j * eta);
    }
    const double chi = std::asin(std::sin(xi1) / std::cosh(eta1));
    const double lambda = std::atan2(std::sinh(eta1), std::cos(xi1));
    // The geodetic latitude of the conformal one, by fixed-point iteration.
    double phi = chi;
    // Starts at the conformal latitude and recomputes es from the latest φ on each round; it
    // always runs thirty rounds, with no convergence test.
    for (int i = 0; i < 30; ++i) {
        const double es = k.e * std::sin(phi);
        phi = 2 * std::atan(std::tan(kPi / 4 + chi / 2) * std::pow((1 + es) / (1 - es), k.e / 2)) - kPi / 2;
    }
    return {phi / kDegree, tm.lon0 + lambda / kDegree};
}

struct Cartesian {
    double x, y, z;
};

Cartesian geocentric(Ellipsoid el, Coordinates geographic)
{
    const double phi = geographic.a * kDegree, lambda = geographic.b * kDegree;
    // Prime vertical radius at φ. Height is taken as 0, so no h term appears.
    const double N = el.a / std::sqrt(1 - el.e2() * std::sin(phi) * std::sin(phi));
    // z is shortened by (1 − e²) because the point lies on the ellipsoid rather than on a sphere.
    return {N * std::cos(phi) * std::cos(lambda), N * std::cos(phi) * std::sin(lambda), N * (1 - el.e2()) * std::sin(phi)};
}

Coordinates geographicOf(Ellipsoid el, Cartesian c)
{
    const double p = std::hypot(c.x, c.y);
    // First guess, as if the height were 0.
    double phi = std::atan2(c.z, p * (1 - el.e2()));
    for (int i = 0; i < 30; ++i) {
        const double N = el.a / std::sqrt(1 - el.e2() * std::sin(phi) * std::sin(phi));
        // Height implied by the current φ; φ is then refined with it.
        const double h = p / std::cos(phi) - N;
        phi = std::atan2(c.z, p * (1 - el.e2() * N / (N + h)));
    }
    return {phi / kDegree, std::atan2(c.y, c.x) / kDegree};
}

// A seven-parameter Helmert, coordinate frame rotation (EPSG method 9607):
//   X' = T + (1 + dS)·R·X,   R = | 1   rZ −rY |
//                                 |−rZ  1   rX |
//                                 | rY −rX  1  |
struct Helmert {
    double tx, ty, tz;  // metres
    double rx, ry, rz;  // arc-seconds
    // Example: −0.294 ppm makes the scale 1 − 2.94e−7, about 1.9 m at the Earth's radius.
    double ds;          // ppm
};
// HTRS07 to ΕΓΣΑ87, as published.
constexpr Helmert kHtrs07ToEgsa87{203.437, -73.461, -243.594, -0.170, -0.060, -0.151, -0.294};
// ΕΓΣΑ87 to WGS84, EPSG:1272: three translations.
constexpr Helmert kEgsa87ToWgs84{-199.87, 74.79, 246.62, 0, 0, 0, 0};

void matrixOf(const Helmert& h, double R[3][3])
{
    const double rx = h.rx * kArcSecond, ry = h.ry * kArcSecond, rz = h.rz * kArcSecond;
    const double m[3][3] = {{1, rz, -ry}, {-rz, 1, rx}, {ry, -rx, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            R[i][j] = m[i][j];
}

Cartesian helmertForward(const Helmert& h, Cartesian c)
{
    double R[3][3];
    matrixOf(h, R);
    const double s = 1 + h.ds * 1e-6;
    return {h.tx + s * (R[0][0] * c.x + R[0][1] * c.y + R[0][2] * c.z),
            h.ty + s * (R[1][0] * c.x + R[1][1] * c.y + R[1][2] * c.z),
            h.tz + s * (R[2][0] * c.x + R[2][1] * c.y + R[2][2] * c.z)};
}

// The inverse, by fixed-point iteration on the forward formula (exact to far below a
// micrometre after a few rounds, the map being this close to the identity).
Cartesian helmertBack(const Helmert& h, Cartesian c)
{
    Cartesian x = c;
    for (int i = 0; i < 10; ++i) {
        const Cartesian f = helmertForward(h, x);
        // Adds the residual c − F(x) on each round. The first round removes the translation of
        // hundreds of metres, and each later round shrinks the error by about the size of the
        // rotation and scale terms.
        x = {x.x + c.x - f.x, x.y + c.y - f.y, x.z + c.z - f.z};
    }
    return x;
}

// A frame change of geographic coordinates from height 0: to geocentric, the Helmert, back.
Coordinates shifted(const Helmert& h, Ellipsoid from, Ellipsoid to, Coordinates in, bool back)
{
    const Cartesian c = geocentric(from, in);
    // back picks the inverse, used when the stored parameters run opposite to the wanted
    // direction.
    return geographicOf(to, back ? helmertBack(h, c) : helmertForward(h, c));
}

// (a, b) of `s` as ΕΓΣΑ87 (φ, λ), and back.
Coordinates toEgsa87(GeoSystem s, Coordinates in)
{
    switch (s) {
    case GeoSystem::Egsa87: return unprojected(kTm87, in);
    // TM07 plane to HTRS07 geographic, then the Helmert forward into ΕΓΣΑ87; both frames are on
    // GRS80.
    case GeoSystem::Tm07: return shifted(kHtrs07ToEgsa87, kGrs80, kGrs80, unprojected(kTm07, in), false);
    case GeoSystem::Htrs07: return shifted(kHtrs07ToEgsa87, kGrs80, kGrs80, in, false);
    // Inverts the ΕΓΣΑ87→WGS84 shift: geocentric on the WGS84 ellipsoid, answer on GRS80.
    case GeoSystem::Wgs84: return shifted(kEgsa87ToWgs84, kWgs84, kGrs80, in, true);
    }
    // An enum value not listed above passes through unchanged.
    return in;
}

Coordinates fromEgsa87(GeoSystem s, Coordinates in)
{
    switch (s) {
    case GeoSystem::Egsa87: return projected(kTm87, in);
    case GeoSystem::Tm07: return projected(kTm07, shifted(kHtrs07ToEgsa87, kGrs80, kGrs80, in, true));
    case GeoSystem::Htrs07: return shifted(kHtrs07ToEgsa87, kGrs80, kGrs80, in, true);
    case GeoSystem::Wgs84: return shifted(kEgsa87ToWgs84, kGrs80, kWgs84, in, false);
    }
    return in;
}

}  // namespace

Coordinates independentlyCarried(GeoSystem from, GeoSystem to, Coordinates in)
{
    // TM07 and HTRS07 share a frame, so only the projection is applied. Every other pair goes
    // through ΕΓΣΑ87, even a system carried to itself.
    if (from == GeoSystem::Tm07 && to == GeoSystem::Htrs07)
        return unprojected(kTm07, in);
    if (from == GeoSystem::Htrs07 && to == GeoSystem::Tm07)
        return projected(kTm07, in);
    return fromEgsa87(to, toEgsa87(from, in));
}

double groundDistance(GeoSystem system, Coordinates p, Coordinates q)
{
    // Plane systems give a plain Euclidean distance in metres.
    if (!isGeographic(system))
        return std::hypot(p.a - q.a, p.b - q.b);
    // Flat approximation on a sphere of radius a: 0.001° of latitude gives about 111.3 m, and east
    // is shrunk by cos φ of p, about 0.788 at 38°.
    const double north = (p.a - q.a) * kDegree * kGrs80.a;
    const double east = (p.b - q.b) * kDegree * kGrs80.a * std::cos(p.a * kDegree);
    return std::hypot(north, east);
}

const std::vector<Coordinates>& placesAcrossGreece()
{
    // Built once by the lambda on the first call; later calls return the same vector.
    static const std::vector<Coordinates> places = [] {
        std::vector<Coordinates> p = {
            {37.9715, 23.7267},  // Athens
            {39.8560, 19.3980},  // Othonoi, the westernmost
            {41.7480, 26.2100},  // the Evros, the northernmost
            {34.8020, 24.0830},  // Gavdos, the southernmost
            {36.1490, 29.5890},  // Kastellorizo, the easternmost
            {36.4340, 28.2170},  // Rhodes
            {35.2010, 26.3040},  // Crete, its eastern cape
            {36.3880, 22.4820},  // Cape Tainaron
            {40.6400, 22.9440},  // Thessaloniki
            {39.1040, 26.5550},  // Lesvos
            {37.7870, 20.8980},  // Zakynthos
            {40.7810, 21.4090},  // Florina
        };
        // A fixed seed makes the eight random places the same on every run; in each braced pair φ
        // is drawn before λ.
        std::mt19937 random(1987);
        std::uniform_real_distribution<double> phi(34.9, 41.7), lambda(19.5, 29.6);
        for (int i = 0; i < 8; ++i)
            p.push_back({phi(random), lambda(random)});
        return p;
    }();
    return places;
}

}  // namespace tavrelo::test
