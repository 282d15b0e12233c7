#include "drawing/dxf_transform.h"

#include "data/file_io.h"
#include "data/handoff_files.h"
#include "drawing/dimension_scan.h"
#include "drawing/group_stream.h"
#include "drawing/pieces.h"
#include "drawing/record_carrier.h"
#include "drawing/rewriter.h"
#include "text/failure.h"
#include "transform/plane_mapping.h"

#include <optional>

namespace tavrelo {

namespace {

using namespace dxf;

void carryInto(OutputFile& out, DrawingReader& reader, PieceBoard* board, RecordCarrier& carrier);
bool keepBlocksOfStayed(const std::set<std::string>& stayedBlocks, CarriedBlocks& blocks);

// The drawing carried into `out`. The ENTITIES section of a text drawing of more than two
// megabytes is carried in pieces on two threads, to the same bytes.
DrawingSummary carryDrawing(const PlaneMapping& mapping, const DrawingOptions& options, const std::string& drawingPath,
                            const std::string& resultPath)
{
    DrawingReader reader(drawingPath);
    const std::uint64_t pieceBytes = options.pieceBytes ? options.pieceBytes : std::uint64_t{1} << 18;
    const std::uint64_t twoThreadsAbove = options.pieceBytes ? 2 * options.pieceBytes : std::uint64_t{2} << 20;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(PathName(drawingPath).path(), error);
    std::optional<PieceBoard> board;
    if (!error && size > twoThreadsAbove && reader.encoding() == Encoding::Text)
        board.emplace(drawingPath, mapping, options);
    CarriedBlocks blocks;
    try {
        blocks = carriedBlocks(drawingPath, board ? &*board : nullptr, pieceBytes);
    } catch (...) {
        if (board)
            board->offersDone();
        throw;
    }
    if (board)
        board->offersDone();
    // A dimension or table that stayed may draw a block carried with those that moved, and a
    // carried block may hold an entity that stayed: then all of it once more, that block kept
    // and whatever draws it left as it was. Each round keeps one block more, or is the last.
    for (bool first = true;; first = false) {
        std::optional<DrawingReader> fresh;
        DrawingReader& in = first ? reader : fresh.emplace(drawingPath);
        OutputFile out(resultPath);
        RecordCarrier carrier(mapping, options, blocks, in.name());
        carryInto(out, in, first && board ? &*board : nullptr, carrier);
        if (!keepBlocksOfStayed(carrier.stayedBlocks(), blocks)) {
            const DrawingSummary summary = carrier.summary();
            out.commit();
            return summary;
        }
    }
}

// The whole drawing carried into `out`, the ENTITIES section in the board's pieces when there is one.
void carryInto(OutputFile& out, DrawingReader& reader, PieceBoard* board, RecordCarrier& carrier)
{
    Rewriter<OutputFile> rewriter(carrier, reader, out);
    if (board) {
        for (std::size_t i = 0;; ++i) {
            const auto piece = board->piece(i);
            if (!piece)
                break;
            const auto [start, end] = *piece;
            reader.setLimit(start.offset);
            rewriter.carry();
            if (reader.offset() != start.offset || reader.ended() || !carrier.inEntities() || end.offset < start.offset)
                break;
            Piece* carried = board->take(i);
            if (!carried) {
                reader.setLimit(end.offset);
                rewriter.carry();
                continue;
            }
            if (carried->state == Piece::State::Unfinished)
                break;
            if (carried->state == Piece::State::Failed)
                std::rethrow_exception(carried->failure);
            out.write(carried->bytes.view());
            carrier.add(carried->summary);
            reader.jump(end);
            board->release(i);
        }
        board->stop();
        reader.setLimit(kNoLimit);
    }
    rewriter.carry();
    reader.copyRest(out);
}

// Moves the carried blocks that entities which stayed draw to the kept ones; false when none.
bool keepBlocksOfStayed(const std::set<std::string>& stayedBlocks, CarriedBlocks& blocks)
{
    bool any = false;
    for (const std::string& name : stayedBlocks)
        if (blocks.world.erase(name) + blocks.scaled.erase(name) > 0) {
            blocks.kept.insert(name);
            any = true;
        }
    return any;
}

}  // namespace

DrawingSummary transformDrawing(const std::string& resultPath, const std::string& drawingPath,
                                const std::filesystem::path& parameterPath, const DrawingOptions& options)
{
    if (sameFile(resultPath, drawingPath))
        throw Failure("Το αποτέλεσμα " + inQuotes(resultPath) + " είναι το ίδιο το σχέδιο που μεταφέρεται. Δώστε άλλο όνομα." +
                      kNothingWritten);
    if (sameFile(resultPath, parameterPath))
        throw Failure("Το αποτέλεσμα " + inQuotes(resultPath) + " είναι το αρχείο παραμέτρων. Δώστε άλλο όνομα." +
                      kNothingWritten);
    const PlaneMapping mapping(readParameterFile(parameterPath), parameterPath,
                               options.inverse ? Direction::Inverse : Direction::Forward);
    return carryDrawing(mapping, options, drawingPath, resultPath);
}

}  // namespace tavrelo
