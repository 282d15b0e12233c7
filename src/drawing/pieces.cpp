#include "drawing/pieces.h"

#include "drawing/rewriter.h"
#include "text/failure.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace tavrelo::dxf {

// The LFs among `size` bytes, eight at a time: a byte of x is zero where an LF was, and only
// then is its top bit left clear by (low seven bits + 0x7F) | x.
std::size_t countLineEnds(const char* bytes, std::size_t size)
{
    constexpr std::uint64_t ones = 0x0101010101010101, low7 = 0x7F7F7F7F7F7F7F7F;
    std::size_t count = 0, i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        const std::uint64_t x = word ^ (ones * '\n');
        // The top bits gathered into the lowest byte by one multiplication: at most 8 of them.
        count += static_cast<std::size_t>((((~(((x & low7) + low7) | x) & ~low7) >> 7) * ones) >> 56);
    }
    for (; i < size; ++i)
        count += bytes[i] == '\n';
    return count;
}

// Where a record that a piece may start with begins, among the lines of `window` from the one
// at `at` (whose number is `line`): a code 0 on a line of odd number (every group is two lines
// from the first line on, so that is a record's start in any drawing) whose type is not a
// VERTEX or an ATTRIB, which belong to the record before them. None when the window ends
// first, or a record that opens or closes a section or ends the drawing comes first.
std::optional<LineStart> pieceStartIn(const ByteWindow& window, std::size_t at, long line)
{
    const char* const data = window.data();
    bool zero = false;
    bool first = true;  // a value line first may be the type of a record that ends the section
    LineStart start;
    while (true) {
        const void* lf = std::memchr(data + at, '\n', window.size() - at);
        if (!lf)
            return std::nullopt;
        const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
        std::string_view text(data + at, end - at);
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        if (line % 2 == 1) {
            long code = -1;
            zero = readCode(text, code) && code == 0;
            start = {window.offset() + at, line};
        } else if (zero || first) {
            const std::string_view type = trimmed(text);
            if (is(type, "SECTION") || is(type, "ENDSEC") || is(type, "EOF"))
                return std::nullopt;
            if (zero && !is(type, "VERTEX") && !is(type, "ATTRIB"))
                return start;
        }
        first = false;
        at = end + 1;
        ++line;
    }
}


// Piece i carried into memory by `reader` (the lock not held).
void PieceBoard::carry(DrawingReader& reader, std::size_t i)
{
    std::pair<LineStart, LineStart> at;
    PieceBytes out;
    {
        const std::lock_guard lock(mutex_);
        at = bounds(i);
        if (!spare_.empty()) {
            out = std::move(spare_.back());
            out.used = 0;
            spare_.pop_back();
        }
    }
    Piece piece;
    piece.state = Piece::State::Unfinished;
    try {
        if (at.second.offset < at.first.offset)
            throw std::range_error("a piece that ends before it starts");
        // Room for the piece grown by longer numbers and added groups, taken once, and in
        // a power of two, so that the memory of pieces of about the same size is used
        // again as it is rather than taken anew a little larger.
        const std::uint64_t size = at.second.offset - at.first.offset;
        out.reserve(std::bit_ceil(static_cast<std::size_t>(size + size / 2 + 4096)));
        reader.jump(at.first, at.second.offset);
        RecordCarrier carrier(map_, options_, noBlocks_, reader.name());
        Rewriter<PieceBytes> rewriter(carrier, reader, out);
        const bool whole = rewriter.carryPiece() && reader.offset() == at.second.offset;
        piece.state = whole ? Piece::State::Carried : Piece::State::Unfinished;
        piece.bytes = std::move(out);
        piece.summary = carrier.pieceSummary();
    } catch (const Failure&) {
        piece.state = Piece::State::Failed;
        piece.failure = std::current_exception();
    } catch (...) {
        piece.state = Piece::State::Unfinished;  // the main thread carries it itself, and meets the same
    }
    tell([&] { pieces_[i] = std::move(piece); });
}

void PieceBoard::work()
{
    try {
        DrawingReader reader(path_, false);
        while (true) {
            std::size_t i = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopped_ || claimable() || (offered_ && !known(next_)); });
                if (!claimable())
                    return;
                i = claim();
            }
            carry(reader, i);
        }
    } catch (...) {
        // The drawing does not open here: the main thread carries every piece itself.
    }
}

}  // namespace tavrelo::dxf
