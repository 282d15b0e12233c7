/*
 * Builds the Greek usage and help texts that the command-line parser prints. usageText gives the
 * usage lines of one command, or of every command when the name matches none. helpText puts that
 * usage in front of a description, the options, the examples and the shared exit-status paragraph.
 * Each command's usage lines are held once as a constant, so a usage error and its help page
 * always show the same lines. The convert help numbers its layouts from kConversionLayouts at run
 * time, so the list follows that table; nothing here keeps state between calls.
 */
#include "cli/help.h"

#include "data/format_conversion.h"

namespace tavrelo::cli {

namespace {

// Each usage constant is one or more whole lines, indented two spaces and ending in a newline, so
// any mix of them can follow the "Χρήση:" heading directly and still print one form per line.
const char* const kComputeUsage =
    "  tavrelo-cli compute FILE --common PN X Y h --common PN X Y h [--scale] [-p PARAMS] [--json]\n";
// The second line is a continuation: its options are indented to begin under FILE TARGETS, so the
// two lines read as one command form.
const char* const kFitUsage =
    "  tavrelo-cli fit FILE TARGETS [--model MODEL] [--scale] [--exclude PN]... [--tolerance T]\n"
    "                               [--drop-outliers] [-p PARAMS] [--report REPORT] [--json]\n";
// Apply has two forms: one coordinate file with its result file, or --output-dir with any number
// of files. main tells them apart only by whether --output-dir was given, and without it it wants
// exactly two file words.
const char* const kApplyUsage =
    "  tavrelo-cli apply PARAMS FILE RESULT [--inverse]\n"
    "  tavrelo-cli apply PARAMS --output-dir DIR FILE... [--inverse]\n";
// Without -o the result name is formed beside the input, as runConvert's header says, so RESULT is
// the only optional part.
const char* const kConvertUsage = "  tavrelo-cli convert LAYOUT FILE [-o RESULT]\n";
// The three words PARAMS DRAWING RESULT are required positionals in this order, matching the order
// main registers them in.
const char* const kDxfUsage = "  tavrelo-cli dxf PARAMS DRAWING RESULT [--inverse] [--skip-unknown] [--json]\n";
// --from, --to and -o are all required by main; the system keys are checked after parsing, not by
// the parser.
const char* const kGeoUsage = "  tavrelo-cli geo --from SYSTEM --to SYSTEM FILE -o RESULT [--json]\n";
// Only egsa87 and tm07 are offered, because main rejects any geographic system for the map.
const char* const kMapUsage = "  tavrelo-cli map FILE|DRAWING [--system egsa87|tm07] -o OUT\n";

// kAccuracy is shared by the geo and map help and sits between their description and their
// options. It ends in a newline so the following "\n" leaves one empty line.
const char* const kAccuracy =
    "Ακρίβεια: περίπου ένα μέτρο (ΕΓΣΑ87-WGS84 με τον EPSG:1272, 1 m· ΕΓΣΑ87-HTRS07 με τη\n"
    "δημοσιευμένη Helmert 7 παραμέτρων, RMS 0.68 m, έως 2.59 m, χωρίς τον κάνναβο διορθώσεων του\n"
    "HEPOS). Για έλεγχο σε χάρτη και για εύρεση σημείων, όχι για όρια ιδιοκτησιών. Τα υψόμετρα\n"
    "μένουν όπως ήταν (χωρίς γεωειδές).\n";

// kExitStatus closes every per-command help page and the general help. Its three codes are main's
// kDone, kFailure and kUsageError.
const char* const kExitStatus =
    "Κατάσταση εξόδου: 0 έγινε· 1 αποτυχία (το μήνυμα στο stderr, κανένα αρχείο δεν γράφεται ή\n"
    "αλλάζει)· 2 λάθος χρήση.\n";

// One line per entry of kConversionLayouts, numbered from 1, which is the numbering the convert
// command accepts for LAYOUT.
std::string layoutList()
{
    std::string list;
    for (std::size_t i = 0; i < kConversionLayouts.size(); ++i) {
        // i + 1 because the command line counts layouts from 1, while the table counts from 0.
        const std::string number = std::to_string(i + 1);
        // The number is right-aligned in three columns after two spaces: "1" gets two spaces of
        // padding and "12" gets one, so every layout text begins in the same column. This holds
        // for numbers of at most three digits.
        list += "  " + std::string(3 - number.size(), ' ') + number + "  " + kConversionLayouts[i] + "\n";
    }
    return list;
}

}  // namespace

// A known command gets its own lines under the heading. Any other name, the empty one included,
// gets all seven forms plus the --version and --help line. main passes the empty name for an
// unknown first word, and the general help passes it as well.
std::string usageText(const std::string& command)
{
    if (command == "compute")
        return std::string("Χρήση:\n") + kComputeUsage;
    if (command == "fit")
        return std::string("Χρήση:\n") + kFitUsage;
    if (command == "apply")
        return std::string("Χρήση:\n") + kApplyUsage;
    if (command == "convert")
        return std::string("Χρήση:\n") + kConvertUsage;
    if (command == "dxf")
        return std::string("Χρήση:\n") + kDxfUsage;
    if (command == "geo")
        return std::string("Χρήση:\n") + kGeoUsage;
    if (command == "map")
        return std::string("Χρήση:\n") + kMapUsage;
    // The fallback lists the forms in the same order as the command list of the general help, with
    // --version and --help last.
    return std::string("Χρήση:\n") + kComputeUsage + kFitUsage + kApplyUsage + kConvertUsage + kDxfUsage + kGeoUsage +
           kMapUsage + "  tavrelo-cli --version | --help\n";
}

// A known command gets its usage followed by its own description, options, examples and exit
// status. Any other name, including the empty one used for the top-level app, gets the general
// help, which embeds the full usage.
std::string helpText(const std::string& command)
{
    // The compute help says the two --common groups come first point 1, then point 2. main keeps
    // that order by pushing the groups into `common` in command-line order and passing common[0]
    // and common[1].
    if (command == "compute")
        return usageText(command) +
               "\n"
               "Οι παράμετροι από δύο κοινά σημεία, όπως τις υπολογίζει η οθόνη «Κοινά σημεία»: στροφή φ\n"
               "(βαθμοί), κλίμακα, Dh, Dx, Dy και τυπική απόκλιση, με τα ίδια ακριβώς κείμενα. Τα σημεία\n"
               "βρίσκονται στο FILE με τον αριθμό τους (η πρώτη εγγραφή με αυτόν)· το αρχείο μπορεί να\n"
               "έχει οσαδήποτε σημεία. Αν τα μήκη της πλευράς 1-2 στα δύο συστήματα διαφέρουν πάνω από\n"
               "0.06, τυπώνεται και η προειδοποίηση.\n"
               "\n"
               "Επιλογές:\n"
               "  --common PN X Y h   κοινό σημείο: ο αριθμός του στο FILE και οι συντεταγμένες του στο\n"
               "                      νέο σύστημα, με τελεία για δεκαδικά· δύο φορές, πρώτα το σημείο 1\n"
               "  --scale             υπολογισμός κλίμακας (αλλιώς κλίμακα 1)\n"
               "  -p PARAMS           γράφει το αρχείο παραμέτρων (επτά γραμμές, όπως το O.K. της οθόνης)\n"
               "                      για την εντολή apply\n"
               "  --json              τα αποτελέσματα σε JSON: f, dx1, Dy1, Dh, klimax, SD ως κείμενα,\n"
               "                      distance_warning true/false\n"
               "  -h, --help          αυτή η βοήθεια\n"
               "\n"
               "Παράδειγμα:\n"
               "  tavrelo-cli compute survey.txt --common Σ1 475000 4201000 110.644 \\\n"
               "      --common Σ4 474914.629 4200971.510 108.708 -p survey.par\n"
               "\n" +
               kExitStatus;
    // The minimum point counts of the models (2, 3 and 6) appear twice, under the models and under
    // --drop-outliers; a change to a model's minimum must be made in both. The default tolerance
    // written here is not applied by main, which leaves fit.tolerance empty when --tolerance is
    // absent.
    if (command == "fit")
        return usageText(command) +
               "\n"
               "Οι παράμετροι με ελάχιστα τετράγωνα από πολλά κοινά σημεία. Το TARGETS έχει τα σημεία\n"
               "στο νέο σύστημα στη μορφή Pn,X,Y,h,D (Windows-1253)· αντιστοιχίζονται με τον αριθμό τους\n"
               "στα σημεία του FILE. Κέντρο στροφής το κέντρο βάρους των σημείων που χρησιμοποιούνται.\n"
               "Τυπώνει την αναφορά: παράμετροι, σ0, σ υψομέτρων και τα υπόλοιπα κάθε σημείου.\n"
               "\n"
               "Μοντέλα (--model):\n"
               "  similarity          ομοιότητα (προεπιλογή): στροφή, μετάθεση και, με --scale, κλίμακα·\n"
               "                      για δύο αποτυπώσεις του ίδιου τόπου· τουλάχιστον 2 σημεία\n"
               "  affine              ομοπαραλληλικός, 6 παράμετροι: κλίμακα και στροφή κάθε άξονα χωριστά·\n"
               "                      για παλιό σχέδιο που συρρικνώθηκε άνισα ή σάρωση με λοξότητα·\n"
               "                      τουλάχιστον 3 σημεία, όχι σε μία ευθεία\n"
               "  poly2               πολυώνυμο 2ου βαθμού, 12 παράμετροι (a, b σε km από το κέντρο\n"
               "                      βάρους)· για τα παλιά συστήματα (ΗΑΤΤ, ΤΜ3) προς ΕΓΣΑ87·\n"
               "                      τουλάχιστον 6 σημεία, καλά απλωμένα\n"
               "\n"
               "Επιλογές:\n"
               "  --model MODEL       similarity, affine ή poly2 (δείτε πάνω)\n"
               "  --scale             υπολογισμός κλίμακας (αλλιώς κλίμακα 1)· μόνο στην ομοιότητα\n"
               "  --exclude PN        το σημείο PN δεν χρησιμοποιείται (όσες φορές χρειάζεται)\n"
               "  --tolerance T       ανοχή του υπολοίπου v (προεπιλογή 0.06)\n"
               "  --drop-outliers     απόρριψη, ένα ένα, των σημείων με το μεγαλύτερο υπόλοιπο πάνω από\n"
               "                      την ανοχή, όσο μένουν περισσότερα σημεία από τα ελάχιστα του\n"
               "                      μοντέλου (2, 3 ή 6)\n"
               "  -p PARAMS           γράφει το αρχείο παραμέτρων για την εντολή apply: τις επτά γραμμές\n"
               "                      της ομοιότητας, ή για affine και poly2 ένα αρχείο μοντέλου\n"
               "                      (TAVRELO-MODEL 1), που δεν μεταφέρει σχέδια DXF\n"
               "  --report REPORT     γράφει την αναφορά σε αρχείο (Windows-1253, CR LF)\n"
               "  --json              τα αποτελέσματα σε JSON: model, parameters (ομοιότητα) ή\n"
               "                      coefficients, used, sigma0, height_sigma, points, unmatched\n"
               "  -h, --help          αυτή η βοήθεια\n"
               "\n"
               "Παράδειγμα:\n"
               "  tavrelo-cli fit survey.txt targets.txt --scale --drop-outliers -p survey.par \\\n"
               "      --report survey_fit.txt\n"
               "  tavrelo-cli fit old_plan.txt old_plan_common_points.txt --model affine \\\n"
               "      --drop-outliers -p old_plan.model\n"
               "\n" +
               kExitStatus;
    // The all-or-nothing promise for --output-dir repeats what runApply's declaration states:
    // results go first into a private folder and are moved into place only when every file is
    // complete.
    if (command == "apply")
        return usageText(command) +
               "\n"
               "Εφαρμόζει το αρχείο παραμέτρων PARAMS (από τις compute ή fit, ή το file001.tmp του\n"
               "προγράμματος) σε κάθε σημείο του FILE και γράφει το αρχείο αποτελεσμάτων, byte προς byte\n"
               "όπως η οθόνη αποθήκευσης. Στην κεφαλίδα γράφεται η πλήρης διαδρομή του FILE. Το PARAMS\n"
               "μπορεί να είναι και αρχείο μοντέλου (fit --model affine ή poly2 -p): η κεφαλίδα γράφει\n"
               "τότε το μοντέλο και τους συντελεστές του.\n"
               "\n"
               "Επιλογές:\n"
               "  --output-dir DIR    κάθε FILE γράφεται στον φάκελο DIR με το δικό του όνομα. Όλα ή\n"
               "                      κανένα: αν ένα αρχείο αποτύχει, κανένα αποτέλεσμα δεν γράφεται\n"
               "  --inverse           αντίστροφα: τα σημεία του FILE είναι στο σύστημα προορισμού και\n"
               "                      γυρίζουν στο αρχικό (για χάραξη)· η κεφαλίδα το γράφει. Το\n"
               "                      πολυώνυμο 2ου βαθμού αντιστρέφεται με τη μέθοδο Newton, στο 0.1 mm\n"
               "  -h, --help          αυτή η βοήθεια\n"
               "\n"
               "Παραδείγματα:\n"
               "  tavrelo-cli apply survey.par survey.txt survey_target.txt\n"
               "  tavrelo-cli apply survey.par --output-dir target/ day1.txt day2.txt day3.txt\n"
               "  tavrelo-cli apply survey.par stakeout_target.txt stakeout_local.txt --inverse\n"
               "\n" +
               kExitStatus;
    // The layout list is built at call time and inserted between the introduction and the options.
    // Its numbers and texts are exactly the values main's layoutIndexOf check accepts, per that
    // function's declaration.
    if (command == "convert")
        return usageText(command) +
               "\n"
               "Μετατρέπει το FILE από τη μορφή LAYOUT στη μορφή Pn,X,Y,h,D του προγράμματος, όπως η\n"
               "οθόνη «Αλλαγή Format». Χωρίς -o το αποτέλεσμα γράφεται δίπλα στο FILE ως PENZD_ και το\n"
               "όνομά του. LAYOUT είναι ο αριθμός ή το κείμενο της μορφής:\n" +
               layoutList() +
               "\n"
               "Επιλογές:\n"
               "  -o RESULT           το αρχείο αποτελέσματος\n"
               "  -h, --help          αυτή η βοήθεια\n"
               "\n"
               "Παραδείγματα:\n"
               "  tavrelo-cli convert Y,X,Z,D station.txt\n"
               "  tavrelo-cli convert 11 station.txt -o station_pxyhd.txt\n"
               "\n" +
               kExitStatus;
    // The --json keys listed here are the ones runDrawing builds: carried as a count per type,
    // stayed as objects with type, handle and line, and extents as min and max, or null when the
    // summary has no extents.
    if (command == "dxf")
        return usageText(command) +
               "\n"
               "Μεταφέρει το σχέδιο DRAWING (DXF κειμένου ή δυαδικό, από R12 έως AC1032) με το αρχείο\n"
               "παραμέτρων PARAMS και γράφει το RESULT: κάθε θέση, διεύθυνση, μήκος, κλίμακα μπλοκ και\n"
               "γωνία του χώρου μοντέλου μετασχηματίζεται όπως τα σημεία (τα υψόμετρα με το Dh), ενώ κάθε\n"
               "άλλο byte του αρχείου μένει όπως ήταν· γωνία, κλίμακα ή υψόμετρο που μια οντότητα\n"
               "παραλείπει (στην προεπιλογή τους) προστίθεται. Ο χώρος χαρτιού και τα μπλοκ μένουν·\n"
               "μετακινούνται οι εισαγωγές τους. Οντότητα σε κεκλιμένο επίπεδο μεταφέρεται μόνο με\n"
               "κλίμακα 1. Σώματα ACIS (3DSOLID, REGION, BODY, επιφάνειες), ξένα αντικείμενα (proxy),\n"
               "πλαίσια OLE και REPEAT δεν μεταφέρονται· ούτε ομάδα γεωμετρίας που το πρόγραμμα δεν\n"
               "γνωρίζει. Τα DWG δεν διαβάζονται: αποθηκεύστε τα ως DXF.\n"
               "\n"
               "Επιλογές:\n"
               "  --inverse           αντίστροφα: από το σύστημα προορισμού στο αρχικό\n"
               "  --skip-unknown      οι οντότητες που δεν μεταφέρονται (άγνωστος τύπος ή ομάδα, σώματα,\n"
               "                      κεκλιμένο επίπεδο με κλίμακα) μένουν όπως είναι και αναφέρονται·\n"
               "                      χωρίς αυτή το σχέδιο δεν γράφεται\n"
               "  --json              τα αποτελέσματα σε JSON: carried (πλήθος ανά τύπο), stayed\n"
               "                      ([{type, handle, line}]), extents ({min, max} ή null)\n"
               "  -h, --help          αυτή η βοήθεια\n"
               "\n"
               "Παραδείγματα:\n"
               "  tavrelo-cli dxf survey.par survey.dxf survey_target.dxf\n"
               "  tavrelo-cli dxf survey.par stakeout_target.dxf stakeout_local.dxf --inverse\n"
               "\n" +
               kExitStatus;
    // The geo help lists the four system keys that main's error message names. Its --json
    // description (from, to, accuracy_m, accuracy and points with Pn, x, y and h) matches the
    // object runGeo prints. kAccuracy goes between the system list and the paragraph on failing
    // points.
    if (command == "geo")
        return usageText(command) +
               "\n"
               "Μετατρέπει τα σημεία του FILE (π.χ. από δέκτη GNSS) από το σύστημα --from στο --to και\n"
               "γράφει το RESULT όπως η οθόνη αποθήκευσης: κεφαλίδα με τα δύο συστήματα, τα βήματα και\n"
               "την ακρίβειά τους, και ένα σημείο ανά γραμμή Pn, x, y, h, D. Στα επίπεδα συστήματα οι\n"
               "στήλες είναι X, Y σε μέτρα· στα γεωγραφικά φ και λ σε δεκαδικές μοίρες, στη θέση των X\n"
               "και Y. Τα μέτρα στρογγυλεύονται σε 3 δεκαδικά, οι μοίρες σε 9. Το FILE μπορεί να είναι\n"
               "και αρχείο αποτελεσμάτων του προγράμματος (η κεφαλίδα του παραλείπεται).\n"
               "\n"
               "Συστήματα (SYSTEM):\n"
               "  egsa87              ΕΓΣΑ87 / TM87 (EPSG:2100), X, Y σε μέτρα\n"
               "  tm07                HTRS07 / TM07 του Κτηματολογίου (HEPOS), X, Y σε μέτρα\n"
               "  htrs07              HTRS07, γεωγραφικές φ, λ σε μοίρες\n"
               "  wgs84               WGS84, γεωγραφικές φ, λ σε μοίρες\n"
               "\n" +
               std::string(kAccuracy) +
               "\n"
               "Σημείο που δεν διαβάζεται ή βρίσκεται έξω από την Ελλάδα στο σύστημα --from (π.χ. X και\n"
               "Y ανάποδα, ή αρχείο άλλου συστήματος) είναι αποτυχία που το ονομάζει· τότε δεν γράφεται\n"
               "τίποτα.\n"
               "\n"
               "Επιλογές:\n"
               "  --from SYSTEM       το σύστημα των σημείων του FILE\n"
               "  --to SYSTEM         το σύστημα του αποτελέσματος\n"
               "  -o RESULT           το αρχείο αποτελεσμάτων\n"
               "  --json              τυπώνει και JSON: from, to, accuracy_m, accuracy και points\n"
               "                      ([{Pn, x, y, h}], x και y στο --to, χωρίς στρογγύλευση)\n"
               "  -h, --help          αυτή η βοήθεια\n"
               "\n"
               "Παραδείγματα:\n"
               "  tavrelo-cli geo --from wgs84 --to egsa87 gnss.txt -o gnss_egsa87.txt\n"
               "  tavrelo-cli geo --from egsa87 --to tm07 survey_target.txt -o survey_tm07.txt\n"
               "\n" +
               kExitStatus;
    // Only planar systems are described, since main rejects geographic ones for --system. The map
    // format follows the OUT suffix, which main checks with mapFormatOf before anything is
    // written.
    if (command == "map")
        return usageText(command) +
               "\n"
               "Έλεγχος σε χάρτη: γράφει τα σημεία ενός αρχείου συντεταγμένων (ή αποτελεσμάτων), ή ένα\n"
               "σχέδιο DXF, σε WGS84 ως KML (Google Earth) ή GeoJSON (RFC 7946: μήκος, πλάτος), ανάλογα\n"
               "με την κατάληξη του OUT (.kml ή .geojson). Από αρχείο: ένα σημείο ανά Pn, με h και D. Από\n"
               "σχέδιο: γραμμές και πολυγραμμές (με τα τόξα τους), κύκλοι και τόξα, σημεία, σημεία\n"
               "εισαγωγής μπλοκ και κείμενα με τις λέξεις τους. Αρχείο ή σχέδιο που δεν βρίσκεται στην\n"
               "Ελλάδα στο σύστημα --system (X και Y ανάποδα, τοπικό σύστημα) αναφέρεται αντί για χάρτη\n"
               "στη θάλασσα.\n"
               "\n" +
               std::string(kAccuracy) +
               "\n"
               "Επιλογές:\n"
               "  --system egsa87|tm07  το σύστημα του FILE (προεπιλογή egsa87)\n"
               "  -o OUT              ο χάρτης: .kml ή .geojson\n"
               "  -h, --help          αυτή η βοήθεια\n"
               "\n"
               "Παραδείγματα:\n"
               "  tavrelo-cli map survey_target.txt -o survey_target.kml\n"
               "  tavrelo-cli map survey_target.dxf -o survey_target.geojson\n"
               "\n" +
               kExitStatus;
    // The leading adjacent literals merge at compile time into one, so the first + already has the
    // std::string from usageText on its right. Because the name is not a known command here, that
    // call yields every usage line. The page then lists the commands, notes the file format, gives
    // one example per command and points to the per-command help.
    return "tavrelo-cli — ο μετασχηματισμός συντεταγμένων του Tavrelo από τη γραμμή εντολών, χωρίς\n"
           "παράθυρα: για σενάρια εντολών και για πολλά αρχεία μαζί.\n"
           "\n" +
           usageText(command) +
           "\n"
           "Εντολές:\n"
           "  compute   παράμετροι από δύο κοινά σημεία, όπως στην οθόνη «Κοινά σημεία»\n"
           "  fit       παράμετροι με ελάχιστα τετράγωνα από πολλά κοινά σημεία\n"
           "  apply     εφαρμογή αρχείου παραμέτρων σε αρχεία συντεταγμένων\n"
           "  convert   μετατροπή αρχείου άλλης μορφής στη μορφή Pn,X,Y,h,D\n"
           "  dxf       μεταφορά σχεδίου DXF με αρχείο παραμέτρων\n"
           "  geo       σημεία GNSS από ή προς ΕΓΣΑ87, TM07, HTRS07 και WGS84\n"
           "  map       έλεγχος σε χάρτη: KML ή GeoJSON αρχείου ή σχεδίου\n"
           "\n"
           "Τα αρχεία συντεταγμένων είναι κείμενο Windows-1253 με μια εγγραφή Pn,X,Y,h,D το σημείο.\n"
           "Οι αριθμοί γράφονται με τελεία. Το πρόγραμμα δεν αγγίζει τα αρχεία file000.tmp και\n"
           "file001.tmp της οθόνης, εκτός αν δοθούν ως ορίσματα.\n"
           "\n"
           "Παραδείγματα:\n"
           "  tavrelo-cli compute survey.txt --common Σ1 475000 4201000 110.644 \\\n"
           "      --common Σ4 474914.629 4200971.510 108.708 -p survey.par\n"
           "  tavrelo-cli fit survey.txt targets.txt --drop-outliers -p survey.par\n"
           "  tavrelo-cli apply survey.par --output-dir target/ day1.txt day2.txt\n"
           "  tavrelo-cli convert Y,X,Z,D station.txt\n"
           "  tavrelo-cli dxf survey.par survey.dxf survey_target.dxf\n"
           "  tavrelo-cli geo --from wgs84 --to egsa87 gnss.txt -o gnss_egsa87.txt\n"
           "  tavrelo-cli map survey_target.txt -o survey_target.kml\n"
           "\n"
           "Για κάθε εντολή: tavrelo-cli ΕΝΤΟΛΗ --help\n" +
           kExitStatus;
}

}  // namespace tavrelo::cli
