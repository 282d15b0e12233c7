#pragma once
// The first pass over a drawing: the blocks that model-space dimensions draw, which are carried
// with them (their geometry is drawn in world coordinates), and the blocks that model-space
// tables draw (in the table's own axes, so that they only take the scale).

#include <cstdint>
#include <set>
#include <string>

namespace tavrelo::dxf {

class PieceBoard;

struct CarriedBlocks {
    std::set<std::string> world;   // drawn by model-space dimensions: carried as the world is
    std::set<std::string> scaled;  // drawn by model-space tables: scaled about their origin
};

// The names (upper case) of the blocks that model-space dimensions and tables name in their
// group 2. A block that one elsewhere (in paper space or inside another block) names too is
// refused: it cannot be both carried and left. With a board, the scan of a text drawing also
// offers it where the pieces of the ENTITIES section start, about every `pieceBytes` bytes.
CarriedBlocks carriedBlocks(const std::string& path, PieceBoard* board = nullptr, std::uint64_t pieceBytes = 0);

}  // namespace tavrelo::dxf
