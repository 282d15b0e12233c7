#include "drawing/group_stream.h"

#include "text/failure.h"

#include <algorithm>
#include <bit>
#include <charconv>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrelo::dxf {

const std::string kNothingWritten = " Δεν γράφτηκε κανένα αρχείο.";

namespace {

// The first bytes of a binary DXF, before its first group.
constexpr std::string_view kSentinel{"AutoCAD Binary DXF\r\n\x1a\0", 22};

// The first LF among `size` bytes, or null; 16 bytes from `bytes` on may be read whatever
// `size` is. A DXF line is mostly a few bytes long: the first 16 bytes are looked through here
// at once where the processor can (with no branch that depends on where the line ends), longer
// lines by memchr.
inline const void* findLineEnd(const char* bytes, std::size_t size)
{
#if defined(__SSE2__)
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))));
    if (size < 16)
        ends &= (1u << size) - 1;
    if (ends != 0)
        return bytes + std::countr_zero(ends);
#else
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 16); ++i)
        if (bytes[i] == '\n')
            return bytes + i;
#endif
    return size > 16 ? std::memchr(bytes + 16, '\n', size - 16) : nullptr;
}

}  // namespace

std::string upper(std::string_view s)
{
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// A whole number as DXF writes one: optional sign, digits, blanks around.
bool readWhole(std::string_view text, long& value)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}


// A group code as DXF writes one, the usual form (blanks, up to five digits, blanks) read
// here at once and any other through readWhole.
bool readCode(std::string_view text, long& code)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && (*p == ' ' || *p == '\t'))
        ++p;
    const char* const digits = p;
    long value = 0;
    while (p != end && *p >= '0' && *p <= '9' && p - digits < 5)
        value = value * 10 + (*p++ - '0');
    const bool read = p != digits;
    while (p != end && (*p == ' ' || *p == '\t'))
        ++p;
    if (read && p == end) {
        code = value;
        return true;
    }
    return readWhole(text, code);
}

ValueKind binaryKind(int code)
{
    const auto in = [code](int from, int to) { return code >= from && code <= to; };
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return ValueKind::Real;
    if (in(0, 9) || in(100, 109) || in(300, 309) || in(320, 369) || in(390, 399) || in(410, 419) ||
        in(430, 439) || in(470, 481) || code == 999 || in(1000, 1003) || in(1005, 1009))
        return ValueKind::Text;
    if (in(310, 319) || code == 1004)
        return ValueKind::Chunk;
    // 280 to 289 are 8-bit whole numbers, but binary drawings hold them in two bytes.
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070))
        return ValueKind::Int16;
    if (in(290, 299))
        return ValueKind::Int8;  // flags
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071)
        return ValueKind::Int32;  // 450 to 459 are longs: 32 bits
    if (in(160, 169))
        return ValueKind::Int64;
    return ValueKind::Unknown;
}

bool Record::whole(std::size_t i, long& v) const
{
    if (!binary())
        return readWhole(value(i), v);
    const std::string_view b = value(i);
    std::uint64_t bits = 0;
    for (std::size_t k = b.size(); k-- > 0;)
        bits = bits << 8 | static_cast<unsigned char>(b[k]);
    switch (binaryKind(groups[i].code)) {
    case ValueKind::Int8: v = static_cast<std::int8_t>(bits); return b.size() == 1;
    case ValueKind::Int16: v = static_cast<std::int16_t>(bits); return b.size() == 2;
    case ValueKind::Int32: v = static_cast<std::int32_t>(bits); return b.size() == 4;
    case ValueKind::Int64: v = static_cast<long>(static_cast<std::int64_t>(bits)); return b.size() == 8;
    default: return false;
    }
}

std::string Record::where(std::size_t i, bool valueLine) const
{
    if (!binary())
        return "γραμμή " + std::to_string(line + 2 * static_cast<long>(i) + (valueLine ? 1 : 0));
    const std::uint64_t at = i < groups.size() ? (valueLine ? groups[i].valueBegin : i > 0 ? groups[i - 1].next : 0) : 0;
    return "θέση " + std::to_string(offset + at);
}

void encodeCode(Encoding encoding, int code, std::string& into)
{
    const auto two = [&](int v) {
        into += static_cast<char>(v & 0xFF);
        into += static_cast<char>((v >> 8) & 0xFF);
    };
    if (encoding == Encoding::Binary2) {
        two(code);
    } else if (encoding == Encoding::Binary1) {
        if (code >= 0 && code < 255) {
            into += static_cast<char>(code);
        } else {
            into += '\xFF';
            two(code);
        }
    } else {
        into += std::to_string(code);
    }
}

void encodeNumber(Encoding encoding, double value, std::string& into)
{
    if (encoding == Encoding::Text) {
        char text[40];
        const auto result = std::to_chars(text, text + sizeof text, value);
        into.append(text, result.ptr);
        return;
    }
    auto bits = std::bit_cast<std::uint64_t>(value);
    for (int k = 0; k < 8; ++k, bits >>= 8)
        into += static_cast<char>(bits & 0xFF);
}

// ---- the window

ByteWindow::ByteWindow(const std::string& path) : in_(path)
{
    // A small drawing is held whole in room of its own size; a large one in room for four
    // blocks, more only for a record larger than that.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(PathName(path).path(), error);
    capacity_ = error || size > 4 * InputFile::kBlockSize ? 4 * InputFile::kBlockSize
                                                          : static_cast<std::size_t>(size) + kLeastRead;
    room_.reset(new char[capacity_ + kSlack]);
}

bool ByteWindow::more(std::size_t keep)
{
    begin_ += keep;
    size_ -= keep;
    offset_ += keep;
    if (capacity_ - begin_ - size_ < kLeastRead) {
        if (size_ + InputFile::kBlockSize > capacity_) {
            capacity_ = std::max(2 * capacity_, size_ + InputFile::kBlockSize);
            std::unique_ptr<char[]> larger(new char[capacity_ + kSlack]);
            std::copy_n(data(), size_, larger.get());
            room_ = std::move(larger);
        } else {
            std::memmove(room_.get(), data(), size_);
        }
        begin_ = 0;
    }
    std::size_t room = capacity_ - begin_ - size_;
    if (readEnd_ != kNoLimit) {
        const std::uint64_t held = offset_ + size_;  // the bytes held end here in the drawing
        room = static_cast<std::size_t>(std::min<std::uint64_t>(room, std::max(readEnd_, held) + kLeastRead - held));
    }
    const std::size_t read = in_.read(room_.get() + begin_ + size_, room);
    size_ += read;
    return read > 0;
}

// ---- the reader

DrawingReader::DrawingReader(const std::string& path, bool fromStart) : window_(path)
{
    if (!fromStart)
        return;
    const std::string_view head = window_.head();
    if (head.starts_with(kSentinel)) {
        // The first group is 0 SECTION, or a 999 comment: its code is one byte (0, or 255 then
        // two for 999) and its text follows, or two bytes (0 0, or 231 3). Whatever else a
        // drawing starts with, its code is read in two bytes when they make a code that groups
        // have, else in one.
        if (head.size() < kSentinel.size() + 2)
            throw cutShort("θέση " + std::to_string(head.size()));
        const auto first = static_cast<unsigned char>(head[kSentinel.size()]);
        const auto second = static_cast<unsigned char>(head[kSentinel.size() + 1]);
        const bool oneByte = first == 255 || (second != 0 && binaryKind(first | second << 8) == ValueKind::Unknown);
        encoding_ = oneByte ? Encoding::Binary1 : Encoding::Binary2;
        return;
    }
    if (head.starts_with("AutoCAD Binary DXF"))
        throw Failure("Το σχέδιο " + inQuotes(name()) +
                      " ξεκινά ως δυαδικό DXF, αλλά η αρχή του είναι αλλοιωμένη: δεν διαβάζεται." + kNothingWritten);
    if (head.size() >= 6 && head.substr(0, 3) == "AC1" &&
        std::all_of(head.begin() + 3, head.begin() + 6, [](char c) { return c >= '0' && c <= '9'; }))
        throw Failure("Το " + inQuotes(name()) +
                      " είναι σχέδιο DWG, όχι DXF. Αποθηκεύστε το ως DXF και δοκιμάστε ξανά." + kNothingWritten);
}

void DrawingReader::jump(LineStart at, std::uint64_t limit)
{
    window_.seek(at.offset);
    start_ = 0;
    line_ = at.line - 1;
    ended_ = false;
    setLimit(limit);
}

// The line at `at` (from the record's start): `contentEnd` is where its line end (LF or CR LF;
// at the end of the file none, or a lone CR) begins, and `at` moves past it. False at the end of
// the file.
[[gnu::always_inline]] inline bool DrawingReader::readLine(std::size_t& at, std::size_t& contentEnd)
{
    std::size_t from = start_ + at;  // where the search for the LF goes on
    while (true) {
        const char* const data = window_.data();
        const void* lf = findLineEnd(data + from, window_.size() - from);
        if (lf) {
            const std::size_t end = static_cast<const char*>(lf) - data;
            contentEnd = end - start_;
            if (end > start_ + at && data[end - 1] == '\r')
                --contentEnd;
            at = end + 1 - start_;
            return true;
        }
        const std::size_t held = window_.size() - start_;
        const bool read = window_.more(start_);
        start_ = 0;
        if (!read) {
            if (at == window_.size())
                return false;
            // The last line, without its LF: a CR at its end is what is left of a CR LF.
            const std::size_t lineStart = at;
            contentEnd = at = window_.size();
            if (contentEnd > lineStart && window_.data()[contentEnd - 1] == '\r')
                --contentEnd;
            return true;
        }
        from = held;
    }
}

bool DrawingReader::next(Record& record)
{
    if (ended_ || offset() >= limit_)
        return false;
    record.insertions.clear();
    record.groups.clear();
    record.encoding = encoding_;
    record.line = 0;  // a binary drawing has no lines
    return encoding_ == Encoding::Text ? nextText(record) : nextBinary(record);
}

bool DrawingReader::nextText(Record& record)
{
    std::size_t at = 0;  // from the record's start, `start_` in the window
    long line = line_;
    record.line = line + 1;
    record.offset = offset();
    while (true) {
        Group g{};
        const std::size_t codeBegin = at;
        std::size_t codeEnd = 0;
        if (!readLine(at, codeEnd)) {
            if (lenient_)
                return endAt(record, codeBegin);
            throw cutShort("γραμμή " + std::to_string(line));
        }
        ++line;
        std::string_view codeText(window_.data() + start_ + codeBegin, codeEnd - codeBegin);
        if (line == 1 && codeText.starts_with("\xEF\xBB\xBF"))
            codeText.remove_prefix(3);  // a UTF-8 byte order mark, kept as it is
        long code = 0;
        if (!readCode(codeText, code) || code < -9999 || code > 9999)
            throw Failure("Η γραμμή " + std::to_string(line) + " του σχεδίου " + inQuotes(name()) +
                          " πρέπει να είναι κωδικός ομάδας (ακέραιος αριθμός), αλλά είναι " +
                          inQuotes(std::string(trimmed(codeText))) + "." + kNothingWritten);
        g.code = static_cast<int>(code);
        if (g.code == 0 && !record.groups.empty()) {
            // The next record starts here.
            record.bytes = {window_.data() + start_, codeBegin};
            start_ += codeBegin;
            line_ = line - 1;
            return true;
        }
        g.valueBegin = at;
        if (!readLine(at, g.valueEnd))
            throw cutShort("γραμμή " + std::to_string(line));
        ++line;
        g.next = at;
        record.groups.push_back(g);
        // Values are read through `record.bytes`, which follows the window.
        record.bytes = {window_.data() + start_, at};
        if (g.code == 0 && is(trimmed(record.value(g)), "EOF")) {
            start_ += at;
            line_ = line;
            ended_ = true;
            return true;
        }
    }
}

bool DrawingReader::holds(std::size_t end)
{
    while (window_.size() - start_ < end) {
        const bool read = window_.more(start_);
        start_ = 0;
        if (!read)
            return false;
    }
    return true;
}

bool DrawingReader::nextBinary(Record& record)
{
    // The drawing's first record holds the sentinel before its first group.
    std::size_t at = offset() == 0 ? kSentinel.size() : 0;
    record.offset = offset();
    const auto here = [&] { return "θέση " + std::to_string(offset() + at); };
    while (true) {
        Group g{};
        const std::size_t codeBegin = at;
        const std::size_t width = encoding_ == Encoding::Binary2 ? 2 : 1;
        if (!holds(at + width)) {
            if (lenient_ && !holds(at + 1))
                return endAt(record, codeBegin);
            throw cutShort(here());
        }
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(window_.data()[start_ + i]); };
        int code = width == 2 ? static_cast<std::int16_t>(byte(at) | byte(at + 1) << 8) : byte(at);
        at += width;
        if (width == 1 && code == 255) {
            if (!holds(at + 2))
                throw cutShort(here());
            code = static_cast<std::int16_t>(byte(at) | byte(at + 1) << 8);
            at += 2;
        }
        g.code = code;
        if (code == 0 && !record.groups.empty()) {
            record.bytes = {window_.data() + start_, codeBegin};
            start_ += codeBegin;
            return true;
        }
        const ValueKind kind = binaryKind(code);
        std::size_t size = 0;
        switch (kind) {
        case ValueKind::Unknown:
            throw Failure("Στη θέση " + std::to_string(offset() + codeBegin) + " του δυαδικού σχεδίου " + inQuotes(name()) +
                          " ο κωδικός ομάδας " + std::to_string(code) +
                          " δεν είναι κωδικός DXF: το σχέδιο είναι αλλοιωμένο ή δεν είναι DXF." + kNothingWritten);
        case ValueKind::Text: {
            // Up to its zero byte.
            std::size_t from = at;
            while (true) {
                const char* data = window_.data() + start_;
                const void* zero = std::memchr(data + from, 0, window_.size() - start_ - from);
                if (zero) {
                    size = static_cast<const char*>(zero) - (data + at);
                    break;
                }
                from = window_.size() - start_;
                if (!holds(from + 1))
                    throw cutShort(here());
            }
            g.valueBegin = at;
            g.valueEnd = at + size;
            at += size + 1;
            break;
        }
        case ValueKind::Chunk:
            if (!holds(at + 1))
                throw cutShort(here());
            size = byte(at);
            ++at;
            [[fallthrough]];
        default:
            if (kind != ValueKind::Chunk)
                size = kind == ValueKind::Real || kind == ValueKind::Int64 ? 8
                     : kind == ValueKind::Int32                          ? 4
                     : kind == ValueKind::Int16                          ? 2
                                                                         : 1;
            if (!holds(at + size))
                throw cutShort(here());
            g.valueBegin = at;
            g.valueEnd = at + size;
            at += size;
            break;
        }
        g.next = at;
        record.groups.push_back(g);
        record.bytes = {window_.data() + start_, at};
        if (code == 0 && is(trimmed(record.value(g)), "EOF")) {
            start_ += at;
            ended_ = true;
            return true;
        }
    }
}

// The drawing ends at `end` of the record being read, before its EOF group.
bool DrawingReader::endAt(Record& record, std::size_t end)
{
    ended_ = true;
    if (record.groups.empty())
        return false;
    record.bytes = {window_.data() + start_, end};
    start_ += end;
    return true;
}

void DrawingReader::copyRest(OutputFile& out)
{
    out.write({window_.data() + start_, window_.size() - start_});
    while (window_.more(window_.size()))
        out.write({window_.data(), window_.size()});
    start_ = window_.size();
}

Failure DrawingReader::cutShort(const std::string& where) const
{
    return Failure("Το σχέδιο " + inQuotes(name()) + " τελειώνει στη " + where +
                   " χωρίς την ομάδα EOF: είναι κομμένο ή δεν είναι DXF." + kNothingWritten);
}

}  // namespace tavrelo::dxf
