#pragma once
// A DXF drawing read as a stream of groups (a code and its value), one record (a 0 group and
// what follows it) at a time, whether the drawing is written as text (a line for the code and
// a line for the value, LF or CR LF) or in binary (the code in one or two bytes, the value as
// its code says: a text ended by a zero byte, an 8-byte number, a 2-, 4- or 8-byte whole
// number, a flag byte, a chunk of bytes with its length before it). Every group knows where
// its value lies among the record's bytes, so that a rewriter can write the record back byte
// for byte with only some numbers changed.

#include "data/file_io.h"
#include "text/failure.h"
#include "text/number_form.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavrelo::dxf {

extern const std::string kNothingWritten;  // " Δεν γράφτηκε κανένα αρχείο."

inline std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Whether two texts are the same, compared here rather than by a library call: records' types
// are compared several times a record.
inline bool same(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}
template <std::size_t N>
inline bool is(std::string_view text, const char (&name)[N])
{
    return same(text, {name, N - 1});
}

std::string upper(std::string_view s);

// A whole number as DXF writes one in text: optional sign, digits, blanks around.
bool readWhole(std::string_view text, long& value);
// A group code as text.
bool readCode(std::string_view text, long& code);

// How the drawing writes its groups.
enum class Encoding : std::uint8_t {
    Text,
    Binary1,  // binary, codes in one byte (255, then two bytes, for a code above 254)
    Binary2,  // binary, codes in two bytes
};



// What a binary group's value is, by its code.
enum class ValueKind : std::uint8_t { Text, Chunk, Real, Int8, Int16, Int32, Int64, Unknown };
ValueKind binaryKind(int code);

// One group of a record: where its value lies inside the record's bytes. Its code starts
// where the group before it ends (at 0 for the first, after a binary drawing's sentinel for the
// first group of the drawing).
struct Group {
    int code;
    bool rewritten = false;
    bool dropped = false;    // left out of the carried record
    bool taken = false;      // the y or z of a point whose x was met before it, not next to it
    std::size_t valueBegin;  // its value (a text line without its line end, a text without its zero byte),
    std::size_t valueEnd;
    std::size_t next;        // and where the next group starts
    double value = 0;        // the new number, when rewritten
};

// A group the carried record states that the drawing left out: after group `after`.
struct Insertion {
    std::size_t after;
    int code;
    double value;
};

struct Record {
    std::string_view bytes;  // valid until the next record is read
    Encoding encoding = Encoding::Text;
    long line = 0;             // text: the number of its first line (group i's code line is line + 2 i)
    std::uint64_t offset = 0;  // where it starts in the drawing
    std::vector<Group> groups;
    std::vector<Insertion> insertions;

    bool binary() const { return encoding != Encoding::Text; }
    std::string_view value(const Group& g) const { return {bytes.data() + g.valueBegin, g.valueEnd - g.valueBegin}; }
    std::string_view value(std::size_t i) const { return value(groups[i]); }
    // The value as a text (blanks about it left out).
    std::string_view text(std::size_t i) const { return trimmed(value(i)); }
    // The type: the value of the 0 group it starts with ("" when it starts with another).
    std::string_view type() const { return !groups.empty() && groups[0].code == 0 ? text(0) : std::string_view(); }
    // The value of the first group of `code`, as a text, or empty.
    std::string_view find(int code) const
    {
        for (std::size_t i = 0; i < groups.size(); ++i)
            if (groups[i].code == code)
                return text(i);
        return {};
    }
    // Group i as a number: false when it does not read as one.
    bool number(std::size_t i, double& x) const
    {
        if (!binary()) {
            const auto n = readDecimalNumber(trimmed(value(i)));
            if (n)
                x = *n;
            return n.has_value();
        }
        const Group& g = groups[i];
        if (g.valueEnd - g.valueBegin != 8 || binaryKind(g.code) != ValueKind::Real)
            return false;
        std::uint64_t bits = 0;
        for (int k = 7; k >= 0; --k)
            bits = bits << 8 | static_cast<unsigned char>(bytes[g.valueBegin + k]);
        x = std::bit_cast<double>(bits);
        return std::isfinite(x);  // an infinity or a NaN is no number, as in a text drawing
    }
    // Group i as a whole number: false when it does not read as one.
    bool whole(std::size_t i, long& v) const;
    // The first group of `code` as a whole number: `v` stays as it is when there is none;
    // false when there is one that does not read.
    bool findWhole(int code, long& v) const
    {
        for (std::size_t i = 0; i < groups.size(); ++i)
            if (groups[i].code == code)
                return whole(i, v);
        return true;
    }
    // Where group i stands in the drawing, for messages: "γραμμή N" (its code line, or with
    // `valueLine` its value line) in a text drawing, "θέση N" (its byte) in a binary one.
    std::string where(std::size_t i, bool valueLine = false) const;
};

// The bytes of a group `code` holding the number `value`, as the drawing writes them.
void encodeNumber(Encoding encoding, double value, std::string& into);
void encodeCode(Encoding encoding, int code, std::string& into);

constexpr std::uint64_t kNoLimit = static_cast<std::uint64_t>(-1);

// The drawing's bytes from the record being read on, in one run of memory however the blocks
// of the file fall, so that a record is one string_view. It holds one record and what is read
// after it, read straight into it: bytes let go of stay where they were until the room after
// the window runs out, when what is held moves to the front.
class ByteWindow {
public:
    explicit ByteWindow(const std::string& path);

    const std::string& name() const { return in_.name(); }
    // The first bytes of the drawing.
    std::string_view head()
    {
        if (size_ == 0)
            more(0);
        return {data(), size_};
    }

    // The bytes held, from the window's start, which is byte offset() of the drawing.
    const char* data() const { return room_.get() + begin_; }
    std::size_t size() const { return size_; }
    std::uint64_t offset() const { return offset_; }

    // Lets go of the bytes before `keep` (so that every offset at or after it moves down by
    // `keep`) and reads on. False at the end of the file.
    bool more(std::size_t keep);

    // Reads need go no further than byte `end` of the drawing, and a little beyond for the line
    // that starts there: a reader of a piece stops at its end.
    void readUpTo(std::uint64_t end) { readEnd_ = end; }

    // Empties the window, to go on from byte `offset` of the drawing.
    void seek(std::uint64_t offset)
    {
        in_.seek(offset);
        begin_ = size_ = 0;
        offset_ = offset;
    }

private:
    static constexpr std::size_t kLeastRead = 4096;
    // Bytes after the room that the line-end search may read.
    static constexpr std::size_t kSlack = 16;

    InputFile in_;
    std::unique_ptr<char[]> room_;
    std::size_t capacity_ = 0, begin_ = 0, size_ = 0;
    std::uint64_t offset_ = 0;
    std::uint64_t readEnd_ = kNoLimit;
};

// A place in the drawing where a line starts: its byte offset and its line number.
struct LineStart {
    std::uint64_t offset = 0;
    long line = 1;
};

class DrawingReader {
public:
    // A reader of the drawing from its start: a text or binary DXF, told apart by its first
    // bytes; a DWG is refused here. A reader of pieces (`fromStart` false) goes only where
    // jump() takes it, in a text drawing already read from its start.
    explicit DrawingReader(const std::string& path, bool fromStart = true);

    const std::string& name() const { return window_.name(); }
    Encoding encoding() const { return encoding_; }

    // Goes on from a record that starts at `at`, and stops before byte `limit`.
    void jump(LineStart at, std::uint64_t limit = kNoLimit);
    void setLimit(std::uint64_t limit)
    {
        limit_ = limit;
        window_.readUpTo(limit);
    }

    // Where the next record starts, and whether the EOF group has been read.
    std::uint64_t offset() const { return window_.offset() + start_; }
    LineStart place() const { return {offset(), line_ + 1}; }
    bool ended() const { return ended_; }

    // The next record into `record`; false after the EOF group, or at the limit. A file that
    // ends before the EOF group is cut short.
    bool next(Record& record);

    // The bytes after the EOF group, as they are.
    void copyRest(OutputFile& out);

    // A drawing that ends where a group would start, before its EOF group, is read as far as
    // it goes rather than refused as cut short (a plan shows what there is).
    void allowCutShort() { lenient_ = true; }

private:
    Failure cutShort(const std::string& where) const;
    bool nextText(Record& record);
    bool nextBinary(Record& record);
    bool readLine(std::size_t& at, std::size_t& contentEnd);
    // Whether the window holds `end` bytes from the record's start, reading on as needed.
    bool holds(std::size_t end);
    bool endAt(Record& record, std::size_t end);

    ByteWindow window_;
    Encoding encoding_ = Encoding::Text;
    std::size_t start_ = 0;  // where the record being read starts in the window
    long line_ = 0;          // lines before it
    bool ended_ = false;
    bool lenient_ = false;
    std::uint64_t limit_ = kNoLimit;
};

}  // namespace tavrelo::dxf
