#include "drawing/record_carrier.h"

#include "text/failure.h"
#include "transform/plane_mapping.h"

#include <algorithm>

namespace tavrelo::dxf {

const std::unordered_map<std::string_view, TypeRules>& rulesByType()
{
    static const auto* const byType = [] {
        auto* map = new std::unordered_map<std::string_view, TypeRules>;
        const auto addRule = [](TypeRules& rules, const GroupRule& r) {
            rules.rules.push_back(&r);
            rules.named.set(r.code);
            rules.ownAxes = rules.ownAxes || r.move == Move::OcsPosition || r.move == Move::OcsDirection ||
                            r.move == Move::OcsVector || r.move == Move::OcsElevation || r.move == Move::OwnAngleDegrees;
        };
        for (const GroupRule& r : groupRules())
            if (r.type != "*")
                addRule((*map)[r.type], r);
        for (const PartSwitch& s : partSwitches()) {
            (*map)[s.type].switches.push_back(&s);
            (*map)[s.type].named.set(s.code);
        }
        for (const TypeAlias& a : typeAliases())
            (*map)[a.alias] = map->at(a.of);
        for (const MissingGroup& m : missingGroups())
            (*map)[m.type].missing.push_back(&m);
        // What every entity may hold, after what its type says.
        for (auto& [type, rules] : *map)
            if (!type.empty() && type.front() != '$' && type.front() != '*')
                for (const GroupRule& r : groupRules())
                    if (r.type == "*")
                        addRule(rules, r);
        std::size_t index = 0;
        for (auto& [type, rules] : *map) {
            rules.type = type;
            rules.index = index++;
        }
        return map;
    }();
    return *byType;
}

const TypeRules* rulesOf(std::string_view type)
{
    const auto& map = rulesByType();
    const auto it = map.find(type);
    return it == map.end() ? nullptr : &it->second;
}

namespace {

bool holds(When when, long flags, bool clockwise)
{
    switch (when) {
    case When::Counterclockwise: return !clockwise;
    case When::Clockwise: return clockwise;
    case When::Always: return true;
    case When::FlatPolyline: return (flags & (8 | 16 | 64)) == 0;
    case When::WorldPolyline: return (flags & (8 | 16 | 64)) != 0;
    case When::FlatVertex: return (flags & (32 | 64 | 128)) == 0;
    case When::WorldVertex: return (flags & (32 | 64)) != 0;
    case When::FaceRecord: return (flags & (64 | 128)) == 128;
    case When::Measured: return (flags & 7) != 2 && (flags & 7) != 5;
    case When::Angular: return (flags & 7) == 2 || (flags & 7) == 5;
    case When::Linear: return (flags & 7) == 0;
    case When::Radial: return (flags & 7) == 3 || (flags & 7) == 4;
    case When::Ordinate: return (flags & 7) == 6;
    }
    return false;
}

// Whether a group code is of the ranges whose numbers are coordinates, angles or directions:
// every such group an entity holds must be in the table.
bool geometric(int code)
{
    return (code >= 10 && code <= 39) || (code >= 50 && code <= 58) || (code >= 110 && code <= 139) ||
           (code >= 210 && code <= 239) || (code >= 1010 && code <= 1059);
}

bool isPoint(Move move)
{
    return move == Move::Position || move == Move::OcsPosition || move == Move::Direction ||
           move == Move::OcsDirection || move == Move::Vector || move == Move::OcsVector || move == Move::Normal ||
           move == Move::Axis;
}

// Why an entity of a type the table does not carry stays.
std::string whyNotCarried(std::string_view type)
{
    for (const RefusedType& refused : refusedTypes())
        if (type == refused.type || (refused.type == "SURFACE" && type.ends_with("SURFACE")))
            return std::string(refused.why);
    return "είναι τύπος οντότητας που το πρόγραμμα δεν γνωρίζει, άρα και δεν μεταφέρει";
}

// The parameters of the scale of a mapping alone: no turn, no shift.
TransformParameters scaleOf(const PlaneMapping& mapping)
{
    const Value zero = Value::makeNumber(0);
    return {zero, zero, zero, zero, Value::makeNumber(mapping.lengthFactor()), zero, zero};
}

}  // namespace

RecordCarrier::RecordCarrier(const PlaneMapping& mapping, const DrawingOptions& options, const CarriedBlocks& blocks,
                             const std::string& drawingName)
    : world_(mapping), scale_(scaleOf(mapping), "", Direction::Forward), scaled_(scale_), options_(options),
      blocks_(blocks), name_(drawingName)
{
}

void RecordCarrier::handle(Record& r)
{
    count_ = r.groups.size();
    const std::string_view type = r.type();
    // A section of the drawing names itself first; a section plane is an entity.
    if (is(type, "SECTION") &&
        ((count_ > 1 && r.groups[1].code == 2) || (section_ != Section::Entities && section_ != Section::Blocks))) {
        parent_ = {};
        const std::string name = upper(r.find(2));
        section_ = name == "HEADER" ? Section::Header
                 : name == "TABLES" ? Section::Tables
                 : name == "BLOCKS" ? Section::Blocks
                 : name == "ENTITIES" ? Section::Entities
                                      : Section::Other;
        if (section_ == Section::Header)
            header(r);
        return;
    }
    if (is(type, "ENDSEC")) {
        section_ = Section::None;
        return;
    }
    switch (section_) {
    case Section::Tables:
        if (type == "TABLE")
            table_ = upper(r.find(2));
        else if (type == "VPORT" && table_ == "VPORT" && upper(r.find(2)) == "*ACTIVE")
            rewrite(r, "*ACTIVE", *rulesOf("*ACTIVE"), Frame{}, false);
        return;
    case Section::Blocks:
        if (type == "BLOCK") {
            blockName_ = upper(r.find(2));
            block_ = blocks_.world.count(blockName_) ? Block::World
                   : blocks_.scaled.count(blockName_) ? Block::Scaled
                                                      : Block::Kept;
            parent_ = {};
        } else if (type == "ENDBLK") {
            block_ = Block::Kept;
        } else if (block_ != Block::Kept) {
            moves_ = block_ == Block::Scaled ? &scaled_ : &world_;
            entity(r, type);
            moves_ = &world_;
        }
        return;
    case Section::Entities: entity(r, type); return;
    default: return;
    }
}

void RecordCarrier::countCarried()
{
    for (const auto& [type, rules] : rulesByType())
        if (carried_[rules.index] > 0)
            summary_.carried[std::string(type)] += carried_[rules.index];
    std::fill(carried_.begin(), carried_.end(), 0);
}

PieceSummary RecordCarrier::pieceSummary()
{
    countCarried();
    return {std::move(summary_.carried), std::move(summary_.stayed), seen_, std::move(stayedBlocks_)};
}

void RecordCarrier::add(PieceSummary& piece)
{
    for (const auto& [type, count] : piece.carried)
        summary_.carried[type] += count;
    summary_.stayed.insert(summary_.stayed.end(), piece.stayed.begin(), piece.stayed.end());
    stayedBlocks_.insert(piece.stayedBlocks.begin(), piece.stayedBlocks.end());
    if (piece.seen.valid()) {
        seen_.add(piece.seen.min[0], piece.seen.min[1], piece.seen.min[2]);
        seen_.add(piece.seen.max[0], piece.seen.max[1], piece.seen.max[2]);
    }
    parent_ = {};
}

DrawingSummary RecordCarrier::summary()
{
    countCarried();
    const Box& box = headerExtents_.valid() ? headerExtents_ : seen_;
    if (box.valid()) {
        summary_.hasExtents = true;
        std::copy(box.min, box.min + 3, summary_.extentMin);
        std::copy(box.max, box.max + 3, summary_.extentMax);
    }
    return summary_;
}

// The rules of an entity type, looked up once for each of the last few types met (the types
// of a drawing's entities take turns: an INSERT, its ATTRIBs, its SEQEND, a LINE).
const TypeRules* RecordCarrier::rulesFor(std::string_view type)
{
    for (const KnownType& known : knownTypes_)
        if (known.used && same(known.type, type))
            return known.rules;
    KnownType& slot = knownTypes_[nextKnown_];
    nextKnown_ = (nextKnown_ + 1) % knownTypes_.size();
    slot = {std::string(type), rulesOf(type), true};
    return slot.rules;
}

// ---- header

void RecordCarrier::header(Record& r)
{
    // The boxes first: each becomes the box of its carried corners.
    Box ext = cornersOf(r, "$EXTMIN", "$EXTMAX", true);
    Box lim = cornersOf(r, "$LIMMIN", "$LIMMAX", false);
    if (ext.valid())
        headerExtents_ = ext;
    std::string_view variable;
    const TypeRules* rules = nullptr;
    for (std::size_t i = 1; i < count_; ++i) {
        const Group& g = r.groups[i];
        if (g.code == 9) {
            variable = r.text(i);
            rules = rulesOf(variable);
            continue;
        }
        if (!rules)
            continue;
        for (const GroupRule* rule : rules->rules) {
            if (rule->code != g.code)
                continue;
            if (rule->move == Move::BoxCorner) {
                const Box& box = variable.substr(0, 4) == "$EXT" ? ext : lim;
                if (box.valid()) {
                    const double* corner = variable.ends_with("MIN") ? box.min : box.max;
                    i = setCoordinates(r, i, *rule, corner, box.hasZ, variable);
                }
            } else {
                current_ = rules;
                i = apply(r, i, *rule, Frame{}, variable, false);
            }
            break;
        }
    }
}

// The box of the carried corners of the box that two header variables hold (x, y and, with
// `withZ`, z), or an empty box when either is missing or the box is empty.
Box RecordCarrier::cornersOf(const Record& r, std::string_view minName, std::string_view maxName, bool withZ)
{
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    int found = 0;
    std::string_view variable;
    for (std::size_t i = 1; i < count_; ++i) {
        const Group& g = r.groups[i];
        if (g.code == 9) {
            variable = r.text(i);
            continue;
        }
        double* target = variable == minName ? lo : variable == maxName ? hi : nullptr;
        if (!target || g.code % 10 != 0 || g.code < 10 || g.code > (withZ ? 30 : 20))
            continue;
        target[g.code / 10 - 1] = number(r, i, variable);
        found |= (target == lo ? 1 : 2) << (g.code / 10 - 1) * 2;
    }
    Box box;
    // A box without heights (or with a height on one corner only) keeps heights of 0.
    withZ = withZ && (found & 0x30) == 0x30;
    if ((found & 0x0F) != 0x0F || !(lo[0] <= hi[0] && lo[1] <= hi[1]) || (withZ && !(lo[2] <= hi[2])))
        return box;
    const PlaneMapping& map = world_.mapping();
    for (double x : {lo[0], hi[0]})
        for (double y : {lo[1], hi[1]}) {
            double X, Y;
            map.carry(x, y, X, Y);
            box.add(X, Y, withZ ? map.height(lo[2]) : 0);
            box.add(X, Y, withZ ? map.height(hi[2]) : 0);
        }
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(box.min[k]) || !std::isfinite(box.max[k]))
            throw outOfRange(r, 1, std::string(minName));
    if (!withZ) {
        box.min[2] = box.max[2] = 0;
        box.hasZ = false;
    }
    return box;
}

std::size_t RecordCarrier::setCoordinates(Record& r, std::size_t i, const GroupRule& rule, const double* values,
                                          bool withZ, std::string_view what)
{
    const std::string name(what);
    set(r, i, values[0], number(r, i, name), name);
    if (i + 1 < count_ && r.groups[i + 1].code == rule.y) {
        ++i;
        set(r, i, values[1], number(r, i, name), name);
    }
    if (rule.z && i + 1 < count_ && r.groups[i + 1].code == rule.z) {
        ++i;
        if (withZ)
            set(r, i, values[2], number(r, i, name), name);
    }
    return i;
}

// ---- entities

void RecordCarrier::entity(Record& r, std::string_view type)
{
    if (is(type, "SEQEND")) {  // it ends a POLYLINE's VERTEXes or an INSERT's ATTRIBs, and carries nothing
        parent_ = {};
        return;
    }
    const bool follower = is(type, "VERTEX") || is(type, "ATTRIB");
    if (follower && parent_.active && !parent_.carried)
        return;
    const bool opensSequence = is(type, "POLYLINE") || is(type, "INSERT");
    if (!follower)
        parent_ = {};
    if (opensSequence)
        parent_ = {true, false, Frame{}};

    long paper = 0;
    if (!r.findWhole(67, paper))
        throw notANumber(r, index(r, 67), type);
    if (paper == 1)
        return;  // paper space stays

    const TypeRules* rules = rulesFor(type);
    if (!rules || type.empty() || type.front() == '$' || type.front() == '*') {
        stay(r, type, whyNotCarried(type));
        return;
    }

    if (!blocks_.kept.empty() && section_ == Section::Entities && drawsBlock(type) && blocks_.kept.count(upper(r.find(2)))) {
        stay(r, type,
             "σχεδιάζεται με το μπλοκ " + inQuotes(std::string(r.find(2))) +
                 ", που μένει όπως είναι, γιατί το σχεδιάζει και οντότητα που δεν μεταφέρεται");
        return;
    }
    Frame frame;
    if (!frameOf(r, type, *rules, frame))
        return;
    const bool held = opensSequence && options_.skipUnknown;
    if (held)
        sequence_ = {false, false, {std::string(type), std::string(r.find(5)), r.line}, carried_, seen_,
                     summary_.stayed.size()};
    if (!rewrite(r, type, *rules, frame, true))
        return;
    ++carried_[rules->index];
    if (opensSequence) {
        parent_ = {true, true, frame};
        sequence_.open = held;
    }
}

bool RecordCarrier::closeSequence()
{
    Sequence s = std::move(sequence_);
    sequence_ = {};
    if (!s.broken)
        return true;
    carried_ = std::move(s.carried);
    seen_ = s.seen;
    summary_.stayed.resize(s.stayed);
    summary_.stayed.push_back(std::move(s.opener));
    return false;
}

// The entity's own axes, by its extrusion (a VERTEX of a polyline: the polyline's). False,
// with the entity left or refused, when they cannot be carried.
bool RecordCarrier::frameOf(Record& r, std::string_view type, const TypeRules& rules, Frame& frame)
{
    // Its flags (70) and extrusion (210, 220, 230): the first of each, in one pass.
    std::size_t at[4] = {0, 0, 0, 0};
    for (std::size_t i = count_ - 1; i > 0; --i) {
        const int c = r.groups[i].code;
        if (c == 70)
            at[3] = i;
        else if (c == 210 || c == 220 || c == 230)
            at[(c - 210) / 10] = i;
    }
    long flags = 0;
    if (at[3] && !r.whole(at[3], flags))
        throw notANumber(r, at[3], type);
    if (is(type, "VERTEX") && parent_.active) {
        frame = parent_.frame;
        frame.flags = flags;
        return true;
    }
    frame.axes = Frame::Axes::Plain;
    frame.flags = flags;
    if (!at[0] && !at[1] && !at[2])
        return true;  // the world's own axes
    frame = {};
    frame.flags = flags;
    double e[3] = {0, 0, 1};
    for (int k = 0; k < 3; ++k)
        if (at[k])
            e[k] = number(r, at[k], type);
    if (e[0] == 0 && e[1] == 0 && e[2] == 0) {
        if (!rules.ownAxes)
            return true;  // a curve that lies in no plane of its own (a spline's normal of 0, 0, 0)
        stay(r, type, "έχει μηδενική διεύθυνση εξώθησης (210, 220, 230): οι άξονές της δεν ορίζονται");
        return false;
    }
    const Frame axes = moves().frameOf(e);
    if (axes.axes == Frame::Axes::Tilted && moves().k() != 1) {
        stay(r, type,
             "βρίσκεται σε κεκλιμένο επίπεδο (διεύθυνση εξώθησης 210, 220, 230), που με κλίμακα διαφορετική από 1 "
             "δεν μένει όμοιο (τα x και y αλλάζουν κλίμακα, το z όχι). Μεταφέρεται ακριβώς με παραμέτρους χωρίς "
             "κλίμακα (κλίμακα 1)");
        return false;
    }
    if (rules.ownAxes) {
        frame = axes;
        frame.flags = flags;
    }
    return true;
}

void RecordCarrier::stay(Record& r, std::string_view type, const std::string& why)
{
    const std::string handle(r.find(5));
    if (!options_.skipUnknown)
        throw Failure("Η οντότητα " + inQuotes(std::string(type)) + " (handle " + inQuotes(handle.empty() ? "-" : handle) +
                      ", " + r.where(0) + ") του σχεδίου " + inQuotes(name_) + " " + why +
                      ". Με την επιλογή παράλειψης μένει όπως είναι." + kNothingWritten);
    for (Group& g : r.groups)
        g.rewritten = g.dropped = false;
    r.insertions.clear();
    summary_.stayed.push_back({std::string(type), handle, r.line});
    if (section_ == Section::Entities && drawsBlock(type) && !r.find(2).empty())
        stayedBlocks_.insert(upper(r.find(2)));  // its block must stay too
    else if (section_ == Section::Blocks)
        stayedBlocks_.insert(blockName_);  // and so must the block it is part of, and what draws it
    if (parent_.active && parent_.carried)
        sequence_.broken = true;  // a VERTEX or ATTRIB of a POLYLINE or INSERT already carried
    if (parent_.active)
        parent_.carried = false;
}

std::size_t RecordCarrier::index(const Record& r, int code)
{
    for (std::size_t i = 0; i < r.groups.size(); ++i)
        if (r.groups[i].code == code)
            return i;
    return 0;
}

// Whether group i leads the entity into the part that switch `s` names.
bool RecordCarrier::switches(const Record& r, std::size_t i, const PartSwitch& s, std::string_view type) const
{
    if (!s.text.empty())
        return r.text(i) == s.text;
    if (s.mask == 0)
        return true;
    long v = 0;
    if (!r.whole(i, v))
        throw notANumber(r, i, type);
    return (v & s.mask) == s.value;
}

// Every group of the record that the rules of its type name, moved. An entity's group of the
// geometric ranges that the table does not name (for its part) leaves the entity as it was, or
// refuses the drawing, since nobody can tell how it moves. False when the entity stays.
bool RecordCarrier::rewrite(Record& r, std::string_view type, const TypeRules& rules, const Frame& frame, bool modelSpace)
{
    const TypeRules& extended = *extended_;
    const bool entity = modelSpace;
    current_ = &rules;
    Part part = Part::Main, extendedPart = Part::Main;
    bool clockwise = false;
    int markers = 0;  // subclass markers met
    angleStart_ = {};
    for (std::size_t i = 1; i < count_; ++i) {
        const int code = r.groups[i].code;
        if (r.groups[i].taken)
            continue;  // the y or z of a point met before
        const bool inExtended = code >= 1000;
        const TypeRules& set = inExtended ? extended : rules;
        if (code == 100)
            ++markers;
        if (entity && part == Part::Main && (code == 92 || code == 160) && markers <= 1 && i + 1 < count_ &&
            r.groups[i + 1].code == 310) {
            // A picture of the entity for programs that do not know it, drawn where it was: left
            // out, since it would show the entity where it no longer is.
            r.groups[i].dropped = true;
            while (i + 1 < count_ && r.groups[i + 1].code == 310)
                r.groups[++i].dropped = true;
            continue;
        }
        if (!set.names(code)) {
            if (entity && geometric(code))
                return unnamed(r, i, type);
            continue;
        }
        Part& current = inExtended ? extendedPart : part;
        for (const PartSwitch* s : set.switches) {
            if (s->code != code || !(s->from & bit(current)) || !switches(r, i, *s, type))
                continue;
            current = s->to;
            if (current == Part::HatchArc)
                clockwise = clockwiseEdge(r, i, type);
            break;
        }
        const GroupRule* found = nullptr;
        for (const GroupRule* rule : set.rules)
            if (rule->code == code && rule->part == current && holds(rule->when, frame.flags, clockwise)) {
                found = rule;
                break;
            }
        if (!found) {
            if (entity && geometric(code))
                return unnamed(r, i, type);
            continue;
        }
        if (found->move == Move::Stays)
            continue;
        if ((found->move == Move::Axis || found->move == Move::Normal) && moves().k() != 1 && !vertical(r, i, type)) {
            // A helix about a leaning axis, or a plane that leans (an extrusion met in the frame
            // already, or the normal of a part): x and y would scale, z not.
            stay(r, type,
                 (found->move == Move::Axis ? "έχει άξονα που δεν είναι κατακόρυφος (ομάδα "
                                            : "βρίσκεται σε κεκλιμένο επίπεδο (ομάδα ") +
                     std::to_string(code) +
                     "), που με κλίμακα διαφορετική από 1 δεν μένει όμοιο, γιατί τα x και y αλλάζουν κλίμακα και το z "
                     "όχι. Μεταφέρεται ακριβώς με παραμέτρους χωρίς κλίμακα (κλίμακα 1)");
            return false;
        }
        i = found->move == Move::Matrix ? placeBlock(r, i, type) : apply(r, i, *found, frame, type, modelSpace);
    }
    if (modelSpace)
        addMissing(r, type, rules, frame);
    return true;
}

// An entity's group of the geometric ranges that the table does not name.
bool RecordCarrier::unnamed(Record& r, std::size_t i, std::string_view type)
{
    stay(r, type,
         "έχει ομάδα με κωδικό " + std::to_string(r.groups[i].code) + " (" + r.where(i) +
             "), αριθμό θέσης, γωνίας ή διεύθυνσης που το πρόγραμμα δεν ξέρει πώς να μεταφέρει");
    return false;
}

// Whether the direction at `i` (x, y, then z) is vertical: its x and y are 0, but for the
// rounding of a direction computed by its writer (as the frame of an extrusion allows).
bool RecordCarrier::vertical(const Record& r, std::size_t i, std::string_view type) const
{
    const int code = r.groups[i].code;
    const auto at = [&](std::size_t j, int c) { return j < count_ && r.groups[j].code == c ? number(r, j, type) : 0.0; };
    const double x = number(r, i, type), y = at(i + 1, code + 10), z = at(i + 2, code + 20);
    const double tiny = 1e-12 * std::sqrt(x * x + y * y + z * z);
    return std::abs(x) <= tiny && std::abs(y) <= tiny;
}

// The 16 groups from `i` on, a 4 x 4 matrix by rows that places a block in the world, carried:
// the mapping's own matrix times it. Returns the index of the last.
std::size_t RecordCarrier::placeBlock(Record& r, std::size_t i, std::string_view type)
{
    const int code = r.groups[i].code;
    if (i + 16 > count_ || std::any_of(r.groups.begin() + static_cast<std::ptrdiff_t>(i),
                                       r.groups.begin() + static_cast<std::ptrdiff_t>(i + 16),
                                       [code](const Group& g) { return g.code != code; }))
        throw Failure("Στη " + r.where(i) + " του σχεδίου " + inQuotes(name_) + " ο πίνακας τοποθέτησης (κωδικός " +
                      std::to_string(code) + ") " + of(r, type) + " δεν έχει και τους 16 αριθμούς του." +
                      kNothingWritten);
    double m[16];
    for (int k = 0; k < 16; ++k)
        m[k] = number(r, i + k, type);
    double carried[16];
    moves().placement(m, carried);
    for (int k = 0; k < 16; ++k)
        set(r, i + k, carried[k], m[k], type);
    return i + 15;
}

// The groups of the table of missing groups that the record leaves out, moved, each after its
// anchor.
void RecordCarrier::addMissing(Record& r, std::string_view type, const TypeRules& rules, const Frame& frame)
{
    if (rules.missing.empty())
        return;
    // Where the entity's own part ends, found once for every group it may leave out.
    const std::size_t end = endOfMain(r, rules);
    const auto findInMain = [&](const Record& r, const TypeRules&, int code) -> std::optional<std::size_t> {
        for (std::size_t i = 1; i <= end; ++i)
            if (r.groups[i].code == code)
                return i;
        return std::nullopt;
    };
    for (const MissingGroup* missing : rules.missing) {
        const MissingGroup& m = *missing;
        if (!holds(m.when, frame.flags, false) || findInMain(r, rules, m.code) ||
            (m.unless && findInMain(r, rules, m.unless)))
            continue;
        std::size_t at = 0;
        if (m.after) {
            const auto anchor = findInMain(r, rules, m.after);
            if (!anchor)
                continue;
            at = *anchor;
            while (at + 1 < count_ && (r.groups[at + 1].code == m.after + 10 || r.groups[at + 1].code == m.after + 20))
                ++at;
        } else if (const auto anchor = findInMain(r, rules, m.before)) {
            at = *anchor - 1;
        } else {
            at = end;
        }
        const GroupRule* rule = nullptr;
        for (const GroupRule* candidate : rules.rules)
            if (candidate->code == m.code && candidate->part == Part::Main && holds(candidate->when, frame.flags, false))
                rule = candidate;
        if (!rule || (rule->y && findInMain(r, rules, rule->y)) || (rule->z && findInMain(r, rules, rule->z)))
            continue;
        // Only a default that the mapping changes needs stating.
        if (!isPoint(rule->move)) {
            const double value = moves().number(rule->move, frame, m.value);
            if (value == m.value)
                continue;
            if (m.wholePoint) {
                insert(r, at, m.code - 20, 0, type);
                insert(r, at, m.code - 10, 0, type);
            }
            insert(r, at, m.code, value, type);
            continue;
        }
        double values[3] = {m.value, m.y, m.z};
        moves().point(rule->move, frame, values, nullptr);
        if (values[0] == m.value && values[1] == m.y && values[2] == m.z)
            continue;
        const int codes[3] = {m.code, rule->y, rule->z};
        for (int k = 0; k < 3; ++k)
            if (codes[k])
                insert(r, at, codes[k], values[k], type);
    }
}

// The index of the first group of `code` in the entity's own part: before any extended data
// and before the first group that leads into another part.
std::optional<std::size_t> RecordCarrier::findInMain(const Record& r, const TypeRules& rules, int code) const
{
    const bool parts = !rules.switches.empty();
    for (std::size_t i = 1; i < count_; ++i) {
        const int c = r.groups[i].code;
        if (c == code)
            return i;
        if (c >= 1000)
            break;
        if (parts && rules.names(c) && leavesMain(r, i, rules))
            break;
    }
    return std::nullopt;
}

// Whether group i leads the entity out of its own part.
bool RecordCarrier::leavesMain(const Record& r, std::size_t i, const TypeRules& rules) const
{
    for (const PartSwitch* s : rules.switches)
        if (s->code == r.groups[i].code && (s->from & bit(Part::Main)) && switches(r, i, *s, rules.type))
            return true;
    return false;
}

// The last group of the entity's own part.
std::size_t RecordCarrier::endOfMain(const Record& r, const TypeRules& rules) const
{
    const bool parts = !rules.switches.empty();
    for (std::size_t i = 1; i < count_; ++i) {
        const int code = r.groups[i].code;
        if (code >= 1000 || (parts && rules.names(code) && leavesMain(r, i, rules)))
            return i - 1;
    }
    return count_ - 1;
}

void RecordCarrier::insert(Record& r, std::size_t after, int code, double value, std::string_view type)
{
    if (!std::isfinite(value))
        throw outOfRange(r, after, type);
    r.insertions.push_back({after, code, value == 0 ? 0.0 : value});
}

// Whether the arc edge of a hatch whose type stands at `i` is drawn clockwise: its group 73,
// before the next edge or path, is 0.
bool RecordCarrier::clockwiseEdge(const Record& r, std::size_t i, std::string_view type) const
{
    for (std::size_t j = i + 1; j < count_; ++j) {
        const int code = r.groups[j].code;
        if (code == 72 || code == 92 || code == 75 || code == 97)
            break;
        if (code == 73) {
            long ccw = 0;
            if (!r.whole(j, ccw))
                throw notANumber(r, j, type);
            return ccw == 0;
        }
    }
    return false;
}

// Moves the group at `i` (with the y and z that follow it) by `rule`; returns the index of the
// last group it took.
std::size_t RecordCarrier::apply(Record& r, std::size_t i, const GroupRule& rule, const Frame& frame,
                                 std::string_view type, bool modelSpace)
{
    if (!isPoint(rule.move)) {
        if (rule.move == Move::BoxCorner)
            return i;
        const double old = number(r, i, type);
        double value = 0;
        if (rule.move == Move::EndDegrees || rule.move == Move::NegatedEndDegrees) {
            const Move as = rule.move == Move::EndDegrees ? Move::AngleDegrees : Move::NegatedDegrees;
            value = moves().number(as, frame, old);
            // A full circle, from its start round to the same angle, stays a full circle.
            const double sweep = old - angleStart_.old;
            if (angleStart_.met && sweep != 0 && std::fmod(sweep, 360) == 0)
                value = angleStart_.carried + sweep;
        } else {
            value = moves().number(rule.move, frame, old);
        }
        if (rule.move == Move::AngleDegrees || rule.move == Move::NegatedDegrees || rule.move == Move::OwnAngleDegrees)
            angleStart_ = {true, old, value};
        set(r, i, value, old, type);
        return i;
    }
    // Two or three coordinates: the y follows the x, and the z the y; drawings of the first
    // releases write the x of every point first, then the y of every point, then the z.
    // A header holds one variable after another, each point whole in its place.
    const bool header = !type.empty() && type.front() == '$';
    std::size_t iy = i + 1, iz = i + 2;
    const bool adjacent = iy < count_ && r.groups[iy].code == rule.y;
    if (!adjacent) {
        iy = header ? 0 : following(r, i, rule.y, rule.code);
        if (iy == 0)
            throw Failure("Στη " + r.where(i) + " του σχεδίου " + inQuotes(name_) + " η συντεταγμένη x (κωδικός " +
                          std::to_string(rule.code) + ") " + of(r, type) + " δεν ακολουθείται από την y (κωδικός " +
                          std::to_string(rule.y) + ")." + kNothingWritten);
        iz = rule.z ? following(r, i, rule.z, rule.code) : 0;
        r.groups[iy].taken = true;
        if (iz)
            r.groups[iz].taken = true;
    }
    const bool hasZ = rule.z != 0 && (adjacent ? iz < count_ && r.groups[iz].code == rule.z : iz != 0);
    double v[3] = {number(r, i, type), number(r, iy, type), hasZ ? number(r, iz, type) : 0};
    const bool position = rule.move == Move::Position || rule.move == Move::OcsPosition;
    const double old[3] = {v[0], v[1], v[2]};
    const Move move = rule.move == Move::Normal || rule.move == Move::Axis ? Move::Direction : rule.move;
    moves().point(move, frame, v, modelSpace && position && moves_ == &world_ ? &seen_ : nullptr);
    set(r, i, v[0], old[0], type);
    set(r, iy, v[1], old[1], type);
    if (hasZ)
        set(r, iz, v[2], old[2], type);
    // A point written without its z stands at 0, which the height shift moves.
    if (!hasZ && rule.z != 0 && position && rule.code < 1000 && v[2] != 0 && (header || !findInMain(r, *current_, rule.z)))
        insert(r, iy, rule.z, v[2], type);
    return adjacent ? (hasZ ? iz : iy) : i;
}

// The first group of `code` after group i that no point has taken, before the next group of
// the code `x` at i; 0 when there is none.
std::size_t RecordCarrier::following(const Record& r, std::size_t i, int code, int x) const
{
    for (std::size_t j = i + 1; j < count_ && r.groups[j].code != x; ++j)
        if (r.groups[j].code == code && !r.groups[j].taken)
            return j;
    return 0;
}

double RecordCarrier::number(const Record& r, std::size_t i, std::string_view type) const
{
    double x = 0;
    if (!r.number(i, x))
        throw notANumber(r, i, type);
    return x;
}

// The group at `i`, which read `old`, is to hold `value`.
inline void RecordCarrier::set(Record& r, std::size_t i, double value, double old, std::string_view type)
{
    if (!std::isfinite(value))
        throw outOfRange(r, i, type);
    Group& g = r.groups[i];
    if (old == value && std::signbit(old) == std::signbit(value))
        return;  // unchanged: the line stays as written
    g.rewritten = true;
    g.value = value == 0 ? 0.0 : value;
}

// "of the entity TYPE (handle H)" or "of the header variable $X".
std::string RecordCarrier::of(const Record& r, std::string_view type) const
{
    if (!type.empty() && type.front() == '$')
        return "της μεταβλητής " + inQuotes(std::string(type));
    const std::string handle(r.find(5));
    return "της οντότητας " + inQuotes(std::string(type.empty() ? r.type() : type)) + " (handle " +
           inQuotes(handle.empty() ? "-" : handle) + ")";
}

Failure RecordCarrier::notANumber(const Record& r, std::size_t i, std::string_view type) const
{
    const Group& g = r.groups[i];
    // A binary drawing's number that is no number is an infinity or a NaN; its bytes are not text.
    std::string value(r.value(g));
    if (r.binary())
        value = g.valueEnd - g.valueBegin == 8 ? "άπειρο ή NaN" : "όχι αριθμός " + std::to_string(g.valueEnd - g.valueBegin) + " bytes";
    return Failure("Η " + r.where(i, true) + " του σχεδίου " + inQuotes(name_) + " (κωδικός ομάδας " +
                   std::to_string(g.code) + " " + of(r, type) + ") δεν είναι αριθμός: " + inQuotes(value) + "." +
                   kNothingWritten);
}

Failure RecordCarrier::outOfRange(const Record& r, std::size_t i, std::string_view type) const
{
    const Group& g = r.groups[i];
    return Failure("Ο αριθμός στη " + r.where(i, true) + " του σχεδίου " + inQuotes(name_) + " (κωδικός ομάδας " +
                   std::to_string(g.code) + " " + of(r, type) + ") βγαίνει εκτός ορίων αριθμών όταν μεταφερθεί." +
                   kNothingWritten);
}

}  // namespace tavrelo::dxf
