// Drawings carried number by number against the plane mapping, every other byte kept, and
// refusals that write nothing.

#include "drawing/dxf_transform.h"

#include "data/file_io.h"
#include "data/handoff_files.h"
#include "test_support.h"
#include "text/failure.h"
#include "transform/plane_mapping.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>

namespace tavrelo {
namespace {

using test::readBytes;
using test::TempFolder;
using test::writeBytes;

// A turn of 50 grads, a scale and shifts in all three axes.
const char* const kParameters = "50\r\n 1000 \r\n 2000 \r\n3\r\n1.0002\r\n5000\r\n6000\r\n";

// A drawing template: lines as they are, and lines "@K code numbers..." that stand for the
// groups of one number or point and say how it moves: P world position, O position in the
// entity's own axes (Q the same without z), D direction, V vector, L length or scale, A angle
// in degrees (F the end of a full circle, a turn after its start), R in radians, N negated angle,
// Z elevation in the entity's own axes, C scaled about the origin alone, M a 4 x 4 placement
// matrix, S kept as it
// is; "@+K ..." the same for groups that only the carried drawing has.
struct Line {
    // For a plain line, text is the whole expected line. For a number, text is the value as
    // written in the input, and the carried line must read within tolerance of expected.
    std::string text;
    bool number = false;
    double expected = 0;
};

// input is the drawing fed to the rewriter, and output is the carried drawing's lines in order.
// They differ only where "@+" groups appear in output alone and "@-" lines in input alone.
struct Expanded {
    std::string input;
    std::vector<Line> output;
};

Expanded expand(const std::string& drawing, const PlaneMapping& m, bool mirrored)
{
    // s flips an entity's own x and z. A mirrored entity (extrusion (0, 0, -1)) is thereby taken
    // into world terms before carrying and back after.
    const double s = mirrored ? -1 : 1;
    // psi is the turn, in radians, that carried angles gain, with its sign set by the mapping's
    // direction. Degree angles add s·psi·180/π, because a mirrored entity measures its angles the
    // other way.
    const double psi = (m.inverse() ? 1 : -1) * m.rotation();
    Expanded e;
    std::istringstream lines(drawing);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '@') {
            e.input += line + "\n";
            e.output.push_back({line});
            continue;
        }
        if (line.starts_with("@- ")) {  // a line the carried drawing leaves out
            e.input += line.substr(3) + "\n";
            continue;
        }
        // "@+K ..." stands for groups that the drawing leaves out and the carried one states.
        const bool added = line.size() > 1 && line[1] == '+';
        // Skipping '@', and '+' when present, leaves "K code values" for the stream.
        std::istringstream in(line.substr(added ? 2 : 1));
        char kind;
        int code;
        std::vector<double> v;
        in >> kind >> code;
        for (double x; in >> x;)
            v.push_back(x);
        // out starts as a copy of the values. S and any letter the switch does not list therefore
        // keep theirs, and M keeps its last row of four.
        std::vector<double> out = v;
        double X = 0, Y = 0;
        switch (kind) {
        case 'P': case 'O': case 'Q':
            // P carries a world point as it is. When mirrored, O and Q negate x before and after
            // carrying: a mirrored (-1200, 2300) is carried as world (1200, 2300), and the carried
            // X is written negated.
            m.carry(kind == 'P' ? v[0] : s * v[0], v[1], X, Y);
            out[0] = kind == 'P' ? X : s * X;
            out[1] = Y;
            if (v.size() > 2)
                out[2] = kind == 'P' ? m.height(v[2]) : s * m.height(s * v[2]);
            break;
        case 'D': case 'V':
            // D is a unit direction and is only turned. V is a vector: it is turned and then
            // stretched by lengthFactor like a length.
            m.turn(v[0], v[1], X, Y);
            out[0] = X * (kind == 'V' ? m.lengthFactor() : 1);
            out[1] = Y * (kind == 'V' ? m.lengthFactor() : 1);
            break;
        case 'L': out[0] = v[0] * m.lengthFactor(); break;
        case 'C': for (double& x : out) x *= m.lengthFactor(); break;  // scaled about the origin alone
        case 'M': {  // a 4 x 4 placement by rows: the mapping's own matrix times it
            // Builds the mapping as a 3 × 4 matrix a. Its first two columns hold the images of
            // unit x and y times lengthFactor, z passes through, and column 3 holds where the
            // origin goes together with height(0). Rows 0–2 of out are a times the template's 4 ×
            // 4 matrix, read by rows from v[0..3] to v[12..15]; out[12..15] stay as read.
            double a[3][4] = {};
            m.turn(1, 0, a[0][0], a[1][0]);
            m.turn(0, 1, a[0][1], a[1][1]);
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    a[i][j] *= m.lengthFactor();
            a[2][2] = 1;
            m.carry(0, 0, a[0][3], a[1][3]);
            a[2][3] = m.height(0);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 4; ++j)
                    out[i * 4 + j] = a[i][0] * v[j] + a[i][1] * v[4 + j] + a[i][2] * v[8 + j] + a[i][3] * v[12 + j];
            break;
        }
        // Adding 720 keeps fmod's argument positive. With s·psi·180/π = −20, an angle of 10
        // becomes fmod(710, 360) = 350.
        case 'A': out[0] = std::fmod(v[0] + s * psi * 180 / std::numbers::pi + 720, 360); break;
        // F keeps a full circle's end one turn past its start. With start 90 and a shift of −20,
        // the start becomes 70, and the end 450 becomes fmod(450 − 360 − 20 + 720, 360) + 360 =
        // 430.
        case 'F': out[0] = std::fmod(v[0] - 360 + s * psi * 180 / std::numbers::pi + 720, 360) + 360; break;
        // A negated angle, as a clockwise hatch arc writes it, moves the other way. With a shift
        // of −20, 260 becomes fmod(260 + 20 + 720, 360) = 280.
        case 'N': out[0] = std::fmod(v[0] - s * psi * 180 / std::numbers::pi + 720, 360); break;
        // The angle is in radians; adding 4π keeps it positive before it is folded into one turn.
        case 'R': out[0] = std::fmod(v[0] + s * psi + 4 * std::numbers::pi, 2 * std::numbers::pi); break;
        // Z is an elevation along the entity's own z. It is carried through height with the same
        // flips as an O point's z.
        case 'Z': out[0] = s * m.height(s * v[0]); break;
        }
        // A hatch pattern's base point and offset take their y one code on; a matrix repeats its code.
        const int step = kind == 'M' ? 0 : code == 43 || code == 45 ? 1 : 10;
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::ostringstream number;
            // Seventeen significant digits print every double so that it reads back to the same
            // value. The same text then serves as the expected number's line.
            number.precision(17);
            number << v[i];
            // Added groups are expected in the output but are not written to the input.
            if (!added)
                e.input += std::to_string(code + step * int(i)) + "\n" + number.str() + "\n";
            e.output.push_back({std::to_string(code + step * int(i))});
            e.output.push_back({number.str(), true, out[i]});
        }
    }
    return e;
}

// Builds a drawing that has only an ENTITIES section holding body, followed by EOF.
std::string entities(const std::string& body) { return "0\nSECTION\n2\nENTITIES\n" + body + "0\nENDSEC\n0\nEOF\n"; }

struct DrawingCase {
    const char* name;
    // mirrored tells expand to flip own-axis values. The mirrored case gives every entity
    // extrusion (0, 0, -1) to match.
    bool mirrored;
    std::string drawing;
};

// In "what entities leave out", the carried drawing must state what the input omits. That covers a
// TEXT's z and rotation, an INSERT's scales of 1 times lengthFactor, an MTEXT's direction, and
// POLYLINE points and elevations. The "@-" lines drop a table's 160 and 310 groups. In the header
// case, $UCSORG gains a z and $PINSBASE stays. The *Active VPORT's centre and height move while
// Other's do not, and the paper-space LINE and OBJECTS stay as they are.
const DrawingCase kDrawings[] = {
    {"world entities and extended data", false,
     entities("0\nLINE\n5\n1A\n8\nΌρια\n@P 10 1010.5 2020.25 100\n@P 11 1100 2100 101.5\n"
              "1001\nAPP\n1010\n1\n1020\n2\n1030\n3\n@P 1011 1005 2005 7\n@V 1012 3 4 0\n@D 1013 0 1 0\n"
              "@L 1041 2.5\n@L 1042 2\n1040\n9.5\n"
              "0\nPOINT\n5\n1B\n@P 10 900 1900 50\n@A 50 10\n"
              "0\n3DFACE\n5\n1C\n@P 10 1 2 3\n@P 11 4 5 6\n@P 12 7 8 9\n@P 13 7 8 9\n"
              "0\nELLIPSE\n5\n1D\n@P 10 10 20 0\n@V 11 5 2 0\n40\n0.5\n41\n0\n42\n3.14\n"
              "0\nSPLINE\n5\n1E\n@P 10 1 1 0\n@P 10 2 3 0\n@P 11 4 4 0\n@D 12 1 0 0\n@D 13 0 1 0\n40\n0\n"
              "0\nMTEXT\n5\n1F\n@P 10 3 4 5\n@L 40 2.5\n@L 41 30\n@D 11 1 1 0\n@A 50 30\n1\nκείμενο\n"
              "0\nXLINE\n5\n20\n@P 10 1 2 0\n@D 11 0.6 0.8 0\n0\nRAY\n5\n21\n@P 10 3 4 0\n@D 11 1 0 0\n"
              "0\nIMAGE\n5\n22\n@P 10 1 2 0\n@V 11 0.1 0 0\n@V 12 0 0.1 0\n13\n640\n23\n480\n14\n0\n24\n0\n"
              "0\nLEADER\n5\n23\n@P 10 1 2 0\n@P 10 3 4 0\n@L 40 2\n@D 211 1 0 0\n@V 212 0.5 0.5 0\n"
              "0\nMLINE\n5\n24\n@L 40 1\n@P 10 1 2 0\n@P 11 1 2 0\n@D 12 1 0 0\n@D 13 0 1 0\n@L 41 0\n@L 41 0.5\n")},
    {"entities in their own axes", false,
     entities("0\nCIRCLE\n5\n30\n@O 10 1200 2300 4\n@L 40 10\n"
              "0\nARC\n5\n31\n@O 10 1200 2300 4\n@L 40 10\n@A 50 30\n@A 51 350\n"
              "0\nTEXT\n5\n32\n@O 10 5 6 0\n@L 40 2.5\n1\nΣ1\n@A 50 15\n41\n1\n51\n0\n@O 11 7 8 0\n"
              "0\nINSERT\n5\n33\n66\n1\n2\nST\n@O 10 1300 2400 10\n@L 41 2\n@L 42 2\n43\n2\n@A 50 20\n"
              "0\nATTRIB\n5\n34\n@O 10 1301 2401 10\n@L 40 1\n1\n17\n2\nPN\n@A 50 20\n0\nSEQEND\n5\n35\n"
              "0\nLWPOLYLINE\n5\n36\n90\n2\n@Z 38 4\n@L 43 0.5\n@Q 10 1 2\n42\n0.5\n@Q 10 3 4\n@L 40 1\n@L 41 2\n"
              "0\nPOLYLINE\n5\n37\n66\n1\n10\n0\n20\n0\n@Z 30 2\n70\n0\n"
              "0\nVERTEX\n5\n38\n@O 10 1 2 2\n42\n1\n70\n0\n0\nSEQEND\n5\n39\n"
              "0\nSOLID\n5\n3A\n@O 10 0 0 0\n@O 11 1 0 0\n@O 12 0 1 0\n@O 13 0 1 0\n"
              "0\nHATCH\n5\n3B\n10\n0\n20\n0\n@Z 30 1\n2\nANSI31\n70\n0\n91\n2\n92\n2\n72\n1\n73\n1\n93\n2\n"
              "@Q 10 0 0\n42\n0.5\n@Q 10 10 0\n97\n0\n92\n1\n93\n3\n72\n1\n@Q 10 0 0\n@Q 11 5 0\n"
              "72\n2\n@Q 10 5 5\n@L 40 5\n@A 50 10\n@A 51 100\n73\n1\n72\n2\n@Q 10 5 5\n@L 40 5\n@N 50 260\n@N 51 350\n"
              "73\n0\n72\n3\n@Q 10 1 2\n@V 11 3 1\n40\n0.5\n50\n10\n51\n80\n73\n1\n97\n0\n75\n1\n76\n1\n"
              "@A 52 45\n@L 41 2\n77\n0\n78\n1\n@A 53 45\n@Q 43 0 0\n@V 45 -4 4\n79\n0\n98\n1\n@Q 10 3 3\n"
              "450\n1\n@R 460 0.5\n")},
    {"mirrored entities", true,
     entities("0\nCIRCLE\n5\n40\n@O 10 1200 2300 4\n@L 40 10\n210\n0\n220\n0\n230\n-1\n"
              "0\nARC\n5\n41\n@O 10 -1200 2300 4\n@L 40 10\n@A 50 30\n@A 51 120\n210\n0\n220\n0\n230\n-1\n"
              "0\nTEXT\n5\n42\n@O 10 -5 6 0\n@L 40 2.5\n1\nx\n@A 50 15\n210\n0\n220\n0\n230\n-1\n"
              "0\nINSERT\n5\n43\n2\nST\n@O 10 -1300 2400 10\n@L 41 2\n@L 42 2\n@A 50 20\n210\n0\n220\n0\n230\n-1\n"
              "0\nLWPOLYLINE\n5\n44\n90\n1\n@Z 38 4\n@Q 10 1 2\n210\n0\n220\n0\n230\n-1\n")},
    {"full circles, a dimension's offset, the parts of a text, a curve in no plane", false,
     entities("0\nARC\n5\n70\n@O 10 1 2 0\n@L 40 3\n@A 50 0\n@F 51 360\n"
              "0\nARC\n5\n71\n@O 10 1 2 0\n@L 40 3\n@A 50 90\n@F 51 450\n"
              "0\nHATCH\n5\n72\n10\n0\n20\n0\n@Z 30 0\n2\nSOLID\n70\n1\n91\n1\n92\n1\n93\n1\n"
              "72\n2\n@Q 10 5 5\n@L 40 5\n@A 50 0\n@F 51 360\n73\n1\n97\n0\n75\n1\n76\n1\n98\n0\n"
              "0\nDIMENSION\n5\n73\n@P 10 1 2 0\n@O 11 5 6 0\n@V 12 0.5 -1.5 0\n70\n33\n@P 13 1 2 0\n@P 14 3 4 0\n"
              "@L 42 2.8\n"
              "0\nMTEXT\n5\n74\n@P 10 3 4 5\n@L 40 2.5\n@+D 11 1 0 0\n@L 41 30\n@L 46 0\n71\n1\n1\nx\n73\n1\n44\n1.0\n"
              "101\nEmbedded Object\n70\n1\n@D 10 1 0 0\n@P 11 3 4 5\n@L 40 30\n@L 41 0\n@L 42 20\n@L 43 5\n71\n2\n"
              "72\n2\n@L 44 14\n@L 45 2\n73\n0\n74\n0\n@L 46 5\n@L 46 6\n"
              "0\nMTEXT\n5\n75\n@P 10 3 4 5\n@L 40 2.5\n@D 11 0 1 0\n@L 41 30\n75\n2\n76\n2\n@L 48 14\n@L 49 2\n"
              "1001\nACAD\n1000\nACAD_MTEXT_COLUMN_INFO_BEGIN\n1070\n75\n1070\n2\n1070\n48\n@L 1040 14\n1070\n49\n"
              "@L 1040 2\n1070\n50\n1070\n2\n@L 1040 5\n@L 1040 6\n1000\nACAD_MTEXT_COLUMN_INFO_END\n"
              "1000\nMTEXTBEGIN\n1070\n44\n1040\n1.5\n1000\nACAD_MTEXT_DEFINED_HEIGHT_BEGIN\n1070\n46\n@L 1040 7\n"
              "1000\nACAD_MTEXT_DEFINED_HEIGHT_END\n1001\nOTHER\n1040\n8\n"
              "0\nSPLINE\n5\n76\n210\n0\n220\n0\n230\n0\n70\n8\n@P 10 1 1 0\n@P 10 2 3 0\n")},
    {"parts of multileaders and tables, a table's block, a picture left out", false,
     "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n*T1\n10\n0\n20\n0\n30\n0\n0\nLINE\n5\n80\n@C 10 0 -5 0\n@C 11 200 -5 0\n"
     "0\nMTEXT\n5\n81\n@C 10 20 -15.5 0\n@L 40 4.5\n@L 41 38\n0\nENDBLK\n0\nENDSEC\n" +
         entities("0\nACAD_TABLE\n5\n82\n100\nAcDbEntity\n8\n0\n@- 160\n@- 3\n@- 310\n@- ABCDEF\n100\nAcDbBlockReference\n"
                  "2\n*T1\n@P 10 105 145 0\n100\nAcDbTable\n@D 11 1 0 0\n91\n2\n92\n2\n@L 141 11\n@L 141 9\n@L 142 152\n"
                  "@L 142 152\n171\n1\n301\nCELL_VALUE\n93\n2\n140\n12.5\n304\nACVALUE_END\n@L 140 4.5\n@S 145 0\n"
                  "0\nMULTILEADER\n5\n83\n100\nAcDbEntity\n8\n0\n100\nAcDbMLeader\n270\n2\n300\nCONTEXT_DATA{\n@L 40 1\n"
                  "@P 10 5 6 0\n@L 41 2.5\n@L 140 1\n@L 145 0.5\n@D 11 0 0 1\n@P 12 5 7 0\n@D 13 1 0 0\n@R 42 0\n"
                  "@L 43 10\n@D 14 0 0 1\n@P 15 -44 -19 0\n@L 16 2\n@L 26 2\n@S 36 2\n@R 46 0.17453292519943295\n"
                  "@M 47 1.969615506 -0.347296355 0 -44 0.347296355 1.969615506 0 -19 0 0 2 0 0 0 0 1\n"
                  "@P 110 0 0 0\n@D 111 1 0 0\n@D 112 0 1 0\n302\nLEADER{\n@P 10 5 6 0\n@D 11 1 0 0\n@L 40 1.5\n"
                  "304\nLEADER_LINE{\n@P 10 1 2 0\n@P 10 3 4 0\n305\n}\n303\n}\n301\n}\n304\nLEADER\n"
                  "@L 10 1\n@L 20 1\n@S 30 1\n@L 41 2\n@L 42 1\n@R 43 0\n")},
    {"what entities leave out", false,
     entities("0\nTEXT\n5\n60\n@O 10 5 6\n@+Z 30 0\n@L 40 2.5\n@+A 50 0\n1\nΣ1\n"
              "0\nINSERT\n5\n61\n2\nST\n@O 10 1300 2400 10\n@+L 41 1\n@+L 42 1\n@+A 50 0\n"
              "0\nMTEXT\n5\n62\n@P 10 3 4 5\n@L 40 2.5\n@+D 11 1 0 0\n1\nx\n"
              "0\nLWPOLYLINE\n5\n63\n90\n1\n@+Z 38 0\n@Q 10 1 2\n"
              "0\nPOLYLINE\n5\n65\n66\n1\n10\n0\n20\n0\n@+Z 30 0\n70\n0\n0\nSEQEND\n5\n66\n"
              "0\nPOLYLINE\n5\n67\n66\n1\n@+S 10 0 0\n@+Z 30 0\n70\n0\n0\nSEQEND\n5\n68\n"
              "0\nPOLYLINE\n5\n69\n66\n1\n8\n0\n@+S 10 0 0\n@+Z 30 0\n0\nSEQEND\n5\n6A\n"
              "0\nDIMENSION\n5\n64\n@P 10 1 2 0\n70\n32\n@P 13 1 2 0\n@P 14 3 4 0\n@+A 50 0\n")},
    {"header, active view, dimension with its block, what stays", false,
     "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$INSBASE\n@P 10 1 2 3\n9\n$UCSXDIR\n@D 10 1 0 0\n"
     "9\n$UCSORG\n@P 10 4 5\n@+Z 30 0\n"
     "9\n$PINSBASE\n10\n1\n20\n2\n30\n3\n0\nENDSEC\n"
     "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nVPORT\n0\nVPORT\n2\n*Active\n10\n0\n20\n0\n@P 12 1500 2500\n@L 40 300\n41\n1.5\n"
     "0\nVPORT\n2\nOther\n12\n1\n22\n2\n40\n3\n0\nENDTAB\n0\nENDSEC\n"
     "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n*D1\n10\n0\n20\n0\n30\n0\n0\nLINE\n5\n50\n@P 10 1 2 0\n@P 11 3 4 0\n0\nENDBLK\n"
     "0\nBLOCK\n2\nST\n10\n0\n20\n0\n30\n0\n0\nCIRCLE\n5\n51\n10\n0\n20\n0\n30\n0\n40\n1\n0\nENDBLK\n0\nENDSEC\n" +
         entities("0\nDIMENSION\n5\n52\n2\n*D1\n@P 10 1 2 0\n@O 11 5 6 0\n70\n32\n@P 13 1 2 0\n@P 14 3 4 0\n@L 42 2.8\n"
                  "@A 50 30\n@N 51 10\n0\nLINE\n5\n53\n67\n1\n10\n1\n20\n2\n30\n3\n11\n1\n21\n2\n31\n3\n") +
         "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n10\n1\n0\nENDSEC\n"},
};

struct DrawingRun {
    TempFolder folder;
    std::string result() const { return (folder / "result.dxf").string(); }
    // Each call writes in.dxf and p.par again and carries into result.dxf, so one run can carry
    // several drawings in turn. The options are {inverse, skip}.
    DrawingSummary carry(const std::string& drawing, bool inverse = false, bool skip = false)
    {
        writeBytes(folder / "in.dxf", drawing);
        writeBytes(folder / "p.par", kParameters);
        return transformDrawing(result(), (folder / "in.dxf").string(), folder / "p.par", {inverse, skip});
    }
};

void expectLines(const std::string& bytes, const std::vector<Line>& lines, const std::string& eol, const char* name)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t end = bytes.find(eol, at);
        ASSERT_NE(end, std::string::npos) << name << ": line " << i + 1 << " missing";
        const std::string got = bytes.substr(at, end - at);
        at = end + eol.size();
        if (!lines[i].number) {
            EXPECT_EQ(got, lines[i].text) << name << ": line " << i + 1;
            continue;
        }
        const double want = lines[i].expected;
        // Numbers compare within a relative 1e-9, or an absolute 1e-9 below 1. A wanted 6000 thus
        // allows 6e-6, and a wanted 0.5 allows 1e-9.
        EXPECT_NEAR(std::stod(got), want, 1e-9 * std::max(1.0, std::abs(want))) << name << ": line " << i + 1;
    }
    // Every byte must be used up: anything after the last expected line fails the case.
    EXPECT_EQ(at, bytes.size()) << name;
}

TEST(DrawingTransform, CarriesEveryNumberOfTheTableAndKeepsEveryOtherByte)
{
    for (const DrawingCase& c : kDrawings) {
        for (const std::string eol : {"\n", "\r\n"}) {
            for (const bool inverse : {false, true}) {
                DrawingRun run;
                writeBytes(run.folder / "p.par", kParameters);
                // The mapping for expected values uses the same parameters and direction as the
                // run.
                const PlaneMapping m(readParameterFile(run.folder / "p.par"), "p.par",
                                     inverse ? Direction::Inverse : Direction::Forward);
                Expanded e = expand(c.drawing, m, c.mirrored);
                std::string input = e.input;
                // Swaps each LF for eol. at += 2 steps past the inserted CR LF so that its LF is
                // not found again.
                if (eol != "\n")
                    for (std::size_t at = 0; (at = input.find('\n', at)) != std::string::npos; at += 2)
                        input.replace(at, 1, eol);
                run.carry(input, inverse);
                // The output is split by the same eol, so the carried drawing must keep the
                // input's line endings.
                expectLines(readBytes(run.result()), e.output, eol, c.name);
            }
        }
    }
}

TEST(DrawingTransform, ForwardThenBackReturnsTheDrawingAndTellsWhatMoved)
{
    for (const DrawingCase& c : kDrawings) {
        DrawingRun forward, back;
        writeBytes(forward.folder / "p.par", kParameters);
        Expanded e = expand(c.drawing, PlaneMapping(readParameterFile(forward.folder / "p.par"), "p.par"), c.mirrored);
        // Every number is expected back at its input value, which is the text the output line
        // holds.
        for (Line& line : e.output)
            line.expected = line.number ? std::stod(line.text) : 0;
        forward.carry(e.input);
        back.carry(readBytes(forward.result()), true);
        const std::string bytes = readBytes(back.result());
        // Numbers within rounding of where they started (angles within a turn), the rest as it was.
        std::size_t at = 0;
        for (const Line& line : e.output) {
            const std::size_t end = bytes.find('\n', at);
            ASSERT_NE(end, std::string::npos) << c.name;
            const std::string got = bytes.substr(at, end - at);
            at = end + 1;
            if (!line.number)
                EXPECT_EQ(got, line.text) << c.name;
            else
                EXPECT_NEAR(std::remainder(std::stod(got) - line.expected, 360.0), 0, 1e-9 * std::max(1.0, std::abs(line.expected)))
                    << c.name << ": " << line.text;
        }
    }
    DrawingRun run;
    writeBytes(run.folder / "p.par", kParameters);
    const PlaneMapping m(readParameterFile(run.folder / "p.par"), "p.par");
    // kDrawings[1] holds one VERTEX inside its POLYLINE and one ATTRIB inside its INSERT. Each is
    // counted under its own kind, while the SEQENDs that end them are not counted.
    const DrawingSummary s = run.carry(expand(kDrawings[1].drawing, m, false).input);
    EXPECT_EQ(s.carried.at("VERTEX"), 1);
    EXPECT_EQ(s.carried.at("ATTRIB"), 1);
    EXPECT_EQ(s.carried.count("SEQEND"), 0u);
    EXPECT_TRUE(s.hasExtents);
}

// The axes of a plane of normal n as CAD programs derive them (the arbitrary axis rule).
std::array<std::array<double, 3>, 3> planeAxes(std::array<double, 3> n)
{
    const auto unit = [](std::array<double, 3> a) {
        const double l = std::hypot(a[0], a[1], a[2]);
        return std::array<double, 3>{a[0] / l, a[1] / l, a[2] / l};
    };
    const auto cross = [](std::array<double, 3> a, std::array<double, 3> b) {
        return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    n = unit(n);
    // Normals within 1/64 of the z axis in both x and y take world y as the helper; all others
    // take world z. x is helper × n and y is n × x, each made unit. For n = (0.6, 0, 0.8), helper
    // z gives x = (0, 1, 0) and y = (−0.8, 0, 0.6).
    const bool nearZ = std::abs(n[0]) < 1.0 / 64 && std::abs(n[1]) < 1.0 / 64;
    const auto ax = unit(cross(nearZ ? std::array<double, 3>{0, 1, 0} : std::array<double, 3>{0, 0, 1}, n));
    return {ax, unit(cross(n, ax)), n};
}

// The groups of the entity with handle `handle` in a text drawing: code -> values in order.
std::map<int, std::vector<double>> entityGroups(const std::string& bytes, const std::string& handle)
{
    std::istringstream in(bytes);
    std::vector<std::pair<int, std::string>> groups;
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);)
        groups.emplace_back(std::stoi(code), value);
    std::map<int, std::vector<double>> numbers;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Collection starts after each group 5 equal to handle and stops at the next group 0. Only
        // codes 10–59 and 210 upward are taken, so strings below 10 and codes 60 to 209 are left
        // out. A handle found on more than one entity appends all their values.
        if (groups[i].first != 5 || groups[i].second != handle)
            continue;
        for (std::size_t j = i + 1; j < groups.size() && groups[j].first != 0; ++j)
            if ((groups[j].first >= 10 && groups[j].first < 60) || groups[j].first >= 210)
                numbers[groups[j].first].push_back(std::stod(groups[j].second));
    }
    return numbers;
}

TEST(DrawingTransform, ATiltedPlaneMovesRigidlyWithoutScaleAndIsRefusedWithIt)
{
    // Entities in their own tilted planes, one near the world's z axis (the other way of finding
    // their axes). Carried, each point and direction of theirs, seen in the world through the
    // carried plane's axes, must be where the mapping takes it.
    const std::string tilts[] = {"210\n0.6\n220\n0\n230\n0.8\n", "210\n0.01\n220\n-0.005\n230\n0.99993749\n"};
    std::string body;
    for (int t = 0; t < 2; ++t) {
        const std::string h = std::to_string(t);
        body += "0\nCIRCLE\n5\nC" + h + "\n10\n10\n20\n20\n30\n30\n40\n2\n" + tilts[t] +
                "0\nARC\n5\nA" + h + "\n10\n10\n20\n20\n30\n30\n40\n2\n50\n30\n51\n120\n" + tilts[t] +
                "0\nLWPOLYLINE\n5\nL" + h + "\n90\n1\n38\n5\n10\n7\n20\n8\n" + tilts[t];
    }
    DrawingRun run;
    writeBytes(run.folder / "in.dxf", entities(body));
    // Differs from kParameters only in its fifth value, 1 where kParameters has 1.0002, and in
    // lacking the blanks around two values.
    writeBytes(run.folder / "p.par", "50\r\n1000\r\n2000\r\n3\r\n1\r\n5000\r\n6000\r\n");
    for (const bool inverse : {false, true}) {
        transformDrawing(run.result(), (run.folder / "in.dxf").string(), run.folder / "p.par", {inverse});
        const PlaneMapping m(readParameterFile(run.folder / "p.par"), "p.par", inverse ? Direction::Inverse : Direction::Forward);
        const std::string bytes = readBytes(run.result());
        // world(a, x, y, z) = x·a[0] + y·a[1] + z·a[2]: it turns a point or direction given in a
        // plane's own axes into world coordinates.
        const auto world = [](const std::array<std::array<double, 3>, 3>& a, double x, double y, double z) {
            std::array<double, 3> w{};
            for (int i = 0; i < 3; ++i)
                w[i] = x * a[0][i] + y * a[1][i] + z * a[2][i];
            return w;
        };
        for (int t = 0; t < 2; ++t) {
            const std::string h = std::to_string(t);
            // before is read from the input text and after from the carried bytes. The extrusion
            // may have turned, so each side gets its own axes.
            const auto before = entityGroups(entities(body), "A" + h), after = entityGroups(bytes, "A" + h);
            const auto from = planeAxes({before.at(210)[0], before.at(220)[0], before.at(230)[0]});
            const auto to = planeAxes({after.at(210)[0], after.at(220)[0], after.at(230)[0]});
            // The centre.
            const auto w = world(from, 10, 20, 30);
            double X, Y;
            m.carry(w[0], w[1], X, Y);
            const auto got = world(to, after.at(10)[0], after.at(20)[0], after.at(30)[0]);
            EXPECT_NEAR(got[0], X, 1e-9) << t;
            EXPECT_NEAR(got[1], Y, 1e-9) << t;
            EXPECT_NEAR(got[2], m.height(w[2]), 1e-9) << t;
            // The directions of the arc's ends.
            for (const int code : {50, 51}) {
                // Angles are stored in degrees. Each end's direction is (cos, sin) in the plane's
                // own axes, taken to the world through the axes of each side.
                const double a = before.at(code)[0] * std::numbers::pi / 180, b = after.at(code)[0] * std::numbers::pi / 180;
                const auto d = world(from, std::cos(a), std::sin(a), 0);
                m.turn(d[0], d[1], X, Y);
                const auto e = world(to, std::cos(b), std::sin(b), 0);
                EXPECT_NEAR(e[0], X, 1e-12) << t << " " << code;
                EXPECT_NEAR(e[1], Y, 1e-12) << t << " " << code;
                // turn acts on x and y alone, so a direction's world z must stay unchanged.
                EXPECT_NEAR(e[2], d[2], 1e-12) << t << " " << code;
            }
            // A polyline's vertex at its elevation.
            const auto p = entityGroups(bytes, "L" + h);
            // The LWPOLYLINE's single vertex (7, 8) sits at elevation 5, from group 38.
            const auto v = world(from, 7, 8, 5);
            m.carry(v[0], v[1], X, Y);
            const auto q = world(to, p.at(10)[0], p.at(20)[0], p.at(38)[0]);
            EXPECT_NEAR(q[0], X, 1e-9) << t;
            EXPECT_NEAR(q[1], Y, 1e-9) << t;
            EXPECT_NEAR(q[2], m.height(v[2]), 1e-9) << t;
        }
    }
    // With a scale the plane would not stay similar: refused, saying why, and nothing written.
    std::filesystem::remove(run.result());
    writeBytes(run.folder / "p.par", kParameters);
    try {
        transformDrawing(run.result(), (run.folder / "in.dxf").string(), run.folder / "p.par");
        ADD_FAILURE() << "carried with a scale";
    } catch (const Failure& f) {
        EXPECT_NE(std::string(f.what()).find("κεκλιμένο επίπεδο"), std::string::npos) << f.what();
        EXPECT_NE(std::string(f.what()).find("χωρίς κλίμακα"), std::string::npos) << f.what();
    }
    EXPECT_FALSE(std::filesystem::exists(run.result()));
}

TEST(DrawingTransform, ABinaryDrawingIsCarriedAsItsTextTwin)
{
    // Every drawing of the table, written in binary with codes of two bytes and of one, carried
    // both ways: the same numbers move to the same doubles, the same groups are put in, every
    // other byte stays.
    DrawingRun run;
    writeBytes(run.folder / "p.par", kParameters);
    const PlaneMapping m(readParameterFile(run.folder / "p.par"), "p.par");
    for (const DrawingCase& c : kDrawings) {
        const std::string text = expand(c.drawing, m, c.mirrored).input;
        for (const bool oneByteCodes : {false, true})
            for (const bool inverse : {false, true}) {
                // The text drawing and its binary twin are carried in turn by the same run, in the
                // same direction.
                run.carry(text, inverse);
                const std::string carriedText = readBytes(run.result());
                run.carry(test::binaryTwin(text, oneByteCodes), inverse);
                // The binary result must equal, byte for byte, the binary twin of the text result.
                EXPECT_EQ(readBytes(run.result()), test::binaryTwin(carriedText, oneByteCodes))
                    << c.name << (oneByteCodes ? ", codes of one byte" : "") << (inverse ? ", back" : "");
            }
    }
    // An end of the drawing written with blanks about it, or cut after the CR of its CR LF, ends
    // it in either form.
    for (const std::string end : {"  EOF \n", "EOF\r"}) {
        std::string drawing = entities("0\nLINE\n5\n9A\n10\n1\n20\n2\n");
        // rfind finds the final EOF, and its four characters "EOF\n" are replaced. The drawing
        // then ends in "  EOF \n", or in "EOF\r" with no LF.
        drawing.replace(drawing.rfind("EOF"), 4, end);
        run.carry(drawing);
        const std::string carried = readBytes(run.result());
        run.carry(test::binaryTwin(drawing));
        EXPECT_EQ(readBytes(run.result()), test::binaryTwin(carried)) << end;
    }
    // Cut short in a value, or a code no group has: refused, naming the place.
    const std::string binary = test::binaryTwin(entities("0\nLINE\n5\n9A\n10\n1\n20\n2\n"));
    std::string unknown = binary;
    // Five bytes past "LINE" is the first byte of the code that follows its terminating zero, so
    // 0xC8 there makes that code read as 200.
    unknown[binary.find("LINE") + 5] = '\xC8';  // code 200 in place of 5
    std::string nan = binary;  // the x of the line: a NaN
    // Five bytes past "9A" skips its zero and the two bytes of code 10, so the eight bytes
    // replaced are the x value itself.
    nan.replace(binary.find("9A") + 5, 8, std::string("\0\0\0\0\0\0\xF8\x7F", 8));
    // Cutting off the last 20 bytes removes the drawing's end. Each case must raise a Failure
    // carrying the given piece of message.
    for (const auto& [drawing, says] : {std::pair{binary.substr(0, binary.size() - 20), "χωρίς την ομάδα EOF"},
                                        std::pair{unknown, "κωδικός ομάδας 200"},
                                        std::pair{nan, "δεν είναι αριθμός: «άπειρο ή NaN»"}}) {
        try {
            run.carry(drawing);
            ADD_FAILURE() << says << ": carried";
        } catch (const Failure& f) {
            EXPECT_NE(std::string(f.what()).find(says), std::string::npos) << f.what();
        }
    }
}

TEST(DrawingTransform, ReadsTheSameWhereverTheFileIsReadInBlocks)
{
    // A dimension's block named after a comment long enough to bring every line of the
    // dimension, and of the line in its block, across the end of a block of reading; and a
    // comment longer than the room a drawing is first read into. What is carried must not
    // depend on where the blocks fall.
    const std::string blocks = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n*D1\n0\nLINE\n10\n1\n20\n2\n0\nENDBLK\n0\nENDSEC\n";
    const std::string body = "0\nSECTION\n2\nENTITIES\n0\nDIMENSION\n2\n*D1\n10\n5\n20\n6\n70\n0\n0\nENDSEC\n0\nEOF\n";
    // drawing(n) starts with a 999 comment of n characters, which shifts the rest of the file by n
    // bytes without changing it.
    const auto drawing = [&](std::size_t comment) { return "999\n" + std::string(comment, 'c') + "\n" + blocks + body; };
    const auto carried = [](const std::string& input) {
        DrawingRun run;
        run.carry(input);
        const std::string bytes = readBytes(run.result());
        // Searching from 5 passes "999\n" and lands on the newline that ends the comment, so
        // results for different comment lengths compare equal.
        return bytes.substr(bytes.find('\n', 5));  // without the comment
    };
    const std::string expected = carried(drawing(1));
    // The block's line at (1, 2) must have moved, so its text may not appear in the result.
    ASSERT_EQ(expected.find("\n1\n20\n2\n"), std::string::npos) << "the block's line stays";
    const std::size_t tail = blocks.size() + body.size();
    const std::size_t firstRead = 4 * InputFile::kBlockSize;  // what a large drawing's window reads first
    // At the smallest length the whole file is 3 bytes short of firstRead. Each added byte moves
    // the window's end one byte earlier in the file, so it crosses every line of the tail and
    // reaches the comment by the largest length.
    for (std::size_t comment = firstRead - tail - 8; comment < firstRead; ++comment)
        ASSERT_EQ(carried(drawing(comment)), expected) << comment;
    // Five blocks is more than the first window, so the comment alone outruns it.
    EXPECT_EQ(carried(drawing(5 * InputFile::kBlockSize)), expected);
}

// What carrying `drawing` comes to: the bytes written and the summary, or the message.
std::string outcome(const std::string& drawing, DrawingOptions options)
{
    DrawingRun run;
    writeBytes(run.folder / "in.dxf", drawing);
    writeBytes(run.folder / "p.par", kParameters);
    std::ostringstream o;
    try {
        const DrawingSummary s = transformDrawing(run.result(), (run.folder / "in.dxf").string(), run.folder / "p.par", options);
        o << readBytes(run.result()) << "|";
        for (const auto& [type, count] : s.carried)
            o << type << count << " ";
        for (const StayedEntity& e : s.stayed)
            o << e.type << "/" << e.handle << " ";
        o.precision(17);
        // Seventeen digits print the extents exactly, so any difference in them shows up.
        o << s.hasExtents << " " << s.extentMin[0] << " " << s.extentMin[1] << " " << s.extentMin[2] << " "
          << s.extentMax[0] << " " << s.extentMax[1] << " " << s.extentMax[2];
    } catch (const Failure& f) {
        std::string message = f.what();
        // Each run's folder is different, so its path in a message is replaced by "F" to let
        // outcomes of separate runs compare as strings.
        if (const auto at = message.find(run.folder.path().string()); at != std::string::npos)
            message.replace(at, run.folder.path().string().size(), "F");
        // A refusal also records whether result.dxf exists afterwards.
        o << "refused: " << message << " " << std::filesystem::exists(run.result());
    }
    return o.str();
}

TEST(DrawingTransform, CarriedInPiecesOnTwoThreadsItIsTheSameAsInOne)
{
    // Pieces of a few bytes start at nearly every record; drawings the rewriter refuses, with a
    // fault in some piece or with sections where pieces may not start, must be refused alike.
    std::vector<std::string> drawings = {readBytes(TAVRELO_FIXTURES "/survey_drawing.dxf"),
                                         readBytes(TAVRELO_EXAMPLES "/survey.dxf")};
    DrawingRun run;
    writeBytes(run.folder / "p.par", kParameters);
    const PlaneMapping m(readParameterFile(run.folder / "p.par"), "p.par");
    for (const DrawingCase& c : kDrawings)
        drawings.push_back(expand(c.drawing, m, c.mirrored).input);
    const std::string line = "0\nLINE\n5\n9A\n10\n1\n20\n2\n11\n3\n21\n4\n";
    const std::string polyline = "0\nPOLYLINE\n5\n9B\n66\n1\n230\n-1\n0\nVERTEX\n10\n1\n20\n2\n0\nVERTEX\n10\n3\n20\n4\n0\nSEQEND\n";
    // The bodies hold an unknown FLOWER between good entities and a value "x" where a number goes.
    // One has a y of 1e999, then a FLOWER with no handle and a stray "x". Others have a second
    // ENTITIES section, an EOF with entities after it, and a lone "70" whose value is "0", which
    // leaves "LINE" to be read as a code.
    for (const std::string& body : {line + polyline + "0\nFLOWER\n5\n9D\n" + line + polyline + line,
                                    line + polyline + line + "0\nLINE\n10\nx\n" + line,
                                    line + "0\nLINE\n10\n1\n20\n1e999\n" + line + "0\nFLOWER\n" + polyline + "x\n",
                                    line + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + polyline + line,
                                    line + "0\nEOF\n" + line + line, line + "70\n" + line + line})
        drawings.push_back(entities(body));
    for (const std::string& drawing : drawings)
        for (const bool skip : {false, true}) {
            // whole is carried back (inverse set), with and without skip, in one piece. Pieces of
            // 1, 13, 60 and 200 bytes must give the same bytes, summary or message.
            const std::string whole = outcome(drawing, {true, skip});
            for (const std::uint64_t piece : {1, 13, 60, 200})
                ASSERT_EQ(outcome(drawing, {true, skip, piece}), whole) << drawing.substr(0, 80) << " in pieces of " << piece;
        }
    // A drawing of five megabytes in the pieces of a megabyte that the rewriter takes itself.
    std::string body;
    // 5u << 20 is 5 MiB. i % 3 makes every third record, starting with the first, a polyline; the
    // others are lines.
    for (int i = 0; body.size() < (5u << 20); ++i)
        body += i % 3 ? line : polyline;
    // A piece of 2^40 bytes is far beyond the drawing's size, so that run takes it as one piece,
    // compared with the default options.
    EXPECT_EQ(outcome(entities(body), {}), outcome(entities(body), {false, false, std::uint64_t{1} << 40}));
}

struct Refusal {
    const char* name;
    std::string drawing;
    const char* says;        // a piece of the message: what and where
    bool staysWhenSkipping;  // with skipUnknown the entity stays and the rest is carried
};

TEST(DrawingTransform, RefusesWhatItCannotCarryAndWritesNothing)
{
    const std::string line = "0\nLINE\n5\n9A\n10\n1\n20\n2\n11\n3\n21\n4\n";
    // Cases with staysWhenSkipping false are refused outright. They cover a cut binary head, a
    // DWG, a missing end, broken groups, a missing y or extrusion part, a radius of 1.7976e308
    // next to the largest double, and a dimension block drawn from both model and paper space. The
    // rest each name one entity, which skipping leaves as it was.
    const Refusal cases[] = {
        {"binary head cut short", "AutoCAD Binary DXF\r\n\x1a", "δυαδικό DXF", false},
        {"DWG", std::string("AC1032\0\0\0\0", 10), "σχέδιο DWG", false},
        {"no EOF", "0\nSECTION\n2\nENTITIES\n" + line + "0\nENDSEC\n", "EOF", false},
        {"value line missing", "0\nSECTION\n2\nENTITIES\n0", "EOF", false},
        {"group code not a number", entities("0\nLINE\n5\n9A\nx10\n1\n"), "γραμμή 9", false},
        {"number that does not read", entities("0\nLINE\n5\n9A\n10\n1,5\n20\n2\n"), "γραμμή 10", false},
        {"y missing", entities("0\nCIRCLE\n5\n9B\n10\n1\n40\n2\n"), "«9B»", false},
        {"an extrusion's x alone", entities("0\nCIRCLE\n5\nA3\n10\n1\n20\n2\n40\n1\n210\n0\n8\n1\n"),
         "(κωδικός 220)", false},
        {"number beyond range", entities("0\nCIRCLE\n5\n9C\n10\n0\n20\n0\n40\n1.7976e308\n"), "εκτός ορίων", false},
        {"unknown entity", entities("0\nFLOWER\n5\n9D\n10\n1\n20\n1\n" + line), "«FLOWER» (handle «9D»", true},
        {"3-D solid", entities(line + "0\n3DSOLID\n5\n9E\n1\nabc\n"), "«3DSOLID»", true},
        {"OLE frame", entities(line + "0\nOLE2FRAME\n5\nA0\n10\n1\n20\n2\n"), "«OLE2FRAME» (handle «A0»", true},
        {"a group the table does not know", entities("0\nLINE\n5\nA1\n10\n1\n20\n2\n12\n5\n22\n6\n" + line),
         "κωδικό 12", true},
        {"a helix whose axis leans, with a scale",
         entities("0\nHELIX\n5\nA2\n10\n1\n20\n2\n100\nAcDbHelix\n12\n0.6\n22\n0\n32\n0.8\n" + line), "άξονα", true},
        {"tilted extrusion", entities("0\nCIRCLE\n5\n9F\n10\n1\n20\n2\n40\n1\n210\n0.6\n220\n0\n230\n0.8\n" + line),
         "«CIRCLE» (handle «9F»", true},
        {"a dimension block shared with paper space",
         "0\nSECTION\n2\nENTITIES\n0\nDIMENSION\n5\n1\n2\n*D1\n0\nDIMENSION\n5\n2\n67\n1\n2\n*D1\n0\nENDSEC\n0\nEOF\n",
         "*D1", false},
    };
    for (const Refusal& c : cases) {
        DrawingRun run;
        // result.dxf is written first, so a refusal can be seen to leave the earlier file as it
        // was.
        writeBytes(run.result(), "earlier");
        std::string message;
        try {
            run.carry(c.drawing);
            ADD_FAILURE() << c.name << ": carried";
        } catch (const Failure& f) {
            message = f.what();
            EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << f.what();
            // test::messageFault must return an empty string for the message.
            EXPECT_EQ(test::messageFault(f.what()), "") << c.name;
        }
        EXPECT_EQ(readBytes(run.result()), "earlier") << c.name;
        // Only the three files may remain, with nothing partial or temporary beside them.
        EXPECT_EQ(test::listFolder(run.folder.path()), "in.dxf p.par result.dxf ") << c.name;
        if (c.staysWhenSkipping) {
            // Carried again with skip set, the refused entity is the one that stays and the single
            // plain LINE is carried. The refusal message must name that entity in the same «type»
            // (handle «h» form.
            const DrawingSummary s = run.carry(c.drawing, false, true);
            ASSERT_EQ(s.stayed.size(), 1u) << c.name;
            EXPECT_EQ(s.carried.at("LINE"), 1) << c.name;
            EXPECT_NE(message.find("«" + s.stayed[0].type + "» (handle «" + s.stayed[0].handle + "»"), std::string::npos)
                << c.name;
        }
    }
    // A parameter file that does not read.
    DrawingRun run;
    writeBytes(run.folder / "in.dxf", entities(line));
    // A parameter file of only two values, which does not read.
    writeBytes(run.folder / "p.par", "50\r\n 1000 \r\n");
    EXPECT_THROW(transformDrawing(run.result(), (run.folder / "in.dxf").string(), run.folder / "p.par"), Failure);
    EXPECT_FALSE(std::filesystem::exists(run.result()));
}

TEST(DrawingTransform, WhatCannotBeCarriedStaysWholeWithWhatDrawsIt)
{
    // Left as it was with the option to skip: a POLYLINE or INSERT with every VERTEX or ATTRIB
    // of it and its SEQEND, never a polyline whose first vertices moved and the rest did not;
    // a dimension with its block, and with them every other dimension that draws that block;
    // a dimension's block that holds something which cannot be carried, with the dimension.
    const std::string line = "0\nLINE\n5\n9A\n10\n1\n20\n2\n11\n3\n21\n4\n";
    // The second VERTEX holds group 16, which the table does not know.
    const std::string vertices = "0\nVERTEX\n10\n1\n20\n2\n0\nVERTEX\n10\n3\n20\n4\n16\n1\n0\nVERTEX\n10\n5\n20\n6\n0\nSEQEND\n";
    const std::string block = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\n*D1\n10\n0\n20\n0\n0\nLINE\n10\n1\n20\n2\n11\n3\n21\n4\n"
                              "0\nENDBLK\n0\nENDSEC\n";
    // The two copies of this dimension share handle D7 and block *D1. The "17\n5\n" added after
    // one of them is the group the table does not know.
    const std::string dimension = "0\nDIMENSION\n5\nD7\n2\n*D1\n10\n3\n20\n4\n11\n2\n21\n3\n70\n33\n100\nAcDbAlignedDimension\n"
                                  "13\n1\n23\n2\n14\n3\n24\n4\n";
    const struct {
        const char* name;
        std::string blocks, entity;
        const char* stayed;  // type/handle@line of each
    } cases[] = {
        {"a vertex with a group the table does not know", "", "0\nPOLYLINE\n5\n9B\n66\n1\n10\n0\n20\n0\n30\n5\n" + vertices,
         "POLYLINE/9B@17 "},
        {"the same without handles", "", "0\nPOLYLINE\n66\n1\n10\n0\n20\n0\n30\n5\n" + vertices, "POLYLINE/@17 "},
        {"an attribute in a tilted plane, with a scale", "",
         "0\nINSERT\n5\nC1\n66\n1\n2\nB\n10\n1\n20\n2\n0\nATTRIB\n10\n1\n20\n2\n40\n1\n1\nS1\n2\nA\n"
         "0\nATTRIB\n10\n1\n20\n2\n40\n1\n1\n7\n2\nH\n210\n0.6\n220\n0\n230\n0.8\n0\nSEQEND\n",
         "INSERT/C1@17 "},
        {"a dimension with a group the table does not know, and one more that draws its block", block,
         dimension + "17\n5\n" + dimension, "DIMENSION/D7@43 DIMENSION/D7@71 "},
        {"a dimension whose block holds a line with a group the table does not know",
         block.substr(0, block.find("0\nENDBLK")) + "17\n5\n" + block.substr(block.find("0\nENDBLK")), dimension,
         "DIMENSION/D7@45 "},
    };
    DrawingRun plain;
    // plain carries just two lines with skip set. Its counts and extents are what every case must
    // match, since what stays adds to neither.
    const DrawingSummary lines = plain.carry(entities(line + line), false, true);
    for (const auto& c : cases) {
        // The case's entity sits between two plain lines, which must be carried around it.
        const std::string drawing = c.blocks + entities(line + c.entity + line);
        for (const std::uint64_t piece : {0, 13}) {
            DrawingRun run;
            writeBytes(run.folder / "in.dxf", drawing);
            writeBytes(run.folder / "p.par", kParameters);
            const DrawingSummary s =
                transformDrawing(run.result(), (run.folder / "in.dxf").string(), run.folder / "p.par", {false, true, piece});
            const std::string result = readBytes(run.result());
            EXPECT_EQ(result.substr(0, c.blocks.size()), c.blocks) << c.name << ": its block as it was";
            EXPECT_NE(result.find(c.entity), std::string::npos) << c.name << ": written as it was";
            // Neither plain LINE may appear as written, because both must have been carried.
            EXPECT_EQ(result.find(line), std::string::npos) << c.name << ": the lines are carried";
            EXPECT_EQ(s.carried, lines.carried) << c.name;
            std::string stayed;
            for (const StayedEntity& e : s.stayed)
                stayed += e.type + "/" + e.handle + "@" + std::to_string(e.line) + " ";
            EXPECT_EQ(stayed, c.stayed) << c.name;
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(s.extentMax[k], lines.extentMax[k]) << c.name << ": the extents are the lines' alone";
        }
    }
}

}  // namespace
}  // namespace tavrelo
