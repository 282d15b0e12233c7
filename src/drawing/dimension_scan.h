#pragma once
// The first pass over a drawing: the blocks that model-space dimensions draw, which are carried
// with them (their geometry is drawn in world coordinates), and the blocks that model-space
// tables draw (in the table's own axes, so that they only take the scale).

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace tavrelo::dxf {

class PieceBoard;

struct CarriedBlocks {
    std::set<std::string> world;   // drawn by model-space dimensions: carried as the world is
    std::set<std::string> scaled;  // drawn by model-space tables: scaled about their origin
    // Drawn by a model-space dimension or table that stays as it was (one the rewriter cannot
    // carry, left with the option to skip): kept, and every entity that draws it stays too.
    std::set<std::string> kept;
};

// Whether entities of the type draw their geometry in a block of their own (dimensions and tables).
bool drawsBlock(std::string_view type);

// The names (upper case) of the blocks that model-space dimensions and tables name in their
// group 2. A block that one elsewhere (in paper space or inside another block) names too is
// refused: it cannot be both carried and left. With a board, the scan of a text drawing also
// offers it where the pieces of the ENTITIES section start, about every `pieceBytes` bytes.
CarriedBlocks carriedBlocks(const std::string& path, PieceBoard* board = nullptr, std::uint64_t pieceBytes = 0);

}  // namespace tavrelo::dxf
