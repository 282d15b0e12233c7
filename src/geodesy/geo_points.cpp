#include "geodesy/geo_points.h"

#include "data/list_input.h"
#include "data/point_table.h"
#include "text/codepage.h"
#include "text/failure.h"
#include "text/number_form.h"

#include <cmath>
#include <string_view>

namespace tavrelo {

namespace {

const char* const kLineEnd = "\r\n";
const char* const kRule = "___________________________________________";
const char* const kCredit = " Tavrelo " TAVRELO_VERSION " - πρόγραμμα του έργου Tavrelo, επικοινωνία: " TAVRELO_CONTACT;

// The start of every result file's title, as the program writes it (Windows-1253).
const std::string& resultTitleStart()
{
    static const std::string start = utf8ToWindows1253(" Αλλαγή Συστήματος");
    return start;
}

// A field read as a coordinate or height: the number; nothing for an empty field; false when
// it is a text.
bool numberOf(const FieldView& field, std::optional<double>& value)
{
    value.reset();
    if (field.quoted)
        return false;
    if (field.text.empty())
        return true;
    value = readDecimalNumber(field.text);
    return value.has_value() && std::isfinite(*value);
}

std::string fieldName(GeoSystem system, int index)
{
    if (index == 1)
        return firstAxisOf(system);
    if (index == 2)
        return secondAxisOf(system);
    return pointFieldName(index);
}

std::string recordName(long record, const std::string& Pn, const std::string& path)
{
    return "Η εγγραφή " + std::to_string(record) + " (σημείο " + inQuotes(windows1253ToUtf8(Pn)) + ") του αρχείου " +
           inQuotes(path);
}

std::string coordinatesText(GeoSystem system, double a, double b)
{
    return std::string(firstAxisOf(system)) + " " + generalNumberForm(a) + ", " + secondAxisOf(system) + " " +
           generalNumberForm(b);
}

// A text field as the result file holds it: as it was read, or between double quotes when list
// input would read it otherwise (a comma or a line end in it, blanks about it), so that the
// result reads back point for point. (A field with a double quote in it was not quoted, and
// so has neither.)
void appendField(std::string& out, std::string_view bytes)
{
    const bool quoted = bytes.find_first_of(",\r\n") != std::string_view::npos ||
                        (!bytes.empty() && (bytes.front() == ' ' || bytes.front() == '\t' || bytes.back() == ' ' ||
                                            bytes.back() == '\t'));
    if (quoted && bytes.find('"') == std::string_view::npos) {
        out += '"';
        out += bytes;
        out += '"';
        return;
    }
    out += bytes;
}

}  // namespace

std::uint64_t pointsStartOf(const PathName& file)
{
    InputFile in(file);
    // The header is a handful of lines near the start; a coordinate file starts with a point.
    constexpr std::size_t kLook = 1 << 16;
    std::string head;
    for (int c = in.get(); c >= 0 && head.size() < kLook; c = in.get())
        head += static_cast<char>(c);
    if (head.compare(0, resultTitleStart().size(), resultTitleStart()) != 0)
        return 0;
    std::size_t at = 0;
    while (at < head.size()) {
        std::size_t end = head.find_first_of("\r\n", at);
        if (end == std::string::npos)
            return 0;  // no rule within the look: not a header the program wrote
        const std::string_view line(head.data() + at, end - at);
        // The line end: CR LF, LF or CR.
        end += head.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        if (line.size() >= 10 && line.find_first_not_of('_') == std::string_view::npos) {
            // The empty lines after the rule are the header's too.
            while (end < head.size() && (head[end] == '\r' || head[end] == '\n'))
                ++end;
            return end;
        }
        at = end;
    }
    return 0;
}

void readGeoPoints(const std::string& path, const GeoConversion& conversion,
                   const std::function<void(const GeoPoint&)>& each)
{
    const GeoSystem system = conversion.from();
    ListReader reader(path);
    reader.seek(pointsStartOf(path));
    FieldView fields[5];
    GeoPoint point;
    long outside = 0;
    std::string firstOutside;
    while (!reader.atEnd()) {
        ++point.record;
        readPointFields(reader, fields, point.record, 0);
        point.Pn.assign(fields[0].text);
        std::optional<double> value[3];
        for (int i = 0; i < 3; ++i) {
            if (!numberOf(fields[i + 1], value[i]))
                throw Failure(recordName(point.record, point.Pn, reader.name()) + ": το πεδίο " + fieldName(system, i + 1) +
                              " δεν είναι αριθμός (" + inQuotes(windows1253ToUtf8(fields[i + 1].text)) + ").");
            if (i < 2 && !value[i])
                throw Failure(recordName(point.record, point.Pn, reader.name()) + ": το πεδίο " + fieldName(system, i + 1) +
                              " είναι κενό.");
        }
        point.a = *value[0];
        point.b = *value[1];
        point.h = value[2];
        point.D.assign(fields[4].text);
        if (!conversion.inGreece(point.a, point.b)) {
            // Told with the first such point, and how many there are: a whole file the wrong
            // way round is one mistake, one point among many a typing error.
            if (outside++ == 0) {
                firstOutside = recordName(point.record, point.Pn, reader.name()) + ": " +
                               coordinatesText(system, point.a, point.b) +
                               ": δεν βρίσκεται στην περιοχή της Ελλάδας στο " + nameOf(system) + ".";
                const std::string hint = outsideGreeceHint(system, point.a, point.b);
                if (!hint.empty())
                    firstOutside += " " + hint;
            }
            continue;
        }
        if (outside == 0)
            each(point);
    }
    if (outside > 0)
        throw Failure(firstOutside +
                      (outside > 1 ? " Έξω από την Ελλάδα είναι " + std::to_string(outside) + " σημεία από τα " +
                                         std::to_string(point.record) + "."
                                   : std::string()) +
                      " Δεν γράφτηκε κανένα αρχείο.");
    if (point.record == 0)
        throw Failure("Το αρχείο " + inQuotes(reader.name()) + " δεν έχει σημεία. Δεν γράφτηκε κανένα αρχείο.");
}

void convertGeoPoints(const std::string& inputPath, GeoSystem from, GeoSystem to,
                      const std::function<void(const ConvertedPoint&)>& each)
{
    const GeoConversion conversion(from, to);
    ConvertedPoint carried;
    readGeoPoints(inputPath, conversion, [&](const GeoPoint& point) {
        if (!conversion.convert(point.a, point.b, carried.x, carried.y))
            throw Failure(recordName(point.record, point.Pn, inputPath) + ": το σημείο δεν μεταφέρεται από το " +
                          nameOf(from) + " στο " + nameOf(to) + ". Δεν γράφτηκε κανένα αρχείο.");
        carried.Pn = point.Pn;
        carried.a = point.a;
        carried.b = point.b;
        carried.h = point.h;
        carried.D = point.D;
        each(carried);
    });
}

std::string roundedForm(double value, int decimals)
{
    std::string text = fixedDecimalForm(value, decimals);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

long writeGeoResult(const std::string& resultPath, const std::string& inputPath, GeoSystem from, GeoSystem to,
                    const std::function<void(const ConvertedPoint&)>& each)
{
    // Written beside its target first: an existing file of that name survives every failure.
    OutputFile out(resultPath);
    if (sameFile(resultPath, inputPath))
        throw Failure("Το αρχείο αποτελεσμάτων " + inQuotes(resultPath) +
                      " είναι το ίδιο το αρχείο των σημείων που μετατρέπονται. Δώστε άλλο όνομα.");

    std::string header;
    auto line = [&header](const std::string& utf8) { header += utf8ToWindows1253(utf8 + kLineEnd); };
    // "WGS84 (γεωγραφικές φ, λ σε μοίρες)", "ΕΓΣΑ87 / TM87 (X, Y σε μέτρα)".
    const auto named = [](GeoSystem s) {
        std::string name = nameOf(s);
        return isGeographic(s) ? name.substr(0, name.size() - 1) + " σε μοίρες)" : name + " (X, Y σε μέτρα)";
    };
    line(" Αλλαγή Συστήματος Αναφοράς από " + named(from) + " σε " + named(to));
    line(kCredit);
    line("");
    line(" Αρχείο εισόδου :" + inputPath);
    line(" Μετασχηματισμός: " + routeOf(from, to));
    line(std::string(" ").append(accuracyNote(from, to)));
    line(std::string(" Στρογγύλευση   : ") + (isGeographic(to) ? "μοίρες σε 9 δεκαδικά" : "μέτρα σε 3 δεκαδικά"));
    line(kRule);
    line("");
    out.write(header);

    const int decimals = decimalsOf(to);
    long written = 0;
    std::string text;
    convertGeoPoints(inputPath, from, to, [&](const ConvertedPoint& point) {
        // "Pn,  x ,  y ,  h ,  D", each number in its print form, as the save step writes.
        text.clear();
        appendField(text, point.Pn);
        for (const double coordinate : {point.x, point.y}) {
            text += ",  ";
            const std::string rounded = roundedForm(coordinate, decimals);
            if (rounded[0] != '-')
                text += ' ';
            text += rounded;
            text += ' ';
        }
        text += ",  ";
        if (point.h)
            appendPrintForm(text, *point.h);
        text += ",  ";
        appendField(text, point.D);
        text += kLineEnd;
        out.write(text);
        ++written;
        if (each)
            each(point);
    });
    out.commit();
    return written;
}

}  // namespace tavrelo
