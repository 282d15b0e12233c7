#include "drawing/plane_moves.h"

#include <numbers>

namespace tavrelo::dxf {

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void normalize(double* a)
{
    const double n = std::sqrt(dot(a, a));
    for (int i = 0; i < 3; ++i)
        a[i] /= n;
}

// The axes of a plane of normal `n` (a unit vector) as CAD programs derive them: its x axis
// is the world's y axis, or near the world's z axis its z axis, crossed with the normal; its y
// axis the normal crossed with its x axis.
void axesOf(const double* n, double (&axes)[3][3])
{
    constexpr double near = 1.0 / 64;
    double* ax = axes[0];
    if (std::abs(n[0]) < near && std::abs(n[1]) < near) {
        ax[0] = n[2], ax[1] = 0, ax[2] = -n[0];
    } else {
        ax[0] = -n[1], ax[1] = n[0], ax[2] = 0;
    }
    normalize(ax);
    double* ay = axes[1];
    ay[0] = n[1] * ax[2] - n[2] * ax[1];
    ay[1] = n[2] * ax[0] - n[0] * ax[2];
    ay[2] = n[0] * ax[1] - n[1] * ax[0];
    normalize(ay);
    for (int i = 0; i < 3; ++i)
        axes[2][i] = n[i];
}

bool isPosition(Move move) { return move == Move::Position || move == Move::OcsPosition; }
bool isOwn(Move move) { return move == Move::OcsPosition || move == Move::OcsDirection || move == Move::OcsVector; }

}  // namespace

PlaneMoves::PlaneMoves(const PlaneMapping& mapping)
    : map_(mapping), k_(mapping.lengthFactor()),
      psiRadians_(mapping.inverse() ? mapping.rotation() : -mapping.rotation()),
      psiDegrees_(psiRadians_ * 180 / std::numbers::pi)
{
    map_.carry(0, 0, shift_[0], shift_[1]);
    shift_[2] = map_.height(0);
}

Frame PlaneMoves::frameOf(const double e[3]) const
{
    Frame frame;
    constexpr double tiny = 1e-12;
    if (std::abs(e[0]) <= tiny && std::abs(e[1]) <= tiny && std::abs(std::abs(e[2]) - 1) <= tiny) {
        frame.axes = e[2] > 0 ? Frame::Axes::Plain : Frame::Axes::Mirrored;
        frame.normal[2] = e[2];
        return frame;
    }
    frame.axes = Frame::Axes::Tilted;
    double n[3] = {e[0], e[1], e[2]};
    normalize(n);
    axesOf(n, frame.from);
    map_.turn(e[0], e[1], frame.normal[0], frame.normal[1]);
    frame.normal[2] = e[2];
    double carried[3] = {frame.normal[0], frame.normal[1], frame.normal[2]};
    normalize(carried);
    axesOf(carried, frame.to);
    // The entity's x axis carried, seen in the carried plane's own axes.
    double x[3];
    map_.turn(frame.from[0][0], frame.from[0][1], x[0], x[1]);
    x[2] = frame.from[0][2];
    frame.turn = std::atan2(dot(x, frame.to[1]), dot(x, frame.to[0]));
    return frame;
}

double PlaneMoves::turned(double angle, double by, double fullTurn)
{
    double a = angle + by;
    if (angle >= 0 && angle <= fullTurn) {
        if (a >= fullTurn)
            a -= fullTurn;
        else if (a < 0)
            a += fullTurn;
    }
    return a;
}

double PlaneMoves::number(Move move, const Frame& frame, double v) const
{
    const bool tilted = frame.axes == Frame::Axes::Tilted;
    const double sign = frame.mirrored() ? -1 : 1;
    const double degrees = tilted ? frame.turn * 180 / std::numbers::pi : sign * psiDegrees_;
    switch (move) {
    case Move::Length:
    case Move::ScaleFactor: return v * k_;
    case Move::Measurement: return v >= 0 ? v * k_ : v;  // a negative number stands for none
    case Move::AngleDegrees:
    case Move::OwnAngleDegrees: return turned(v, degrees, 360);
    case Move::AngleRadians: return turned(v, tilted ? frame.turn : sign * psiRadians_, 2 * std::numbers::pi);
    case Move::NegatedDegrees: return turned(v, -degrees, 360);
    case Move::OcsElevation:
        if (tilted)
            return v + dot(shift_, frame.to[2]);
        return frame.mirrored() ? -map_.height(-v) : map_.height(v);
    default: return v;
    }
}

void PlaneMoves::point(Move move, const Frame& frame, double* v, Box* seen) const
{
    if (frame.axes == Frame::Axes::Tilted && isOwn(move)) {
        tiltedPoint(move, frame, v, seen);
        return;
    }
    const bool mirror = isOwn(move) && frame.mirrored();
    const double x = mirror ? -v[0] : v[0], y = v[1], z = mirror ? -v[2] : v[2];
    double X = 0, Y = 0, Z = z;
    if (isPosition(move)) {
        map_.carry(x, y, X, Y);
        Z = map_.height(z);
        if (seen)
            seen->add(X, Y, Z);
    } else {
        map_.turn(x, y, X, Y);
        if (move == Move::Vector || move == Move::OcsVector) {
            X *= k_;
            Y *= k_;
        } else if (z != 0 && k_ != 1) {
            // A direction out of the plan: its plan part scales and its height does not, so it
            // leans anew; it keeps its length.
            const double length = std::sqrt(x * x + y * y + z * z);
            const double scaled = std::sqrt(k_ * k_ * (X * X + Y * Y) + z * z);
            X *= k_ * length / scaled;
            Y *= k_ * length / scaled;
            Z = z * length / scaled;
        }
    }
    v[0] = mirror ? -X : X;
    v[1] = Y;
    v[2] = mirror ? -Z : Z;
}

void PlaneMoves::placement(const double m[16], double carried[16]) const
{
    double a[16] = {};
    map_.turn(1, 0, a[0], a[4]);
    map_.turn(0, 1, a[1], a[5]);
    for (int i : {0, 1, 4, 5})
        a[i] *= k_;
    a[10] = 1;
    a[3] = shift_[0];
    a[7] = shift_[1];
    a[11] = shift_[2];
    a[15] = 1;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            double sum = 0;
            for (int i = 0; i < 4; ++i)
                sum += a[row * 4 + i] * m[i * 4 + column];
            carried[row * 4 + column] = sum;
        }
}

// A point or direction in a tilted plane's own axes: into the world, carried there (rigidly:
// the mapping does not scale such a drawing), and seen in the carried plane's axes.
void PlaneMoves::tiltedPoint(Move move, const Frame& frame, double* v, Box* seen) const
{
    double w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = v[0] * frame.from[0][i] + v[1] * frame.from[1][i] + v[2] * frame.from[2][i];
    double W[3];
    if (isPosition(move)) {
        map_.carry(w[0], w[1], W[0], W[1]);
        W[2] = map_.height(w[2]);
        if (seen)
            seen->add(W[0], W[1], W[2]);
    } else {
        map_.turn(w[0], w[1], W[0], W[1]);
        W[2] = w[2];
    }
    for (int i = 0; i < 3; ++i)
        v[i] = dot(W, frame.to[i]);
}

}  // namespace tavrelo::dxf
