#pragma once
// The reference systems of the map check worked out by formula, without PROJ, to check the
// program's figures against: the transverse Mercator by Krüger's series in n (to n⁴, good to a
// few nanometres), geocentric coordinates, and the Helmert as EPSG writes it (coordinate frame
// rotation, small-angle matrix), inverted by iteration. Every step from height 0, as the
// program takes it.

#include "geodesy/geo_systems.h"

#include <vector>

namespace tavrelo::test {

struct Coordinates {
    double a = 0.0, b = 0.0;  // X (east), Y (north) in metres, or φ, λ in degrees
};

// (a, b) of `from` carried into `to` by formula, by the way the program takes (through ΕΓΣΑ87,
// HTRS07 ↔ TM07 by the projection alone).
Coordinates independentlyCarried(GeoSystem from, GeoSystem to, Coordinates in);

// How far apart two positions of `system` are on the ground, in metres.
double groundDistance(GeoSystem system, Coordinates p, Coordinates q);

// Places across Greece (φ, λ in degrees), its corners and islands among them: Othonoi, the
// Evros, Gavdos, Kastellorizo, Rhodes, Crete, the Peloponnese and more, and a handful chosen
// at random (seeded) inside the country's box.
const std::vector<Coordinates>& placesAcrossGreece();

}  // namespace tavrelo::test
