#include "geodesy/drawing_labels.h"

#include "text/codepage.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace tavrelo {

namespace {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

bool validUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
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
    if (text.compare(at, 3, "\\U+") != 0 || at + 7 > text.size())
        return 0;
    const auto [end, error] = std::from_chars(text.data() + at + 3, text.data() + at + 7, code, 16);
    if (error != std::errc() || end != text.data() + at + 7 || code == 0 || (code >= 0xD800 && code < 0xE000))
        return 0;
    return 7;
}

// One entity of the ENTITIES section as its groups go by: only what a label needs.
struct Entity {
    std::string type;
    bool paperSpace = false;
    bool hasX = false, hasY = false;
    double x = 0.0, y = 0.0;
    double extrusionZ = 1.0;
    std::string text, chunks, block;
    bool embedded = false;  // past an MTEXT's or ATTRIB's embedded object (101): not its words
};

}  // namespace

std::string plainWords(const std::string& utf8, bool multiline)
{
    const std::string_view in(utf8);
    std::string out;
    for (std::size_t i = 0; i < in.size();) {
        std::uint32_t code = 0;
        if (const std::size_t n = unicodeEscape(in, i, code)) {
            appendUtf8(out, code);
            i += n;
            continue;
        }
        const char c = in[i];
        if (!multiline) {
            if (c == '%' && in.compare(i, 2, "%%") == 0 && i + 2 < in.size()) {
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
        if (c == '{' || c == '}') {
            ++i;
            continue;
        }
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
        case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': case 'N':
            i += 2;
            break;
        case 'S': {
            // A stacked fraction "\S1^2;" or "\S1/2;" or "\S1#2;": shown as 1/2.
            const std::size_t end = in.find(';', i);
            const std::size_t stop = end == std::string_view::npos ? in.size() : end;
            for (std::size_t k = i + 2; k < stop; ++k)
                out += in[k] == '^' || in[k] == '#' ? '/' : in[k];
            i = stop + 1;
            break;
        }
        case 'A': case 'C': case 'c': case 'F': case 'f': case 'H': case 'Q': case 'T': case 'W': case 'p': {
            // Alignment, colour, font, height, slant, tracking, width, paragraph: up to ';'.
            const std::size_t end = in.find(';', i);
            i = end == std::string_view::npos ? in.size() : end + 1;
            break;
        }
        default:
            out += c;
            ++i;
            break;
        }
    }
    // Runs of blanks made one, none at the ends.
    std::string plain;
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
    InputFile file(drawing);
    std::vector<DrawingLabel> labels;
    std::string line, value;
    auto nextLine = [&file](std::string& into) {
        into.clear();
        int c = file.get();
        if (c < 0)
            return false;
        for (; c >= 0 && c != '\n'; c = file.get())
            into += static_cast<char>(c);
        return true;
    };

    std::string section, headerVariable, version, codePage;
    Entity e;
    bool inEntity = false;
    auto decode = [&version, &codePage](const std::string& bytes) {
        // From AutoCAD 2007 (AC1021) on, a drawing's texts are UTF-8; before, its code page's.
        if (version >= "AC1021" || (codePage != "ANSI_1253" && validUtf8(bytes)))
            return bytes;
        return windows1253ToUtf8(bytes);
    };
    auto finish = [&] {
        if (!inEntity || e.paperSpace || !e.hasX || !e.hasY)
            return;
        // The entity's own x axis runs west when it is mirrored in CAD; an MTEXT stands in
        // world coordinates.
        const double x = e.type != "MTEXT" && e.extrusionZ < 0 ? -e.x : e.x;
        if (e.type == "INSERT") {
            labels.push_back({x, e.y, DrawingLabel::Kind::Insert, decode(e.block)});
            return;
        }
        const bool multiline = e.type == "MTEXT";
        std::string words = plainWords(decode(e.chunks + e.text), multiline);
        if (!words.empty())
            labels.push_back({x, e.y, DrawingLabel::Kind::Text, std::move(words)});
    };

    while (nextLine(line)) {
        int code = 0;
        const std::string_view codeText = trimmed(line);
        const auto [end, error] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
        if (error != std::errc() || end != codeText.data() + codeText.size() || !nextLine(value))
            break;  // not a drawing of pairs from here on: its outline tells why
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        const std::string_view v = trimmed(value);
        if (code == 0) {
            finish();
            inEntity = false;
            if (v == "SECTION" || v == "ENDSEC") {
                section.clear();
                continue;
            }
            if (v == "EOF")
                break;
            if (section == "ENTITIES" && (v == "TEXT" || v == "MTEXT" || v == "ATTRIB" || v == "INSERT")) {
                e = Entity{};
                e.type = v;
                inEntity = true;
            }
            continue;
        }
        if (code == 2 && section.empty() && !inEntity) {
            section = v;
            continue;
        }
        if (section == "HEADER") {
            if (code == 9)
                headerVariable = v;
            else if (code == 1 && headerVariable == "$ACADVER")
                version = v;
            else if (code == 3 && headerVariable == "$DWGCODEPAGE")
                codePage = v;
            continue;
        }
        if (!inEntity || e.embedded)
            continue;
        double number = 0.0;
        switch (code) {
        case 10:
        case 20:
        case 230: {
            const auto [numberEnd, numberError] = std::from_chars(v.data(), v.data() + v.size(), number);
            if (numberError != std::errc() || numberEnd != v.data() + v.size())
                break;
            if (code == 10 && !e.hasX) {
                e.x = number;
                e.hasX = true;
            } else if (code == 20 && !e.hasY) {
                e.y = number;
                e.hasY = true;
            } else if (code == 230) {
                e.extrusionZ = number;
            }
            break;
        }
        case 67:
            e.paperSpace = v == "1";
            break;
        case 1:
            // A TEXT's or ATTRIB's words, an MTEXT's last piece of them.
            if (e.text.empty())
                e.text = value;
            break;
        case 3:
            if (e.type == "MTEXT")
                e.chunks += value;
            break;
        case 2:
            if (e.type == "INSERT")
                e.block = v;
            break;
        case 101:
            e.embedded = true;
            break;
        default:
            break;
        }
    }
    finish();
    return labels;
}

}  // namespace tavrelo
