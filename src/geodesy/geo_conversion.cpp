#include "geodesy/geo_conversion.h"

#include "platform/system.h"
#include "text/failure.h"

#include <proj.h>

#include <cmath>
#include <vector>

namespace tavrelo {

namespace {

// Geographic coordinates inside the steps are φ, λ in degrees, in that order, as EPSG gives
// them and as the program's files hold them; plane ones X (east), Y (north) in metres.

// HTRS07 / TM07: (φ, λ) of HTRS07 to (X, Y).
const char* const kTm07 =
    "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad "
    "+step +proj=tmerc +lat_0=0 +lon_0=24 +k=0.9996 +x_0=500000 +y_0=-2000000 +ellps=GRS80";

// HTRS07 to ΕΓΣΑ87, both on GRS80: (φ, λ) to geocentric, the seven-parameter Helmert with the
// rotations of the coordinate frame convention, and back to (φ, λ).
const char* const kHtrs07ToEgsa87 =
    "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=deg +xy_out=rad "
    "+step +proj=cart +ellps=GRS80 "
    "+step +proj=helmert +x=203.437 +y=-73.461 +z=-243.594 +rx=-0.170 +ry=-0.060 +rz=-0.151 +s=-0.294 "
    "+convention=coordinate_frame "
    "+step +inv +proj=cart +ellps=GRS80 "
    "+step +proj=unitconvert +xy_in=rad +xy_out=deg +step +proj=axisswap +order=2,1";

// ΕΓΣΑ87 to WGS84 as PROJ's database holds it (three translations, 1 m).
const char* const kEgsa87ToWgs84 = "urn:ogc:def:coordinateOperation:EPSG::1272";

struct Step {
    PJ* operation;
    PJ_DIRECTION direction;
};

}  // namespace

struct GeoConversion::Steps {
    PJ_CONTEXT* context = nullptr;
    PJ* tm87 = nullptr;       // ΕΓΣΑ87 (φ, λ) to TM87 (X, Y)
    PJ* tm07 = nullptr;       // HTRS07 (φ, λ) to TM07 (X, Y)
    PJ* helmert = nullptr;    // HTRS07 (φ, λ) to ΕΓΣΑ87 (φ, λ)
    PJ* egsaWgs = nullptr;    // ΕΓΣΑ87 (φ, λ) to WGS84 (φ, λ)
    std::vector<Step> way;    // from → to
    std::vector<Step> own;    // from → its own (φ, λ)

    Steps()
    {
        context = proj_context_create();
        if (!context)
            throw Failure("Δεν ξεκίνησε η βιβλιοθήκη PROJ των συστημάτων αναφοράς.");
        // Nothing is ever fetched: the program works offline, with the database it ships.
        proj_context_set_enable_network(context, 0);
        proj_log_level(context, PJ_LOG_NONE);
        const std::string folder = platform::projDataFolder();
        if (!folder.empty()) {
            const char* paths[] = {folder.c_str()};
            proj_context_set_search_paths(context, 1, paths);
        }
    }
    ~Steps()
    {
        for (PJ* p : {tm87, tm07, helmert, egsaWgs})
            if (p)
                proj_destroy(p);
        proj_context_destroy(context);
    }

    PJ* made(PJ*& slot, PJ* created, const char* what)
    {
        if (!created) {
            const char* database = proj_context_get_database_path(context);
            throw Failure(std::string("Η βιβλιοθήκη PROJ δεν έδωσε ") + what + ": " +
                          proj_context_errno_string(context, proj_context_errno(context)) +
                          (database ? ". Βάση συστημάτων: " + inQuotes(database)
                                    : std::string(". Δεν βρέθηκε η βάση συστημάτων του PROJ (proj.db)")) +
                          ". Ελέγξτε την εγκατάσταση (στο Debian το πακέτο proj-data).");
        }
        slot = created;
        return slot;
    }
    PJ* tm87Step()
    {
        return tm87 ? tm87
                    : made(tm87, proj_create_crs_to_crs(context, "EPSG:4121", "EPSG:2100", nullptr),
                           "την προβολή TM87 του ΕΓΣΑ87 (EPSG:2100)");
    }
    PJ* tm07Step() { return tm07 ? tm07 : made(tm07, proj_create(context, kTm07), "την προβολή TM07"); }
    PJ* helmertStep()
    {
        return helmert ? helmert
                       : made(helmert, proj_create(context, kHtrs07ToEgsa87), "τον μετασχηματισμό HTRS07 σε ΕΓΣΑ87");
    }
    PJ* egsaWgsStep()
    {
        return egsaWgs ? egsaWgs
                       : made(egsaWgs, proj_create(context, kEgsa87ToWgs84), "τον μετασχηματισμό EPSG:1272 (ΕΓΣΑ87 σε WGS84)");
    }

    // The steps from `s` to ΕΓΣΑ87's (φ, λ).
    std::vector<Step> toEgsa87(GeoSystem s)
    {
        switch (s) {
        case GeoSystem::Egsa87: return {{tm87Step(), PJ_INV}};
        case GeoSystem::Tm07: return {{tm07Step(), PJ_INV}, {helmertStep(), PJ_FWD}};
        case GeoSystem::Htrs07: return {{helmertStep(), PJ_FWD}};
        case GeoSystem::Wgs84: return {{egsaWgsStep(), PJ_INV}};
        }
        return {};
    }
    // The steps from ΕΓΣΑ87's (φ, λ) to `s`: the same, backwards.
    std::vector<Step> fromEgsa87(GeoSystem s)
    {
        std::vector<Step> steps = toEgsa87(s);
        std::vector<Step> back(steps.rbegin(), steps.rend());
        for (Step& step : back)
            step.direction = step.direction == PJ_FWD ? PJ_INV : PJ_FWD;
        return back;
    }

    static bool run(const std::vector<Step>& steps, double a, double b, double& c, double& d)
    {
        for (const Step& step : steps) {
            if (!std::isfinite(a) || !std::isfinite(b))
                return false;
            // Each step from height 0 on its ellipsoid: heights take no part.
            const PJ_COORD out = proj_trans(step.operation, step.direction, proj_coord(a, b, 0, 0));
            a = out.v[0];
            b = out.v[1];
            if (a == HUGE_VAL || b == HUGE_VAL) {
                proj_errno_reset(step.operation);
                return false;
            }
        }
        c = a;
        d = b;
        return std::isfinite(c) && std::isfinite(d);
    }
};

GeoConversion::GeoConversion(GeoSystem from, GeoSystem to) : from_(from), to_(to), steps_(std::make_unique<Steps>())
{
    Steps& s = *steps_;
    const bool htrsFrom = from == GeoSystem::Htrs07 || from == GeoSystem::Tm07;
    const bool htrsTo = to == GeoSystem::Htrs07 || to == GeoSystem::Tm07;
    if (from == to) {
        // No way to go.
    } else if (htrsFrom && htrsTo) {
        // One frame: the projection alone.
        s.way = {{s.tm07Step(), from == GeoSystem::Htrs07 ? PJ_FWD : PJ_INV}};
    } else {
        // Through ΕΓΣΑ87: to its (φ, λ), then on (or projected back to TM87).
        s.way = s.toEgsa87(from);
        const std::vector<Step> rest = s.fromEgsa87(to);
        s.way.insert(s.way.end(), rest.begin(), rest.end());
    }
    if (from == GeoSystem::Egsa87)
        s.own = {{s.tm87Step(), PJ_INV}};
    else if (from == GeoSystem::Tm07)
        s.own = {{s.tm07Step(), PJ_INV}};
}

GeoConversion::~GeoConversion() = default;

bool GeoConversion::convert(double a, double b, double& c, double& d) const
{
    return Steps::run(steps_->way, a, b, c, d);
}

bool GeoConversion::inGreece(double a, double b) const
{
    // Plane coordinates far from any use are not worth a projection's attention.
    if (!isGeographic(from_)) {
        const double north = from_ == GeoSystem::Tm07 ? b + 2000000 : b;
        if (!(a > -500000 && a < 1500000 && north > 3000000 && north < 5500000))
            return false;
    }
    double phi = 0.0, lambda = 0.0;
    return Steps::run(steps_->own, a, b, phi, lambda) && kGreece.holds(phi, lambda);
}

bool inGreece(GeoSystem system, double a, double b)
{
    return GeoConversion(system, system).inGreece(a, b);
}

std::string outsideGreeceHint(GeoSystem system, double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return {};
    if (inGreece(system, b, a))
        return isGeographic(system) ? "Μήπως τα φ και λ είναι ανάποδα;" : "Μήπως τα X και Y είναι ανάποδα;";
    if (isGeographic(system)) {
        for (GeoSystem plane : {GeoSystem::Egsa87, GeoSystem::Tm07})
            if (inGreece(plane, a, b))
                return std::string("Οι συντεταγμένες μοιάζουν με μέτρα του ") + nameOf(plane) + ", όχι με μοίρες.";
        return {};
    }
    const GeoSystem other = system == GeoSystem::Egsa87 ? GeoSystem::Tm07 : GeoSystem::Egsa87;
    if (inGreece(other, a, b))
        return std::string("Οι συντεταγμένες μοιάζουν με του ") + nameOf(other) + ".";
    if (inGreece(GeoSystem::Wgs84, a, b))
        return "Οι συντεταγμένες μοιάζουν με γεωγραφικές (φ, λ σε μοίρες), όχι με μέτρα.";
    if (std::abs(a) < 200000 && std::abs(b) < 200000)
        return "Μήπως το αρχείο είναι ακόμη σε τοπικό σύστημα;";
    return {};
}

}  // namespace tavrelo
