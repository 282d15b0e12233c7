/*
 * Test helpers: private temporary folders, conversion of DXF drawings between text and binary
 * form, whole-file byte reads and writes, folder listings and snapshots, a check of failure
 * messages, and running a step in a forked child. binaryTwin and textTwin both use kindOf to
 * decide how each group's value is stored, and both write numbers low byte first. outcomeInChild
 * forks. The child runs prepare and then step, and sends its outcome text back over a pipe. The
 * parent reads the pipe to its end and then waits for the child's exit status.
 */
#include "test_support.h"

#include "data/file_io.h"
#include "text/failure.h"
#include "text/number_form.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <random>
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tavrelo::test {

TempFolder::TempFolder()
{
#ifdef _WIN32
    // Each try appends a random number to the name and loops until CreateDirectoryW makes a folder
    // that did not exist; any error other than a name clash throws.
    std::random_device seed;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() / ("tavrelo-test-" + std::to_string(seed()));
        if (::CreateDirectoryW(path_.c_str(), nullptr))
            return;
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("CreateDirectoryW failed");
    }
#else
    // mkdtemp replaces the XXXXXX in place, so the pattern's own writable buffer is passed and
    // then kept as the path.
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrelo-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
#endif
}

TempFolder::~TempFolder()
{
    // Owner rights are given back to the folder first so a test that left it unwritable does not
    // stop removal; the error_code overloads keep the destructor from throwing.
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

namespace {

// What a group's value is in a binary drawing, by its code.
enum class Kind { Text, Chunk, Real, Int16, Int32, Int64, Flag, None };

// Codes are matched by range; any code outside every listed range, such as 80 or 1072, is
// Kind::None, and both converters throw on it.
Kind kindOf(int code)
{
    const auto in = [code](int from, int to) { return code >= from && code <= to; };
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return Kind::Real;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070))
        return Kind::Int16;
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071)
        return Kind::Int32;
    if (in(160, 169))
        return Kind::Int64;
    if (in(290, 299))
        return Kind::Flag;
    if (in(310, 319) || code == 1004)
        return Kind::Chunk;
    if (in(0, 9) || in(100, 109) || in(300, 309) || in(320, 369) || in(390, 399) || in(410, 419) || in(430, 439) ||
        in(470, 481) || code == 999 || in(1000, 1003) || in(1005, 1009))
        return Kind::Text;
    return Kind::None;
}

// Only spaces and tabs are stripped, not other whitespace.
std::string_view blanksOff(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A single leading '+' is dropped because from_chars does not accept one. For example, " +42 " in
// -32768..32767 gives 42, while "70000" and "12abc" throw (out of range, and not read to the end).
long long wholeOf(std::string_view text, long long low, long long high)
{
    text = blanksOff(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || v < low || v > high)
        throw std::invalid_argument("not a whole number of its size");
    return v;
}

}  // namespace

std::string binaryTwin(const std::string& text, bool oneByteCodes)
{
    // The length 22 is given explicitly because the sentinel ends in a zero byte that a plain C
    // string would cut off.
    std::string out("AutoCAD Binary DXF\r\n\x1a\0", 22);
    // Appends the low `bytes` bytes of `bits`, low first: put(0x1234, 2) adds 0x34 then 0x12.
    const auto put = [&out](std::uint64_t bits, int bytes) {
        for (int k = 0; k < bytes; ++k, bits >>= 8)
            out += static_cast<char>(bits & 0xFF);
    };
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline splits on LF; a trailing CR is dropped so CRLF text reads the same, and a final
    // newline adds no empty line.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    if (lines.size() % 2 != 0)
        throw std::invalid_argument("a code without its value");
    // A binary drawing of one-byte codes is told by its first group: 0 with a name, or 999.
    if (oneByteCodes && !lines.empty() && !(blanksOff(lines[0]) == "0" && !lines[1].empty()) &&
        blanksOff(lines[0]) != "999")
        throw std::invalid_argument("a first group that tells no width of codes");
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        // Every code must fit 16 bits, matching what textTwin reads back.
        const int c = static_cast<int>(wholeOf(lines[i], -32768, 32767));
        const std::string& value = lines[i + 1];
        // With two-byte codes a negative code wraps, e.g. -1 becomes FF FF. With one-byte codes,
        // 0..254 take one byte, and others are 255 followed by two bytes: 1000 (0x03E8) becomes FF
        // E8 03.
        if (!oneByteCodes)
            put(static_cast<std::uint16_t>(c), 2);
        else if (c >= 0 && c < 255)
            put(static_cast<std::uint64_t>(c), 1);
        else
            put(0xFF | static_cast<std::uint64_t>(static_cast<std::uint16_t>(c)) << 8, 3);
        switch (kindOf(c)) {
        case Kind::Real: {
            const auto n = readDecimalNumber(blanksOff(value));
            if (!n)
                throw std::invalid_argument("not a number");
            // The number's 8-byte pattern is written as it is, low byte first.
            put(std::bit_cast<std::uint64_t>(*n), 8);
            break;
        }
        case Kind::Int16: put(static_cast<std::uint16_t>(wholeOf(value, -32768, 32767)), 2); break;
        case Kind::Int32: put(static_cast<std::uint32_t>(wholeOf(value, INT32_MIN, INT32_MAX)), 4); break;
        case Kind::Int64: put(static_cast<std::uint64_t>(wholeOf(value, INT64_MIN, INT64_MAX)), 8); break;
        // The range -128..255 lets -1 and 255 both store 0xFF; textTwin reads that back as 255.
        case Kind::Flag: put(static_cast<std::uint8_t>(wholeOf(value, -128, 255)), 1); break;
        case Kind::Chunk:
            // At most 510 hex digits, so the byte count (up to 255) fits in the one length byte.
            if (value.size() % 2 != 0 || value.size() > 510)
                throw std::invalid_argument("not a chunk of hex bytes");
            put(value.size() / 2, 1);
            for (std::size_t k = 0; k < value.size(); k += 2)
                put(static_cast<std::uint64_t>(std::stoul(value.substr(k, 2), nullptr, 16)), 1);
            break;
        case Kind::Text:
            // A text ends at its zero byte, so a zero inside it would cut it short.
            if (value.find('\0') != std::string::npos)
                throw std::invalid_argument("a text with a zero byte");
            out += value;
            out += '\0';
            break;
        case Kind::None: throw std::invalid_argument("a code binary drawings do not have");
        }
    }
    return out;
}

std::string textTwin(const std::string& binary)
{
    const std::string_view sentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
    // Two bytes after the sentinel are needed to judge the width of the first code.
    if (binary.size() < sentinel.size() + 2 || binary.compare(0, sentinel.size(), sentinel) != 0)
        throw std::invalid_argument("not a binary drawing");
    // Codes of one byte when the first code is 255 (then two), or when its first two bytes
    // make no code that groups have.
    const auto first = static_cast<unsigned char>(binary[sentinel.size()]);
    const auto second = static_cast<unsigned char>(binary[sentinel.size() + 1]);
    // A two-byte drawing starting with code 0 begins 00 00. A one-byte drawing starting 0 and
    // "SECTION" begins 00 53, and 0x5300 is no known code, so it is read as one-byte. A one-byte
    // 999 begins FF.
    const bool twoByteCodes = !(first == 255 || (second != 0 && kindOf(first | second << 8) == Kind::None));
    std::size_t at = sentinel.size();
    // Reads n bytes low first at `at`. Comparing size minus `at` avoids overflow, since `at` never
    // passes the size.
    const auto take = [&](std::size_t n) {
        if (binary.size() - at < n)
            throw std::invalid_argument("cut short");
        std::uint64_t bits = 0;
        for (std::size_t k = n; k-- > 0;)
            bits = bits << 8 | static_cast<unsigned char>(binary[at + k]);
        at += n;
        return bits;
    };
    std::string out;
    while (at < binary.size()) {
        // The int16 cast makes codes above 32767 come back negative, as binaryTwin wrapped them.
        int code = twoByteCodes ? static_cast<std::int16_t>(take(2)) : static_cast<int>(take(1));
        if (!twoByteCodes && code == 255)
            code = static_cast<std::int16_t>(take(2));
        std::string value;
        switch (kindOf(code)) {
        case Kind::Real: {
            char text[40];
            // to_chars with no format gives the shortest text that reads back to the same double.
            value.assign(text, std::to_chars(text, text + sizeof text, std::bit_cast<double>(take(8))).ptr);
            break;
        }
        case Kind::Int16: value = std::to_string(static_cast<std::int16_t>(take(2))); break;
        case Kind::Int32: value = std::to_string(static_cast<std::int32_t>(take(4))); break;
        case Kind::Int64: value = std::to_string(static_cast<std::int64_t>(take(8))); break;
        case Kind::Flag: value = std::to_string(take(1)); break;
        case Kind::Chunk: {
            const std::size_t n = take(1);
            for (std::size_t k = 0; k < n; ++k) {
                char hex[3];
                // Hex is written in upper case, so a lower-case chunk does not come back as it
                // was.
                std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(take(1)));
                value += hex;
            }
            break;
        }
        case Kind::Text: {
            const std::size_t end = binary.find('\0', at);
            if (end == std::string::npos)
                throw std::invalid_argument("cut short");
            value = binary.substr(at, end - at);
            at = end + 1;
            if (value.find_first_of("\r\n") != std::string::npos)
                throw std::invalid_argument("a text of more than one line");
            break;
        }
        case Kind::None: throw std::invalid_argument("a code binary drawings do not have");
        }
        // Each group becomes its decimal code and its value, each on its own LF-ended line.
        out += std::to_string(code) + "\n" + value + "\n";
    }
    return out;
}

std::string readBytes(const std::filesystem::path& file)
{
    // Binary mode keeps line ends untranslated.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + utf8Path(file));
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The check after writing catches both a file that failed to open and a failed write.
    if (!out)
        throw std::runtime_error("cannot write " + utf8Path(file));
}

std::string listFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // Only the folder's own entries, not subfolders. Names sort by byte, and each is followed by a
    // space, so an empty folder gives "".
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(utf8Path(entry.path().filename()));
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names)
        out += n + " ";
    return out;
}

HandoffFiles handoffFor(const TempFolder& folder, const std::filesystem::path& coordinateFile)
{
    HandoffFiles handoff(folder / "state");
    writeHandoffPath(handoff, utf8Path(coordinateFile));
    return handoff;
}

namespace {

// Rejects stray continuation bytes, lead bytes of 0xF8 and up, overlong forms (C0 80 decodes to 0,
// below 0x80), values above 0x10FFFF and surrogates (ED A0 80 is 0xD800).
bool isValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;  // bytes that continue the sequence
        unsigned code = 0, least = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
            n = 1, code = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            n = 2, code = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            n = 3, code = lead & 0x07, least = 0x10000;
        else
            return false;
        // The lead byte must be followed by all n continuation bytes, which needs i + n to be
        // below the size.
        if (s.size() - i <= n)
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

std::string messageFault(const std::string& message)
{
    // The full-stop check comes first, so an empty message is reported as cut short. A long
    // message is reported by its size alone.
    if (message.empty() || message.back() != '.')
        return "cut short: " + message;
    if (message.size() > 1000)
        return "too long for an error box: " + std::to_string(message.size()) + " bytes";
    if (!isValidUtf8(message))
        return "not valid UTF-8: " + message;
    return "";
}

std::map<std::string, std::string> snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    // is_symlink is tested first so a link to a folder is recorded as a link, not a folder.
    // Relative names let snapshots of two folders compare.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = utf8Path(std::filesystem::relative(entry.path(), folder));
        if (entry.is_symlink())
            files[name] = "link to " + utf8Path(std::filesystem::read_symlink(entry.path()));
        else if (entry.is_directory())
            files[name] = "folder";
        else
            files[name] = readBytes(entry.path());
    }
    return files;
}

#ifdef _WIN32
// Windows starts no copy of a running process: the steps that need one are not run there.
std::string outcomeInChild(const std::function<void()>&, const std::function<void()>&)
{
    // Callers treat kNotPrepared as a step that could not be run.
    return kNotPrepared;
}
#else
std::string outcomeInChild(const std::function<void()>& prepare, const std::function<void()>& step)
{
    int channel[2];
    if (::pipe(channel) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    // Only exceptions from step become outcome text; prepare runs before the try.
    if (child == 0) {
        ::close(channel[0]);
        std::string outcome;
        prepare();
        try {
            step();
            outcome = "done";
        } catch (const Failure& failure) {
            outcome = std::string("failure: ") + failure.what();
        } catch (const std::exception& e) {
            outcome = std::string("exception: ") + e.what();
        }
        // Loops over partial writes and gives up on an error; the child then leaves through _exit,
        // skipping destructors and atexit handlers copied from the parent.
        for (std::size_t at = 0; at < outcome.size();) {
            const ssize_t n = ::write(channel[1], outcome.data() + at, outcome.size() - at);
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    // The parent's write end was closed first so read sees end of file once the child exits.
    // Reading everything before waitpid keeps a long outcome from blocking the child on a full
    // pipe.
    std::string outcome;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        outcome.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The status from prepare is checked before the general exit-status case below.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotPrepare)
        return kNotPrepared;
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    // Any other ending discards the text read, e.g. _exit(3) gives "exit status 3".
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "exit status " + std::to_string(WEXITSTATUS(status));
    return outcome;
}

#endif

}  // namespace tavrelo::test
