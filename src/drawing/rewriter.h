#pragma once
// The drawing rewriter: reads records, has the record carrier move their numbers, and writes
// each record back as it was read, with only its moved numbers written anew (in the shortest
// form that reads back to the same double, or as the same 8 bytes in a binary drawing), the
// groups it must state put in and the groups it must not keep left out.

#include "drawing/group_stream.h"
#include "drawing/pieces.h"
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
        while (reader_.next(record_))
            step();
        release();
    }

    // A piece of the ENTITIES section, from a record that is not a VERTEX or an ATTRIB (so that
    // nothing before it counts) up to the reader's limit. False, with the piece left
    // unfinished, at a record that would end the section or the drawing.
    bool carryPiece()
    {
        carrier_.startPiece();
        while (reader_.next(record_)) {
            const std::string_view type = record_.type();
            if (is(type, "SECTION") || is(type, "ENDSEC") || is(type, "EOF")) {
                release();
                return false;
            }
            step();
        }
        release();
        return true;
    }

private:
    // One record carried and written, or held with the POLYLINE or INSERT it follows until it
    // is known whether they are all carried (holdsSequence). A limit of the reader or a piece
    // never falls among a sequence's VERTEXes or ATTRIBs, so what is held when the reader
    // stops is the whole of them.
    void step()
    {
        const std::string_view type = holding_ ? record_.type() : std::string_view();
        if (holding_ && !is(type, "VERTEX") && !is(type, "ATTRIB") && !is(type, "SEQEND"))
            release();
        carrier_.handle(record_);
        if (!holding_ && !carrier_.holdsSequence()) {
            write(record_, out_);
            return;
        }
        asRead_.write(record_.bytes);
        write(record_, asCarried_);
        if (holding_ && is(type, "SEQEND"))
            release();
        else
            holding_ = true;
    }

    void release()
    {
        if (!holding_)
            return;
        out_.write(carrier_.closeSequence() ? asCarried_.view() : asRead_.view());
        asRead_.used = asCarried_.used = 0;
        holding_ = false;
    }

    // The record as read, its moved numbers written anew in place.
    template <class Sink>
    void write(Record& r, Sink& out)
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
                out.write({bytes + from, codeBegin - from});
                from = g.next;
            } else if (g.rewritten) {
                out.write({bytes + from, g.valueBegin - from});
                writeNumber(r.encoding, g.value, out);
                from = g.valueEnd;
            }
            if (insertion == r.insertions.end() || insertion->after != i)
                continue;
            out.write({bytes + from, g.next - from});
            from = g.next;
            if (r.binary()) {
                for (; insertion != r.insertions.end() && insertion->after == i; ++insertion) {
                    added_.clear();
                    encodeCode(r.encoding, insertion->code, added_);
                    encodeNumber(r.encoding, insertion->value, added_);
                    out.write(added_);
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
                out.write(code);
                out.write(eol.empty() ? "\n" : eol);
                writeNumber(r.encoding, insertion->value, out);
                out.write(eol.empty() ? "\n" : eol);
            }
        }
        out.write({bytes + from, r.bytes.size() - from});
    }

    template <class Sink>
    void writeNumber(Encoding encoding, double value, Sink& out)
    {
        if (encoding == Encoding::Text) {
            char text[40];
            const auto result = std::to_chars(text, text + sizeof text, value);
            out.write({text, static_cast<std::size_t>(result.ptr - text)});
            return;
        }
        added_.clear();
        encodeNumber(encoding, value, added_);
        out.write(added_);
    }

    RecordCarrier& carrier_;
    DrawingReader& reader_;
    Out& out_;
    Record record_;
    std::string added_;
    bool holding_ = false;
    PieceBytes asRead_, asCarried_;  // a POLYLINE or INSERT with what follows it, as read and as carried
};

}  // namespace tavrelo::dxf
