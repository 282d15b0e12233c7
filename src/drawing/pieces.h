#pragma once
// The ENTITIES section of a large drawing in pieces, carried on two threads: the first pass
// offers where pieces start, a second thread carries them into memory ahead of the main
// thread, which writes them in order.

#include "drawing/dimension_scan.h"
#include "drawing/dxf_transform.h"
#include "drawing/group_stream.h"
#include "drawing/record_carrier.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tavrelo::dxf {

// The LFs among `size` bytes.
std::size_t countLineEnds(const char* bytes, std::size_t size);

// Where a record that a piece may start with begins, among the lines of `window` from the one
// at `at` (whose number is `line`): a code 0 on a line of odd number whose type is not a VERTEX
// or an ATTRIB. None when the window ends first, or a record that opens or closes a section or
// ends the drawing comes first.
std::optional<LineStart> pieceStartIn(const ByteWindow& window, std::size_t at, long line);

// A piece's bytes, carried into memory: `used` of `room`.
struct PieceBytes {
    std::unique_ptr<char[]> room;
    std::size_t capacity = 0, used = 0;

    void write(std::string_view b)
    {
        if (capacity - used < b.size())
            reserve(std::max(2 * capacity, used + b.size()));
        copyBytes(room.get() + used, b.data(), b.size());
        used += b.size();
    }
    void reserve(std::size_t n)
    {
        if (n <= capacity)
            return;
        std::unique_ptr<char[]> larger(new char[n]);
        std::copy_n(room.get(), used, larger.get());
        room = std::move(larger);
        capacity = n;
    }
    std::string_view view() const { return {room.get(), used}; }
};

struct Piece {
    enum class State { Free, Busy, Carried, Unfinished, Failed };
    State state = State::Free;
    PieceBytes bytes;
    PieceSummary summary;
    std::exception_ptr failure;
};

// The pieces of the ENTITIES section: where each starts, offered by the first pass as it
// reads, the last ending at the section's ENDSEC. A second thread carries them, each into
// memory, ahead of the main thread, which writes them in order after checking that the
// drawing, carried up to each, stands there in the ENTITIES section; a piece carries alike
// from there whatever came before it. A piece the main thread reaches before the second
// thread does, it carries itself, straight into the result.
class PieceBoard {
public:
    PieceBoard(const std::string& path, const PlaneMapping& mapping, const DrawingOptions& options)
        : path_(path), map_(mapping), options_(options), ownStraight_(options.pieceBytes == 0)
    {
        worker_ = std::thread([this] { work(); });
    }
    ~PieceBoard()
    {
        stop();
        worker_.join();
    }
    PieceBoard(const PieceBoard&) = delete;
    PieceBoard& operator=(const PieceBoard&) = delete;

    // From the first pass.
    void offer(LineStart start) { tell([&] { starts_.push_back(start); }); }
    void offerEnd(LineStart end) { tell([&] { end_ = end; }); }
    void offersDone() { tell([&] { offered_ = true; }); }
    void stop() { tell([&] { stopped_ = true; }); }

    // Piece i's start and end, once the first pass is done; none when there is no such piece.
    std::optional<std::pair<LineStart, LineStart>> piece(std::size_t i)
    {
        const std::lock_guard lock(mutex_);
        if (!known(i))
            return std::nullopt;
        return bounds(i);
    }

    // Piece i for the main thread: null when it is to carry it itself, straight into the
    // result; else the piece as the second thread left it. While that thread is still
    // carrying it, the main thread carries pieces further on.
    Piece* take(std::size_t i)
    {
        std::unique_lock lock(mutex_);
        current_ = i;
        changed_.notify_all();
        if (i >= next_ && ownStraight_) {
            next_ = i + 1;
            return nullptr;
        }
        while (i >= next_ || pieces_[i].state == Piece::State::Busy) {
            if (claimable()) {
                const std::size_t j = claim();
                lock.unlock();
                if (!helper_)
                    helper_.emplace(path_, false);
                carry(*helper_, j);
                lock.lock();
                continue;
            }
            changed_.wait(lock);
        }
        return &pieces_[i];
    }
    // Piece i written: its memory serves a piece further on.
    void release(std::size_t i)
    {
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(pieces_[i].bytes));
        pieces_[i] = Piece{};
    }

private:
    // How many pieces the second thread may hold carried ahead of the main thread's place:
    // 8 MB of the drawing. It gets that far ahead while the first pass still reads a large
    // drawing, so that the memory taken stays the same however large the drawing is.
    static constexpr std::size_t kAhead = 32;

    template <class Change>
    void tell(Change change)
    {
        const std::lock_guard lock(mutex_);
        change();
        changed_.notify_all();
    }

    bool known(std::size_t i) const { return i < starts_.size() && (i + 1 < starts_.size() || end_); }
    std::pair<LineStart, LineStart> bounds(std::size_t i) const
    {
        return {starts_[i], i + 1 < starts_.size() ? starts_[i + 1] : *end_};
    }

    bool claimable() const { return !stopped_ && known(next_) && next_ < current_ + kAhead; }

    // The next piece, for the thread that asks (under the lock).
    std::size_t claim()
    {
        const std::size_t i = next_++;
        if (pieces_.size() <= i)
            pieces_.resize(i + 1);
        pieces_[i].state = Piece::State::Busy;
        return i;
    }

    void carry(DrawingReader& reader, std::size_t i);
    void work();

    const std::string path_;
    const PlaneMapping& map_;
    const DrawingOptions& options_;
    // Whether the main thread carries a piece that nobody has taken straight into the result,
    // or into memory as the second thread does (with pieces of a size asked for, so that
    // tests meet every way a piece can go).
    const bool ownStraight_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<LineStart> starts_;
    std::optional<LineStart> end_;
    bool offered_ = false, stopped_ = false;
    std::deque<Piece> pieces_;
    std::vector<PieceBytes> spare_;  // the memory of pieces written
    std::size_t next_ = 0;     // the first piece nobody has taken
    std::size_t current_ = 0;  // the piece the main thread is at
    const CarriedBlocks noBlocks_;
    std::optional<DrawingReader> helper_;  // the main thread's, for the pieces it carries into memory
    std::thread worker_;
};

}  // namespace tavrelo::dxf
