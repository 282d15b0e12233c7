// tavrelo-cli: every step of Tavrelo from the command line, without a window.
//
// Exit status: 0 done; 1 a failure (the core's Greek message on stderr, nothing written and
// every existing file untouched); 2 a usage error (what is wrong and the usage lines on stderr).

#include "cli/commands.h"
#include "cli/help.h"
#include "geodesy/map_check.h"
#include "platform/system.h"
#include "text/failure.h"
#include "transform/model_fit.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tavrelo::cli;

// The three exit codes named by the help's exit-status paragraph: done, a failure from the core or
// any other exception, and a usage error from parsing or from the checks after it.
constexpr int kDone = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

// Prints the Greek reason and then the usage lines of `command` (all of them when it is empty) on
// stderr. It returns 2, so every caller can simply return its result.
int usageError(const std::string& what, const std::string& command)
{
    std::cerr << "tavrelo-cli: λάθος χρήση: " << what << "\n" << usageText(command);
    return kUsageError;
}

// What a parse error of the command line means, in Greek, with the parser's own detail.
std::string describeParseError(const CLI::ParseError& e)
{
    // The general text for any parse error that none of the tests below recognises.
    std::string what = "το όρισμα δεν είναι σωστό";
    if (dynamic_cast<const CLI::RequiredError*>(&e))
        what = "λείπει όρισμα";
    else if (dynamic_cast<const CLI::ExtrasError*>(&e))
        what = "περιττά ή άγνωστα ορίσματα (ή άγνωστη εντολή)";
    else if (dynamic_cast<const CLI::ArgumentMismatch*>(&e))
        what = "λάθος πλήθος τιμών σε επιλογή";
    else if (dynamic_cast<const CLI::ConversionError*>(&e) || dynamic_cast<const CLI::ValidationError*>(&e))
        what = "μη έγκυρη τιμή";
    // The parser's own detail follows in parentheses, e.g. "λείπει όρισμα (...)", so the Greek
    // reason comes first and nothing of the parser's message is lost.
    return what + " (" + e.what() + ")";
}

std::string commandOf(const CLI::App& app)
{
    // The first subcommand that was parsed. When the error came before any command was seen, the
    // name is empty and usageError prints every form.
    const auto parsed = app.get_subcommands();
    return parsed.empty() ? std::string() : parsed.front()->get_name();
}

}  // namespace

int main(int systemArgc, char** systemArgv)
{
    // The arguments as UTF-8, as every path and text inside the program is.
    tavrelo::platform::prepareConsole();
    // `argv` below points into these strings, so `arguments` must stay alive and unchanged for as
    // long as argv or anything built from it is used.
    const std::vector<std::string> arguments = tavrelo::platform::utf8Arguments(systemArgc, systemArgv);
    std::vector<char*> argumentPointers;
    for (const std::string& argument : arguments)
        argumentPointers.push_back(const_cast<char*>(argument.c_str()));
    const int argc = static_cast<int>(argumentPointers.size());
    char** const argv = argumentPointers.data();

    CLI::App app("tavrelo-cli", "tavrelo-cli");
    // The parser's own help layout is replaced. A subcommand, which has a parent, shows its
    // command's help, and the top-level app shows the general help. The parser's formatted text
    // argument is ignored.
    app.formatter_fn([](const CLI::App* shown, std::string, CLI::AppFormatMode) {
        return helpText(shown->get_parent() ? shown->get_name() : std::string());
    });
    app.set_help_flag("-h,--help", "βοήθεια");
    // The version, the licence and where the project is found.
    app.set_version_flag("--version",
                         "tavrelo-cli " TAVRELO_VERSION "\n"
                         "Copyright (C) 2026 The Tavrelo project\n"
                         "Άδεια GPL-3.0-or-later: GNU GPL, έκδοση 3 ή νεότερη <https://www.gnu.org/licenses/gpl-3.0.html>.\n"
                         "Ελεύθερο λογισμικό: μπορείτε να το αλλάζετε και να το διανέμετε.\n"
                         "Δεν παρέχεται καμία εγγύηση, στον βαθμό που το επιτρέπει ο νόμος.\n"
                         "Ιστοσελίδα: " TAVRELO_HOMEPAGE "  e-mail: " TAVRELO_CONTACT,
                         "η έκδοση και η άδεια");
    // Exactly one command must be given, so no command at all, or a second one, ends as a parse
    // error with exit 2.
    app.require_subcommand(1);

    // compute
    ComputeRequest compute;
    CLI::App* computeCommand = app.add_subcommand("compute", "παράμετροι από δύο κοινά σημεία");
    computeCommand->add_option("FILE", compute.coordinateFile)->required();
    computeCommand->add_flag("--scale", compute.scaleWanted);
    computeCommand->add_option("-p", compute.parameterFile);
    computeCommand->add_flag("--json", compute.json);

    // fit
    FitRequest fit;
    // The parsed value lands in a plain double and is copied into the optional only after it is
    // found to be given and valid.
    double tolerance = 0.0;
    CLI::App* fitCommand = app.add_subcommand("fit", "ελάχιστα τετράγωνα από πολλά κοινά σημεία");
    fitCommand->add_option("FILE", fit.coordinateFile)->required();
    fitCommand->add_option("TARGETS", fit.targetFile)->required();
    fitCommand->add_flag("--scale", fit.scaleWanted);
    // Each --exclude takes a single value, so a word after it is not swallowed as another
    // exclusion; the option is repeated for each point.
    fitCommand->add_option("--exclude", fit.excluded)->allow_extra_args(false);
    CLI::Option* toleranceOption = fitCommand->add_option("--tolerance", tolerance);
    fitCommand->add_flag("--drop-outliers", fit.dropOutliers);
    // The option pointer is kept so its count can tell a given --model from the default
    // "similarity".
    CLI::Option* modelOption = fitCommand->add_option("--model", fit.model);
    fitCommand->add_option("-p", fit.parameterFile);
    fitCommand->add_option("--report", fit.reportFile);
    fitCommand->add_flag("--json", fit.json);

    // apply
    std::string parameterFile, outputDir;
    // Every positional word after PARAMS lands here; main later reads them as input and result, or
    // as a list of inputs.
    std::vector<std::string> applyFiles;
    bool applyInverse = false;
    CLI::App* applyCommand = app.add_subcommand("apply", "εφαρμογή αρχείου παραμέτρων");
    applyCommand->add_option("PARAMS", parameterFile)->required();
    applyCommand->add_option("FILE", applyFiles)->required();
    applyCommand->add_option("--output-dir", outputDir);
    applyCommand->add_flag("--inverse", applyInverse);

    // convert
    std::string layout, convertInput, convertResult;
    CLI::App* convertCommand = app.add_subcommand("convert", "μετατροπή μορφής αρχείου");
    convertCommand->add_option("LAYOUT", layout)->required();
    convertCommand->add_option("FILE", convertInput)->required();
    convertCommand->add_option("-o", convertResult);

    // dxf
    DrawingRequest drawing;
    CLI::App* dxfCommand = app.add_subcommand("dxf", "μεταφορά σχεδίου DXF");
    dxfCommand->add_option("PARAMS", drawing.parameterFile)->required();
    dxfCommand->add_option("DRAWING", drawing.drawingFile)->required();
    dxfCommand->add_option("RESULT", drawing.resultFile)->required();
    dxfCommand->add_flag("--inverse", drawing.inverse);
    dxfCommand->add_flag("--skip-unknown", drawing.skipUnknown);
    dxfCommand->add_flag("--json", drawing.json);

    // geo
    GeoRequest geo;
    // The system keys stay as text through parsing and become GeoSystem values afterwards, so an
    // unknown key gets its own message naming it.
    std::string geoFrom, geoTo;
    CLI::App* geoCommand = app.add_subcommand("geo", "σημεία GNSS σε άλλο σύστημα αναφοράς");
    geoCommand->add_option("--from", geoFrom)->required();
    geoCommand->add_option("--to", geoTo)->required();
    geoCommand->add_option("FILE", geo.coordinateFile)->required();
    geoCommand->add_option("-o", geo.resultFile)->required();
    geoCommand->add_flag("--json", geo.json);

    // map
    MapRequest map;
    // egsa87 is used whenever --system is not given.
    std::string mapSystem = "egsa87";
    CLI::App* mapCommand = app.add_subcommand("map", "έλεγχος σε χάρτη (KML ή GeoJSON)");
    mapCommand->add_option("FILE", map.input)->required();
    mapCommand->add_option("--system", mapSystem);
    mapCommand->add_option("-o", map.mapFile)->required();

    // A first word that is neither an option nor a command: say so plainly.
    const std::string first = argc > 1 ? argv[1] : "";
    // An unknown first word is rejected before parsing with a direct message and the full usage.
    // Words starting with '-', such as --help or --version, are left to the parser.
    if (!first.empty() && first[0] != '-' && first != "compute" && first != "fit" && first != "apply" &&
        first != "convert" && first != "dxf" && first != "geo" && first != "map")
        return usageError(std::string("άγνωστη εντολή «") + argv[1] + "»", {});

    // "--common PN X Y h" takes the four words after it as they are, whatever they look like:
    // a negative number, an empty text (a missing coordinate) or a point number such as "-".
    // The parser sees the rest.
    std::vector<CommonTarget> common;
    std::vector<std::string> words;  // the other words, in their order
    // Only for compute, each --common takes the next four words verbatim. For example, "--common
    // Σ1 -10 5 1" gives PN "Σ1", X "-10", Y "5" and h "1", where the parser would have read "-10"
    // as an option.
    for (int i = 1; i < argc; ++i) {
        if (first == "compute" && std::string(argv[i]) == "--common") {
            // Four words must follow (i + 4 < argc) and none of them may be "--common", so
            // "--common A B --common ..." is a usage error rather than a group that swallows the
            // next one.
            bool four = i + 4 < argc;
            for (int k = i + 1; four && k <= i + 4; ++k)
                four = std::string(argv[k]) != "--common";
            if (!four)
                return usageError("το --common θέλει τέσσερις τιμές: PN X Y h", "compute");
            common.push_back({argv[i + 1], argv[i + 2], argv[i + 3], argv[i + 4]});
            i += 4;
        } else {
            words.emplace_back(argv[i]);
        }
    }
    try {
        // The parser sees argv[0] and the remaining words; `rest` points into `words`, which stays
        // unchanged until parsing ends.
        std::vector<const char*> rest = {argv[0]};
        for (const std::string& word : words)
            rest.push_back(word.c_str());
        app.parse(static_cast<int>(rest.size()), rest.data());
    } catch (const CLI::Success& e) {  // --help, --version
        // --help and --version arrive as an exception, and app.exit prints their text and gives
        // their exit code.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return usageError(describeParseError(e), commandOf(app));
    }

    // What the parser cannot say by itself.
    int layoutIndex = -1;
    // The parser never sees --common, so the count of groups is checked here: exactly two, and
    // none or three is a usage error that says how many were given.
    if (computeCommand->parsed() && common.size() != 2)
        return usageError("χρειάζονται ακριβώς δύο --common PN X Y h, ένα για κάθε κοινό σημείο (δόθηκαν " +
                              std::to_string(common.size()) + ")",
                          "compute");
    // Checked only when --tolerance is given: NaN, infinity and negative values are refused, 0 is
    // allowed.
    if (fitCommand->parsed() && toleranceOption->count() > 0) {
        if (!std::isfinite(tolerance) || tolerance < 0)
            return usageError("η ανοχή πρέπει να είναι αριθμός 0 ή μεγαλύτερος", "fit");
        fit.tolerance = tolerance;
    }
    if (fitCommand->parsed() && modelOption->count() > 0) {
        // The model key is checked only when --model was given; the default "similarity" needs no
        // check. --scale is refused for any model but the similarity.
        if (!tavrelo::modelOfKey(fit.model))
            return usageError("άγνωστο μοντέλο «" + fit.model + "»· δώστε similarity, affine ή poly2", "fit");
        if (fit.scaleWanted && fit.model != "similarity")
            return usageError("το --scale είναι του μετασχηματισμού ομοιότητας· το " + fit.model +
                                  " έχει τις κλίμακές του",
                              "fit");
    }
    if (applyCommand->parsed()) {
        // Without --output-dir exactly two words are wanted, the input and its result. With it the
        // parser's required flag already ensures at least one input.
        if (outputDir.empty() && applyFiles.size() != 2)
            return usageError("δώστε ένα αρχείο συντεταγμένων και το αρχείο αποτελεσμάτων, ή --output-dir και "
                              "τα αρχεία συντεταγμένων",
                              "apply");
    }
    if (convertCommand->parsed()) {
        // LAYOUT may be a number or the layout text; the index found is kept for runConvert below.
        const auto index = layoutIndexOf(layout);
        if (!index)
            return usageError("άγνωστη μορφή «" + layout + "»· δώστε 1 έως 12 ή το κείμενό της (tavrelo-cli convert --help)",
                              "convert");
        layoutIndex = *index;
    }

    if (geoCommand->parsed()) {
        const auto from = tavrelo::geoSystemOfKey(geoFrom), to = tavrelo::geoSystemOfKey(geoTo);
        // The message names the key that failed: when `from` is valid, `to` must be the unknown
        // one.
        if (!from || !to)
            return usageError("άγνωστο σύστημα «" + (from ? geoTo : geoFrom) + "»· δώστε egsa87, tm07, htrs07 ή wgs84",
                              "geo");
        // Identical systems are refused as a usage error before any file is read.
        if (*from == *to)
            return usageError("το --from και το --to είναι το ίδιο σύστημα· δεν έχει τίποτα να μετατραπεί", "geo");
        geo.from = *from;
        geo.to = *to;
    }
    if (mapCommand->parsed()) {
        const auto system = tavrelo::geoSystemOfKey(mapSystem);
        // Only planar systems are accepted for a map, so a geographic key counts as unknown here.
        if (!system || tavrelo::isGeographic(*system))
            return usageError("άγνωστο σύστημα χάρτη «" + mapSystem + "»· δώστε egsa87 ή tm07", "map");
        map.system = *system;
        // The map format is decided by the file suffix before anything is read.
        if (!tavrelo::mapFormatOf(map.mapFile))
            return usageError("ο χάρτης θέλει όνομα που τελειώνει σε .kml ή .geojson", "map");
    }

    // Results go to stdout only when the command is done: a failure prints its message alone.
    std::ostringstream out;
    // Commands write into a buffer, and it reaches stdout only after the command has finished, so
    // a failure prints its message alone.
    try {
        if (computeCommand->parsed()) {
            // common holds exactly two groups here, by the check made after parsing.
            compute.point1 = common[0];
            compute.point2 = common[1];
            runCompute(compute, out);
        } else if (fitCommand->parsed()) {
            runFit(fit, out);
        } else if (applyCommand->parsed()) {
            // Without --output-dir the two words are the input and its result; with it every word
            // is an input written into outputDir.
            if (outputDir.empty())
                runApply(parameterFile, {applyFiles[0]}, applyFiles[1], {}, out, applyInverse);
            else
                runApply(parameterFile, applyFiles, {}, outputDir, out, applyInverse);
        } else if (dxfCommand->parsed()) {
            runDrawing(drawing, out);
        } else if (geoCommand->parsed()) {
            runGeo(geo, out);
        } else if (mapCommand->parsed()) {
            runMap(map, out);
        } else {
            // The last branch is convert: exactly one command is parsed and all the others are
            // tested above.
            runConvert(layoutIndex, convertInput, convertResult, out);
        }
    } catch (const tavrelo::Failure& failure) {
        std::cerr << "tavrelo-cli: " << failure.what() << "\n";
        return kFailure;
    } catch (const std::exception& e) {
        // Any other standard exception also exits with 1, with its own text after the Greek
        // prefix.
        std::cerr << "tavrelo-cli: απρόβλεπτο σφάλμα: " << e.what() << "\n";
        return kFailure;
    }
    std::cout << out.str() << std::flush;
    // Exit 1 when writing to stdout fails, so a broken output is not reported as done.
    return std::cout ? kDone : kFailure;
}
