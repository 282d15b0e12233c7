#pragma once
// What the drawing rewriter does to each record: which of its numbers move and to what, and
// which groups an entity left out that the carried entity must state, by the table of
// dxf_groups.h. A record's bytes are written back by the rewriter, with only those numbers
// changed.

#include "drawing/dimension_scan.h"
#include "drawing/dxf_groups.h"
#include "drawing/dxf_transform.h"
#include "drawing/group_stream.h"
#include "drawing/plane_moves.h"

#include <array>
#include <bitset>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavrelo {
class PlaneMapping;
}

namespace tavrelo::dxf {

// The table's rows of one entity type (or header variable, or "" for extended data).
struct TypeRules {
    std::string_view type;
    std::size_t index = 0;  // its place among all types, for counting by type
    std::vector<const GroupRule*> rules;
    std::vector<const PartSwitch*> switches;
    std::vector<const MissingGroup*> missing;  // the groups its entities may leave out
    std::bitset<1100> named;  // the codes that a rule or a switch names: the rest pass at once
    bool ownAxes = false;     // whether its entities are drawn in their own axes (by their extrusion)

    bool names(int code) const { return code >= 0 && code < static_cast<int>(named.size()) && named[code]; }
};

const std::unordered_map<std::string_view, TypeRules>& rulesByType();
const TypeRules* rulesOf(std::string_view type);

// What a piece of the ENTITIES section carried apart adds to the summary.
struct PieceSummary {
    std::map<std::string, long> carried;
    std::vector<StayedEntity> stayed;
    Box seen;
    std::set<std::string> stayedBlocks;
};

class RecordCarrier {
public:
    RecordCarrier(const PlaneMapping& mapping, const DrawingOptions& options, const CarriedBlocks& blocks,
                  const std::string& drawingName);

    // Marks the numbers of the record that move (rewritten, with their new values) and adds
    // the groups it must state (its insertions).
    void handle(Record& r);

    // A piece of the ENTITIES section is carried from here on.
    void startPiece() { section_ = Section::Entities; }
    bool inEntities() const { return section_ == Section::Entities; }

    // With the option to leave what cannot be carried: a POLYLINE or INSERT was just carried,
    // and the VERTEXes or ATTRIBs that follow it may still make it stay. The rewriter holds
    // the records from it to its SEQEND, then asks closeSequence: true when they were all
    // carried; false when one of them stays, and with it the whole entity, whose records are
    // then written as they were read (the summary counts it as staying, by its own type and
    // handle, and forgets what it had counted of it as carried).
    bool holdsSequence() const { return sequence_.open; }
    bool closeSequence();

    PieceSummary pieceSummary();
    // A piece carried apart, whose bytes the output has taken.
    void add(PieceSummary& piece);
    DrawingSummary summary();
    // The blocks (upper case) that model-space dimensions and tables which stayed draw, and
    // those carried with them that hold an entity which stayed.
    const std::set<std::string>& stayedBlocks() const { return stayedBlocks_; }

private:
    enum class Section { None, Header, Tables, Blocks, Entities, Other };
    // What a POLYLINE or INSERT hands on to the VERTEXes or ATTRIBs that follow it.
    struct Parent {
        bool active = false;
        bool carried = false;
        Frame frame;
    };

    void countCarried();
    const TypeRules* rulesFor(std::string_view type);

    void header(Record& r);
    Box cornersOf(const Record& r, std::string_view minName, std::string_view maxName, bool withZ);
    std::size_t setCoordinates(Record& r, std::size_t i, const GroupRule& rule, const double* values, bool withZ,
                               std::string_view what);

    void entity(Record& r, std::string_view type);
    bool frameOf(Record& r, std::string_view type, const TypeRules& rules, Frame& frame);
    void stay(Record& r, std::string_view type, const std::string& why);
    static std::size_t index(const Record& r, int code);
    bool switches(const Record& r, std::size_t i, const PartSwitch& s, std::string_view type) const;
    bool rewrite(Record& r, std::string_view type, const TypeRules& rules, const Frame& frame, bool modelSpace);
    bool unnamed(Record& r, std::size_t i, std::string_view type);
    bool vertical(const Record& r, std::size_t i, std::string_view type) const;
    std::size_t placeBlock(Record& r, std::size_t i, std::string_view type);
    void addMissing(Record& r, std::string_view type, const TypeRules& rules, const Frame& frame);
    std::optional<std::size_t> findInMain(const Record& r, const TypeRules& rules, int code) const;
    std::size_t endOfMain(const Record& r, const TypeRules& rules) const;
    bool leavesMain(const Record& r, std::size_t i, const TypeRules& rules) const;
    void insert(Record& r, std::size_t after, int code, double value, std::string_view type);
    bool clockwiseEdge(const Record& r, std::size_t i, std::string_view type) const;
    std::size_t apply(Record& r, std::size_t i, const GroupRule& rule, const Frame& frame, std::string_view type,
                      bool modelSpace);
    std::size_t following(const Record& r, std::size_t i, int code, int x) const;
    double number(const Record& r, std::size_t i, std::string_view type) const;
    void set(Record& r, std::size_t i, double value, double old, std::string_view type);

    std::string of(const Record& r, std::string_view type) const;
    Failure notANumber(const Record& r, std::size_t i, std::string_view type) const;
    Failure outOfRange(const Record& r, std::size_t i, std::string_view type) const;

    const PlaneMoves& moves() const { return *moves_; }

    const PlaneMoves world_;   // the mapping's moves
    const PlaneMapping scale_;  // the scale alone, for the blocks tables draw in their own axes
    const PlaneMoves scaled_;
    const PlaneMoves* moves_ = &world_;  // the moves of the entity being carried
    const DrawingOptions& options_;
    const CarriedBlocks& blocks_;
    const std::string name_;

    const TypeRules* const extended_ = rulesOf("");
    const TypeRules* current_ = nullptr;  // the rules of the record being carried
    struct KnownType {
        std::string type;
        const TypeRules* rules = nullptr;
        bool used = false;
    };
    std::array<KnownType, 8> knownTypes_;  // the last types met, and their rules
    std::size_t nextKnown_ = 0;            // the one to give way to the next new type
    std::vector<long> carried_ = std::vector<long>(rulesByType().size());  // entities carried, by type index
    std::size_t count_ = 0;  // groups of the record being handled
    Section section_ = Section::None;
    std::string table_;
    enum class Block { Kept, World, Scaled } block_ = Block::Kept;  // the block being read
    std::string blockName_;  // its name, upper case
    Parent parent_;
    // The POLYLINE or INSERT being held (holdsSequence), and what the summary had before it.
    struct Sequence {
        bool open = false, broken = false;
        StayedEntity opener;
        std::vector<long> carried;
        Box seen;
        std::size_t stayed = 0;
    } sequence_;
    // The last start angle met in the record: as read and carried.
    struct AngleStart {
        bool met = false;
        double old = 0, carried = 0;
    } angleStart_;
    Box headerExtents_, seen_;
    DrawingSummary summary_;
    std::set<std::string> stayedBlocks_;
};

}  // namespace tavrelo::dxf
