#pragma once
// The drawing rewriter: reads records, has the record carrier move their numbers, and writes
// each record back as it was read, with only its moved numbers written anew (in the shortest
// form that reads back to the same double, or as the same 8 bytes in a binary drawing), the
// groups it must state put in and the groups it must not keep left out.

#include "drawing/group_stream.h"
#include "drawing/record_carrier.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace tavrelo::dxf {

// Writes into `Out`: the OutputFile of the result, or a piece's bytes in memory.
template <class Out>
class Rewriter {
public:
    Rewriter(RecordCarrier& carrier, DrawingReader& reader, Out& out) : carrier_(carrier), reader_(reader), out_(out) {}

    // Carries the records that the reader gives, up to its limit or the EOF group.
    void carry()
    {
        while (reader_.next(record_)) {
            carrier_.handle(record_);
            write(record_);
        }
    }

    // A piece of the ENTITIES section, from a record that is not a VERTEX or an ATTRIB (so that
    // nothing before it counts) up to the reader's limit. False, with the piece left
    // unfinished, at a record that would end the section or the drawing.
    bool carryPiece()
    {
        carrier_.startPiece();
        while (reader_.next(record_)) {
            const std::string_view type = record_.type();
            if (is(type, "SECTION") || is(type, "ENDSEC") || is(type, "EOF"))
                return false;
            carrier_.handle(record_);
            write(record_);
        }
        return true;
    }

private:
    // The record as read, its moved numbers written anew in place.
    void write(Record& r)
    {
        if (!r.insertions.empty())
            std::stable_sort(r.insertions.begin(), r.insertions.end(),
                             [](const Insertion& a, const Insertion& b) { return a.after < b.after; });
        const char* bytes = r.bytes.data();
        std::size_t from = 0;
        auto insertion = r.insertions.begin();
        const std::size_t count = r.groups.size();
        for (std::size_t i = 0; i < count; ++i) {
            const Group& g = r.groups[i];
            if (g.dropped) {
                const std::size_t codeBegin = i > 0 ? r.groups[i - 1].next : 0;
                out_.write({bytes + from, codeBegin - from});
                from = g.next;
            } else if (g.rewritten) {
                out_.write({bytes + from, g.valueBegin - from});
                writeNumber(r.encoding, g.value);
                from = g.valueEnd;
            }
            if (insertion == r.insertions.end() || insertion->after != i)
                continue;
            out_.write({bytes + from, g.next - from});
            from = g.next;
            if (r.binary()) {
                for (; insertion != r.insertions.end() && insertion->after == i; ++insertion) {
                    added_.clear();
                    encodeCode(r.encoding, insertion->code, added_);
                    encodeNumber(r.encoding, insertion->value, added_);
                    out_.write(added_);
                }
                continue;
            }
            // Added groups take the line end of the group before them, and its code's width.
            const std::string_view eol(bytes + g.valueEnd, g.next - g.valueEnd);
            const std::size_t codeBegin = i > 0 ? r.groups[i - 1].next : 0;
            const std::string_view codeLine(bytes + codeBegin, g.valueBegin - codeBegin);
            const std::size_t width = codeLine.size() - eol.size();
            for (; insertion != r.insertions.end() && insertion->after == i; ++insertion) {
                std::string code = std::to_string(insertion->code);
                if (!codeLine.empty() && codeLine.front() == ' ' && code.size() < width)
                    code.insert(0, width - code.size(), ' ');
                out_.write(code);
                out_.write(eol.empty() ? "\n" : eol);
                writeNumber(r.encoding, insertion->value);
                out_.write(eol.empty() ? "\n" : eol);
            }
        }
        out_.write({bytes + from, r.bytes.size() - from});
    }

    void writeNumber(Encoding encoding, double value)
    {
        if (encoding == Encoding::Text) {
            char text[40];
            const auto result = std::to_chars(text, text + sizeof text, value);
            out_.write({text, static_cast<std::size_t>(result.ptr - text)});
            return;
        }
        added_.clear();
        encodeNumber(encoding, value, added_);
        out_.write(added_);
    }

    RecordCarrier& carrier_;
    DrawingReader& reader_;
    Out& out_;
    Record record_;
    std::string added_;
};

}  // namespace tavrelo::dxf
