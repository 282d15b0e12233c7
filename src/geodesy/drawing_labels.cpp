/*
 * Reads a DXF drawing record by record through dxf::DrawingReader and turns each TEXT, MTEXT,
 * ATTRIB or INSERT of the ENTITIES section into a DrawingLabel. While reading, it remembers the
 * HEADER's $ACADVER and $DWGCODEPAGE. Each entity's groups are gathered into an Entity, decoded to
 * UTF-8 by that version and code page, and made plain by plainWords. decode reads version and
 * codePage as they stand when each entity is added, so a header that comes after the entities has
 * no effect on them. A Failure while reading ends the loop and keeps the labels found so far.
 */
#include "geodesy/drawing_labels.h"

#include "drawing/group_stream.h"
#include "text/codepage.h"
#include "text/failure.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace tavrelo {

namespace {

bool validUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: 0xC3 >> 5 is 0x6, so 2 bytes; 0xE2 >> 4 is 0xE,
        // so 3; 0xF0 >> 3 is 0x1E, so 4. Continuation bytes (0x80–0xBF) and 0xF8 and above give 0,
        // which makes the text invalid.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // A sequence cut short by the end of the text also counts as invalid.
        if (n == 0 || i + n > text.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

void appendUtf8(std::string& out, std::uint32_t code)
{
    // Encodes by range, for example 0xB0 (below 0x800): 0xC0 | 2 gives 0xC2, and 0x80 | 0x30 gives
    // 0xB0.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A \U+XXXX escape at `at`: the character, and how long the escape is; 0 when there is none.
std::size_t unicodeEscape(std::string_view text, std::size_t at, std::uint32_t& code)
{
    // Exactly four hex digits must follow "\U+"; for example "\U+00B0" gives code 0xB0 and length
    // 7.
    if (text.compare(at, 3, "\\U+") != 0 || at + 7 > text.size())
        return 0;
    const auto [end, error] = std::from_chars(text.data() + at + 3, text.data() + at + 7, code, 16);
    // The end check rejects a non-hex digit inside the four, such as "\U+00G1". Zero and surrogate
    // codes are refused, so such an escape is copied as plain text.
    if (error != std::errc() || end != text.data() + at + 7 || code == 0 || (code >= 0xD800 && code < 0xE000))
        return 0;
    return 7;
}

// One entity of the ENTITIES section: only what a label needs.
struct Entity {
    // The record's type name, compared against "MTEXT" and "INSERT" later.
    std::string type;
    bool paperSpace = false;
    // Only the first 10 and 20 groups are taken; hasX and hasY record that they were seen.
    bool hasX = false, hasY = false;
    double x = 0.0, y = 0.0;
    // 1 unless a 230 group says otherwise; a negative value mirrors x in add.
    double extrusionZ = 1.0;
    // chunks collects an MTEXT's code 3 pieces in file order; text is the first code 1 value;
    // block is an INSERT's name.
    std::string text, chunks, block;
};

}  // namespace

std::string plainWords(const std::string& utf8, bool multiline)
{
    const std::string_view in(utf8);
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        std::uint32_t code = 0;
        // Escapes are decoded in both modes, before any other code is looked at.
        if (const std::size_t n = unicodeEscape(in, i, code)) {
            appendUtf8(out, code);
            i += n;
            continue;
        }
        const char c = in[i];
        if (!multiline) {
            if (c == '%' && in.compare(i, 2, "%%") == 0 && i + 2 < in.size()) {
                // OR-ing 0x20 lowercases an ASCII letter, so %%D works like %%d. A "%%" with
                // nothing after it is copied as it is.
                const char what = static_cast<char>(in[i + 2] | 0x20);
                if (what == 'd')
                    out += "°";
                else if (what == 'p')
                    out += "±";
                else if (what == 'c')
                    out += "⌀";
                else if (in[i + 2] == '%')
                    out += '%';
                // %%u, %%o, %%k: underline, overline, strike-through switched; nothing to show.
                i += 3;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        // MTEXT braces only group formatting; literal braces arrive as \{ and \}.
        if (c == '{' || c == '}') {
            ++i;
            continue;
        }
        // A backslash that is the last character is kept.
        if (c != '\\' || i + 1 >= in.size()) {
            out += c;
            ++i;
            continue;
        }
        const char what = in[i + 1];
        switch (what) {
        case 'P':
        case 'X':
        case '~':
            out += ' ';
            i += 2;
            break;
        case '\\':
        case '{':
        case '}':
            out += what;
            i += 2;
            break;
        // Switches with no visible output are dropped along with their letter.
        case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': case 'N':
            i += 2;
            break;
        case 'S': {
            // A stacked fraction "\S1^2;" or "\S1/2;" or "\S1#2;": shown as 1/2.
            const std::size_t end = in.find(';', i);
            const std::size_t stop = end == std::string_view::npos ? in.size() : end;
            for (std::size_t k = i + 2; k < stop; ++k)
                out += in[k] == '^' || in[k] == '#' ? '/' : in[k];
            // For example "\S1^2;" adds "1/2" and moves i past the ';'. When there is no ';', i
            // moves past the end.
            i = stop + 1;
            break;
        }
        case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'Q': case 'T': case 'W': case 'p': {
            // Alignment, colour, font, height, slant, tracking, width, paragraph: up to ';'.
            const std::size_t end = in.find(';', i);
            i = end == std::string_view::npos ? in.size() : end + 1;
            break;
        }
        // An unknown escape keeps its backslash; the next character is handled on the following
        // pass.
        default:
            out += c;
            ++i;
            break;
        }
    }
    // Runs of blanks made one, none at the ends.
    std::string plain;
    // For example "a  \P b " becomes "a b".
    for (const char c : out) {
        if (c == ' ' && (plain.empty() || plain.back() == ' '))
            continue;
        plain += c;
    }
    while (!plain.empty() && plain.back() == ' ')
        plain.pop_back();
    return plain;
}

std::vector<DrawingLabel> readDrawingLabels(const PathName& drawing)
{
    dxf::DrawingReader reader(drawing.utf8());
    reader.allowCutShort();
    std::vector<DrawingLabel> labels;
    std::string section, version, codePage;
    const auto decode = [&version, &codePage](const std::string& bytes) {
        // From AutoCAD 2007 (AC1021) on, a drawing's texts are UTF-8; before, its code page's.
        if (version >= "AC1021" || (codePage != "ANSI_1253" && validUtf8(bytes)))
            return bytes;
        // Reached for drawings before AC1021 whose bytes are not valid UTF-8, or whose code page
        // is ANSI_1253. Versions compare as strings, so "AC1024" counts as later.
        return windows1253ToUtf8(bytes);
    };
    const auto add = [&](const Entity& e) {
        // Labels from paper space, or without both coordinates of a point, are left out.
        if (e.paperSpace || !e.hasX || !e.hasY)
            return;
        // The entity's own x axis runs west when it is mirrored in CAD; an MTEXT stands in
        // world coordinates.
        const double x = e.type != "MTEXT" && e.extrusionZ < 0 ? -e.x : e.x;
        if (e.type == "INSERT") {
            labels.push_back({x, e.y, DrawingLabel::Kind::Insert, decode(e.block)});
            return;
        }
        // An MTEXT's code 3 pieces come before its final code 1 piece, hence chunks before text.
        std::string words = plainWords(decode(e.chunks + e.text), e.type == "MTEXT");
        if (!words.empty())
            labels.push_back({x, e.y, DrawingLabel::Kind::Text, std::move(words)});
    };
    dxf::Record r;
    try {
        while (reader.next(r)) {
            const std::string_view type = r.type();
            const std::size_t n = r.groups.size();
            // Only a SECTION whose second group is a name (code 2) opens a section.
            if (type == "SECTION" && n > 1 && r.groups[1].code == 2) {
                section = r.text(1);
                // The header: its variables are this record's groups.
                std::string_view variable;
                // The section test is in the loop condition, so only the HEADER's groups are
                // scanned.
                for (std::size_t i = 2; section == "HEADER" && i < n; ++i) {
                    const int code = r.groups[i].code;
                    if (code == 9)
                        variable = r.text(i);
                    else if (code == 1 && variable == "$ACADVER")
                        version = r.text(i);
                    else if (code == 3 && variable == "$DWGCODEPAGE")
                        codePage = r.text(i);
                }
                continue;
            }
            // After ENDSEC the section is empty, so the test below skips every record until the
            // next SECTION.
            if (type == "ENDSEC")
                section.clear();
            if (section != "ENTITIES" || (type != "TEXT" && type != "MTEXT" && type != "ATTRIB" && type != "INSERT"))
                continue;
            Entity e;
            e.type = type;
            // Its own groups, up to an embedded object (101), whose words are not its own.
            for (std::size_t i = 1; i < n && r.groups[i].code != 101; ++i) {
                const int code = r.groups[i].code;
                double number = 0.0;
                long whole = 0;
                // A 10, 20 or 230 group that is not a number matches none of the later branches
                // and is ignored.
                if ((code == 10 || code == 20 || code == 230) && r.number(i, number)) {
                    if (code == 10 && !e.hasX) {
                        e.x = number;
                        e.hasX = true;
                    } else if (code == 20 && !e.hasY) {
                        e.y = number;
                        e.hasY = true;
                    } else if (code == 230) {
                        e.extrusionZ = number;
                    }
                } else if (code == 67) {
                    e.paperSpace = r.whole(i, whole) && whole == 1;
                } else if (code == 1 && e.text.empty()) {
                    e.text = r.value(i);  // a TEXT's or ATTRIB's words, an MTEXT's last piece of them
                } else if (code == 3 && e.type == "MTEXT") {
                    e.chunks += r.value(i);
                } else if (code == 2 && e.type == "INSERT") {
                    e.block = r.text(i);
                }
            }
            add(e);
        }
    } catch (const Failure&) {
        // Not a drawing of groups from here on: its outline tells why.
    }
    // May hold only the labels read before a Failure.
    return labels;
}

}  // namespace tavrelo
