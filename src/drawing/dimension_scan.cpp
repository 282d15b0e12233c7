#include "drawing/dimension_scan.h"

#include "drawing/group_stream.h"
#include "drawing/pieces.h"
#include "text/failure.h"

#include <algorithm>
#include <cstring>

namespace tavrelo::dxf {

namespace {

// The entities that draw their geometry in a block of their own: dimensions in world
// coordinates, tables in their own axes.
bool isDimension(std::string_view type)
{
    return type == "DIMENSION" || type == "ARC_DIMENSION" || type == "LARGE_RADIAL_DIMENSION";
}

// Refuses a block that model-space dimensions name and others too.
void checkShared(const std::set<std::string>& model, const std::set<std::string>& other, const std::string& drawing)
{
    for (const std::string& name : model)
        if (other.count(name))
            throw Failure("Το μπλοκ διάστασης ή πίνακα " + inQuotes(name) + " του σχεδίου " + inQuotes(drawing) +
                          " το χρησιμοποιούν διαστάσεις και του χώρου μοντέλου και άλλου χώρου ή μπλοκ: δεν μπορεί "
                          "να μεταφερθεί για τις μεν και να μείνει για τις δε." + kNothingWritten);
}

// The first pass over a text drawing: the blocks that model-space dimensions draw (upper case).
// A block that a dimension elsewhere (in paper space or inside another block) names too is
// refused: it cannot be both carried and left.
//
// It reads only the records that matter to it (SECTION, ENDSEC, DIMENSION and EOF), found by
// their names among the bytes: a line that holds one of them after a line that reads as code 0
// is that record's type in any drawing the second pass takes, as a code line must read as a
// number. Whatever else is wrong with the drawing, the second pass finds and names.
//
// With a board, it also counts the lines as it goes and offers it where the pieces of the
// ENTITIES section start, about every `pieceBytes` bytes, and the section's ENDSEC.
class DimensionScan {
public:
    DimensionScan(const std::string& path, PieceBoard* board = nullptr, std::uint64_t pieceBytes = 0)
        : path_(path), window_(path), board_(board), pieceBytes_(pieceBytes), counting_(board != nullptr)
    {
    }

    CarriedBlocks run()
    {
        std::size_t from = 0;  // where the search goes on
        while (true) {
            const char* const data = window_.data();
            const std::size_t size = window_.size();
            std::size_t hit = size;
            for (Cursor& c : cursors_) {
                if (c.at < from || c.at == kNone) {
                    const void* found = memmemOf(data + from, size - from, c);
                    c.at = found ? static_cast<const char*>(found) - data : kNone;
                }
                hit = std::min(hit, c.at);
            }
            if (hit == size) {
                // Nothing more here: read on, keeping what a name cut by the block's end needs.
                const std::size_t resume = size > 9 ? size - 9 : 0;
                const std::size_t keep = lineBefore(lineStart(resume));
                if (!more(keep))
                    break;
                from = resume - keep;
                continue;
            }
            countTo(lineStart(hit));
            const Outcome outcome = look(hit);
            if (outcome == Outcome::Ended)
                break;
            if (outcome == Outcome::NeedMore) {
                const std::size_t keep = lineBefore(lineStart(hit));
                if (!more(keep))
                    atEnd_ = true;  // the drawing ends here: read what is there as it is
                from = hit - keep;
                continue;
            }
            from = hit + 1;
        }
        checkShared(model_, other_, window_.name());
        checkShared(tables_, otherTables_, window_.name());
        checkShared(model_, tables_, window_.name());
        return {model_, tables_, {}};
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    struct Cursor {
        std::string_view name;
        std::size_t key;  // the letter of the name looked for first
        std::size_t at = kNone;
    };
    enum class Outcome { Looked, NeedMore, Ended };

    // The first place of the cursor's name among `size` bytes, or null. Found by its letter that
    // drawings hold least often (the E and D of every "AcDbEntity" would stop the search at
    // every entity), then the whole name.
    static const void* memmemOf(const char* data, std::size_t size, const Cursor& c)
    {
        const std::size_t n = c.name.size(), k = c.key;
        for (std::size_t from = k; from < size;) {
            const void* found = std::memchr(data + from, c.name[k], size - from);
            if (!found)
                return nullptr;
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - data) - k;
            if (at + n <= size && std::memcmp(data + at, c.name.data(), n) == 0)
                return data + at;
            from = at + k + 1;
        }
        return nullptr;
    }

    // Lets go of the bytes before `keep` and reads on; false at the end of the drawing.
    bool more(std::size_t keep)
    {
        countTo(std::max(keep, counted_));
        const bool read = window_.more(keep);
        counted_ = counted_ > keep ? counted_ - keep : 0;
        dropped_ += keep;
        for (Cursor& c : cursors_)
            c.at = c.at == kNone || c.at < keep ? kNone : c.at - keep;
        return read;
    }

    // Where the line holding byte `at` starts.
    std::size_t lineStart(std::size_t at) const
    {
        const char* const data = window_.data();
        while (at > 0 && data[at - 1] != '\n')
            --at;
        return at;
    }
    // Where the line before the one starting at `start` starts (the window's start for the first).
    std::size_t lineBefore(std::size_t start) const { return start > 0 ? lineStart(start - 1) : 0; }

    // The line starting at `start`: its content (without LF or CR LF) and where the next starts.
    // False when its end is not in the window yet.
    bool line(std::size_t start, std::string_view& content, std::size_t& next) const
    {
        const char* const data = window_.data();
        const void* lf = std::memchr(data + start, '\n', window_.size() - start);
        std::size_t end = window_.size();
        if (lf) {
            end = static_cast<const char*>(lf) - data;
            next = end + 1;
        } else if (!atEnd_) {
            return false;
        } else {
            next = end;
        }
        content = {data + start, end - start};
        if (lf && !content.empty() && content.back() == '\r')
            content.remove_suffix(1);
        return true;
    }

    // The record whose name may stand at `hit`.
    Outcome look(std::size_t hit)
    {
        const std::size_t start = lineStart(hit);
        std::string_view text;
        std::size_t next = 0;
        if (!line(start, text, next))
            return Outcome::NeedMore;
        const std::string_view type = trimmed(text);
        if (type != "SECTION" && type != "ENDSEC" && !drawsBlock(type) && type != "EOF")
            return Outcome::Looked;
        if (start == 0 && dropped_ == 0)
            return Outcome::Looked;  // the first line is a code
        std::string_view codeText;
        std::size_t unused = 0;
        const std::size_t codeStart = lineBefore(start);
        line(codeStart, codeText, unused);
        if (codeStart == 0 && dropped_ == 0 && codeText.starts_with("\xEF\xBB\xBF"))
            codeText.remove_prefix(3);
        long code = -1;
        if (!readCode(codeText, code) || code != 0)
            return Outcome::Looked;
        if (type == "EOF")
            return Outcome::Ended;
        if (type == "ENDSEC") {
            if (section_ == "ENTITIES" && offering_) {
                // Its code line is the line before the one counted to.
                if (lines_ % 2 == 1)
                    board_->offerEnd({window_.offset() + codeStart, lines_});
                offering_ = counting_ = false;
            }
            section_.clear();
            return Outcome::Looked;
        }
        if (drawsBlock(type) && section_ != "ENTITIES" && section_ != "BLOCKS")
            return Outcome::Looked;
        // The record's groups, up to the next code 0: its first 2 and 67.
        std::string_view name, space;
        bool hasName = false, hasSpace = false;
        long first = -1;  // the code of its first group
        for (std::size_t at = next;;) {
            std::string_view codeLine, value;
            std::size_t valueStart = 0;
            if (!line(at, codeLine, valueStart))
                return Outcome::NeedMore;
            if (valueStart == at || !readCode(codeLine, code) || code == 0)
                break;  // the record ends (or the drawing does, as the second pass tells)
            if (!line(valueStart, value, at))
                return Outcome::NeedMore;
            if (first < 0)
                first = code;
            if (code == 2 && !hasName) {
                name = trimmed(value);
                hasName = true;
            } else if (code == 67 && !hasSpace) {
                space = trimmed(value);
                hasSpace = true;
            }
            if (valueStart == at)
                break;
        }
        if (type == "SECTION") {
            // A section of the drawing names itself first; a section plane is an entity.
            if (first != 2 && (section_ == "ENTITIES" || section_ == "BLOCKS"))
                return Outcome::Looked;
            section_ = upper(name);
            if (section_ == "ENTITIES" && counting_)
                offering_ = true;
            return Outcome::Looked;
        }
        long paper = 0;
        if (!space.empty() && !readWhole(space, paper))
            throw Failure("Η γραμμή " + std::to_string(lineNumber(dropped_ + codeStart)) + " του σχεδίου " +
                          inQuotes(window_.name()) + ": η ένδειξη χώρου (67) μιας διάστασης δεν είναι αριθμός: " +
                          inQuotes(std::string(space)) + "." + kNothingWritten);
        const bool model = section_ == "ENTITIES" && paper != 1;
        if (!name.empty() && isDimension(type))
            (model ? model_ : other_).insert(upper(name));
        else if (!name.empty())
            (model ? tables_ : otherTables_).insert(upper(name));
        return Outcome::Looked;
    }

    // Counts the lines up to `to`, where a line starts in the window, and offers the board
    // where the pieces start on the way.
    void countTo(std::size_t to)
    {
        if (!counting_ || to <= counted_)
            return;
        const char* const data = window_.data();
        while (offering_ && window_.offset() + to > nextPiece_) {
            // From the first line that starts at or after nextPiece_.
            std::size_t from = nextPiece_ > window_.offset() ? static_cast<std::size_t>(nextPiece_ - window_.offset()) : 0;
            from = std::max(from, counted_);
            if (from > counted_ && data[from - 1] != '\n') {
                const void* lf = std::memchr(data + from, '\n', to - from);
                from = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) + 1 : to;
            }
            lines_ += static_cast<long>(countLineEnds(data + counted_, from - counted_));
            counted_ = from;
            const std::optional<LineStart> start = pieceStartIn(window_, from, lines_ + 1);
            if (!start) {
                nextPiece_ = window_.offset() + window_.size();  // looked for again in what is read next
                break;
            }
            board_->offer(*start);
            nextPiece_ = start->offset + pieceBytes_;
        }
        lines_ += static_cast<long>(countLineEnds(data + counted_, to - counted_));
        counted_ = to;
    }

    // The number of the line that starts at byte `offset` of the drawing.
    long lineNumber(std::size_t offset) const
    {
        InputFile in(path_);
        long lines = 1;
        for (std::string_view b = in.buffered(); !b.empty() && offset > 0; b = in.buffered()) {
            const std::size_t n = std::min(offset, b.size());
            lines += static_cast<long>(std::count(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n), '\n'));
            in.skip(n);
            offset -= n;
        }
        return lines;
    }

    std::string path_;
    ByteWindow window_;
    Cursor cursors_[4] = {{"SEC", 2}, {"DIMENSION", 2}, {"EOF", 2}, {"ACAD_TABLE", 4}};
    std::size_t dropped_ = 0;  // bytes of the drawing before the window
    bool atEnd_ = false;
    PieceBoard* const board_;
    const std::uint64_t pieceBytes_;
    bool counting_, offering_ = false;
    std::size_t counted_ = 0;     // the lines are counted up to here in the window,
    long lines_ = 0;              // so many
    std::uint64_t nextPiece_ = 0;  // where to look for the next piece's start
    std::string section_;
    std::set<std::string> model_, other_, tables_, otherTables_;
};
}  // namespace

bool drawsBlock(std::string_view type) { return isDimension(type) || type == "ACAD_TABLE"; }

CarriedBlocks carriedBlocks(const std::string& path, PieceBoard* board, std::uint64_t pieceBytes)
{
    DrawingReader reader(path);
    if (reader.encoding() == Encoding::Text)
        return DimensionScan(path, board, pieceBytes).run();
    // A binary drawing, record by record.
    std::set<std::string> model, other, tables, otherTables;
    std::string section;
    Record r;
    while (reader.next(r)) {
        const std::string_view type = r.type();
        if (type == "SECTION" && ((r.groups.size() > 1 && r.groups[1].code == 2) ||
                                  (section != "ENTITIES" && section != "BLOCKS"))) {
            section = upper(r.find(2));
        } else if (type == "ENDSEC") {
            section.clear();
        } else if (drawsBlock(type) && (section == "ENTITIES" || section == "BLOCKS")) {
            long paper = 0;
            if (!r.findWhole(67, paper))
                throw Failure("Το σχέδιο " + inQuotes(reader.name()) + ", " + r.where(0) +
                              ": η ένδειξη χώρου (67) μιας διάστασης δεν διαβάζεται." + kNothingWritten);
            const std::string_view name = r.find(2);
            const bool inModel = section == "ENTITIES" && paper != 1;
            if (!name.empty() && isDimension(type))
                (inModel ? model : other).insert(upper(name));
            else if (!name.empty())
                (inModel ? tables : otherTables).insert(upper(name));
        }
    }
    checkShared(model, other, reader.name());
    checkShared(tables, otherTables, reader.name());
    checkShared(model, tables, reader.name());
    return {model, tables, {}};
}

}  // namespace tavrelo::dxf
