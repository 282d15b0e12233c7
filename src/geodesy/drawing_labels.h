#pragma once
// The words of a drawing that a map shows beside its lines: the texts of its model space (TEXT,
// MTEXT, ATTRIB) where they stand, and the blocks inserted there by name. The drawing's outline
// (drawing/drawing_outline.h) has their places but not their words.

#include "data/file_io.h"

#include <string>
#include <vector>

namespace tavrelo {

struct DrawingLabel {
    enum class Kind { Text, Insert };
    double x = 0.0, y = 0.0;  // the drawing's own X (east) and Y (north)
    Kind kind = Kind::Text;
    std::string words;        // UTF-8: a text's words without CAD's formatting, or a block's name
};

// Reads the labels of a DXF drawing's model space (text or binary), in file order. Texts are decoded as the
// drawing says (UTF-8 from AutoCAD 2007 on, else its code page, Windows-1253 when it names none
// the program knows); CAD's formatting codes (\P, {\f…;}, %%d and the like) are left out. A file
// that does not open is a Failure; what cannot be read as a label is passed over, the drawing's
// outline being the judge of the drawing itself.
std::vector<DrawingLabel> readDrawingLabels(const PathName& drawing);

// Words as CAD stores them made plain: its \U+XXXX escapes as the characters they stand for, and
// for an MTEXT (`multiline`) its formatting codes left out, its line breaks as spaces; for a
// TEXT its %% codes (%%d °, %%p ±, %%c ⌀, %%% %).
std::string plainWords(const std::string& utf8, bool multiline);

}  // namespace tavrelo
