#pragma once
// The first pass over a drawing: the blocks that model-space dimensions draw, which are carried
// with them (their geometry is drawn in world coordinates).

#include <cstdint>
#include <set>
#include <string>

namespace tavrelo::dxf {

class PieceBoard;

// The names (upper case) of the blocks that model-space dimensions name in their group 2. A
// block that a dimension elsewhere (in paper space or inside another block) names too is
// refused: it cannot be both carried and left. With a board, the scan of a text drawing also
// offers it where the pieces of the ENTITIES section start, about every `pieceBytes` bytes.
std::set<std::string> dimensionBlocks(const std::string& path, PieceBoard* board = nullptr, std::uint64_t pieceBytes = 0);

}  // namespace tavrelo::dxf
