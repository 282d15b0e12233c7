// The reference systems through PROJ against the same ways worked out by formula, and Greece's
// area with what a point outside it may mean.

#include "geodesy/geo_conversion.h"
#include "independent_geodesy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace tavrelo {
namespace {

using test::Coordinates;

Coordinates northBy(Coordinates c, double metres)
{
    return {c.a, c.b + metres};
}

// A place of Greece as a point of `system`: its φ, λ taken as that system's own, projected for
// the plane systems.
Coordinates placeIn(GeoSystem system, Coordinates place)
{
    if (system == GeoSystem::Egsa87)
        return northBy(test::independentlyCarried(GeoSystem::Htrs07, GeoSystem::Tm07, place), 2000000);
    if (system == GeoSystem::Tm07)
        return test::independentlyCarried(GeoSystem::Htrs07, GeoSystem::Tm07, place);
    return place;
}

TEST(GeoConversion, AgreesWithTheFormulasToAMillimetreEveryWayAcrossGreece)
{
    for (const GeoSystem from : kGeoSystems) {
        for (const GeoSystem to : kGeoSystems) {
            if (from == to)
                continue;
            const GeoConversion conversion(from, to);
            double worst = 0.0;
            for (const Coordinates& place : test::placesAcrossGreece()) {
                const Coordinates in = placeIn(from, place);
                ASSERT_TRUE(conversion.inGreece(in.a, in.b)) << keyOf(from) << " " << in.a << " " << in.b;
                Coordinates out;
                ASSERT_TRUE(conversion.convert(in.a, in.b, out.a, out.b)) << keyOf(from) << " to " << keyOf(to);
                const Coordinates expected = test::independentlyCarried(from, to, in);
                worst = std::max(worst, test::groundDistance(to, out, expected));
            }
            EXPECT_LT(worst, 0.001) << keyOf(from) << " to " << keyOf(to);
            std::cout << keyOf(from) << " to " << keyOf(to) << ": at most " << worst * 1000 << " mm from the formulas\n";
        }
    }
}

TEST(GeoConversion, TheFramesLieWhereTheirPublishedShiftsPutThem)
{
    // The ways are not only self-consistent but the right way round: a point of Athens in
    // ΕΓΣΑ87 lies in WGS84 and in HTRS07 within a couple of metres of each other (both are
    // close to the earth's frame), and some 200 m away in latitude from its ΕΓΣΑ87 figures
    // read as WGS84 (the shift between the frames).
    const Coordinates egsa{475846.07, 4202400.66};
    Coordinates wgs, htrs;
    ASSERT_TRUE(GeoConversion(GeoSystem::Egsa87, GeoSystem::Wgs84).convert(egsa.a, egsa.b, wgs.a, wgs.b));
    ASSERT_TRUE(GeoConversion(GeoSystem::Egsa87, GeoSystem::Htrs07).convert(egsa.a, egsa.b, htrs.a, htrs.b));
    EXPECT_LT(test::groundDistance(GeoSystem::Wgs84, wgs, htrs), 2.0);
    // ΕΓΣΑ87's own φ, λ of the point: TM87 is TM07 but for the false northing.
    const Coordinates asIs = test::independentlyCarried(GeoSystem::Tm07, GeoSystem::Htrs07, northBy(egsa, -2000000));
    EXPECT_GT(test::groundDistance(GeoSystem::Wgs84, wgs, asIs), 100.0);
}

struct AreaCase {
    const char* name;
    GeoSystem system;
    Coordinates point;
    bool inside;
    const char* hint;  // a part of the hint, "" for none
};

TEST(GeoConversion, TellsPointsOutsideGreeceAndWhatTheyMayBe)
{
    const AreaCase cases[] = {
        {"Athens", GeoSystem::Egsa87, {475000, 4201000}, true, ""},
        {"Kastellorizo", GeoSystem::Egsa87, {1003000, 4008000}, true, ""},
        {"X and Y swapped", GeoSystem::Egsa87, {4201000, 475000}, false, "X και Y είναι ανάποδα"},
        {"a TM07 file read as ΕΓΣΑ87", GeoSystem::Egsa87, {475150, 2201288}, false, "HTRS07 / TM07"},
        {"an ΕΓΣΑ87 file read as TM07", GeoSystem::Tm07, {475000, 4201000}, false, "ΕΓΣΑ87 / TM87"},
        {"a local system", GeoSystem::Egsa87, {2483.83, 3829.405}, false, "τοπικό σύστημα"},
        {"degrees read as metres", GeoSystem::Tm07, {37.97, 23.73}, false, "γεωγραφικές"},
        {"the sea south of Crete", GeoSystem::Egsa87, {600000, 3700000}, false, ""},
        {"Gavdos in TM07", GeoSystem::Tm07, {508000, 1853000}, true, ""},
        {"φ and λ swapped", GeoSystem::Wgs84, {23.73, 37.97}, false, "φ και λ είναι ανάποδα"},
        {"metres read as degrees", GeoSystem::Htrs07, {475000, 4201000}, false, "μέτρα του ΕΓΣΑ87"},
        {"not a number", GeoSystem::Egsa87, {std::nan(""), 4201000}, false, ""},
    };
    for (const AreaCase& c : cases) {
        EXPECT_EQ(inGreece(c.system, c.point.a, c.point.b), c.inside) << c.name;
        if (c.inside)
            continue;
        const std::string hint = outsideGreeceHint(c.system, c.point.a, c.point.b);
        if (*c.hint == '\0')
            EXPECT_EQ(hint, "") << c.name;
        else
            EXPECT_NE(hint.find(c.hint), std::string::npos) << c.name << ": " << hint;
    }
}

}  // namespace
}  // namespace tavrelo
