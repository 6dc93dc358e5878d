/*
 * Picks the command named on the command line and runs it with the arguments after its name. main
 * handles help, a missing command and a leading --yes, then looks the name up in kCommands and
 * returns what the row's function returns as the exit status. Most rows point straight at a
 * command that reads its own options; OnePathCommand and PoCommand stand in front of simpler ones,
 * checking their arguments and building the TerminalReporter they ask through. Errors found here
 * go through Usage, which prints the whole usage text.
 */
#include "BoxCommands.h"
#include "CarryOverCommands.h"
#include "Commands.h"
#include "CsvCommands.h"
#include "FolderMergeCommand.h"
#include "GitSetupCommand.h"
#include "GlossaryCommands.h"
#include "HistoryCommands.h"
#include "MemoryCommands.h"
#include "MergeCommands.h"
#include "PoCommands.h"
#include "ReviewCommands.h"
#include "SearchCommands.h"
#include "StateCommands.h"
#include "TerminalReporter.h"
#include "TermsCommand.h"
#include "VariantsCommand.h"
#include "WrapCommand.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {
// Kept by hand apart from kCommands, so a new command needs a line here as well as a row there.
// The commands under LW_WITH_TEXTBOX are guarded in both places and have to stay so, or the text
// would offer a command the table lacks.
constexpr char kUsage[] =
    "usage: lwtext dump FILE           print the text table of a data file as JSON\n"
    "       lwtext export [--yes] DIR  write FILE.txt beside every data file of DIR\n"
    "       lwtext import [--yes] DIR  read FILE.txt back into every data file of DIR\n"
    "       lwtext po-export DIR OUT.po          write the texts of DIR as a gettext PO file\n"
    "       lwtext po-import [--yes] [--fuzzy] DIR IN.po   take the translations of a PO file\n"
    "                                  into DIR; --fuzzy takes fuzzy ones too, for review\n"
    "       lwtext stats DIR           print the translated, review, changed and total entries\n"
    "       lwtext check DIR           print the problems of the changed texts of DIR\n"
    "       lwtext mark DIR FILE NO translated|review|clear   set or clear an entry's state\n"
    "       lwtext note DIR FILE NO TEXT   set an entry's note (an empty TEXT clears it)\n"
    "       lwtext notes DIR           print the notes of every data file of DIR\n"
    "       lwtext tmx-export [--srclang L] [--tgtlang L] OUT.tmx DIR...\n"
    "                                  write the translated pairs of the folders as TMX\n"
    "       lwtext suggest [--memory DIR]... [--tmx FILE]... DIR FILE NO\n"
    "                                  print the memory's suggestions for one entry\n"
    "       lwtext search [--regex] [--case] [--in original|current|both] DIR PATTERN\n"
    "                                  print every entry of DIR that matches, as JSON\n"
    "       lwtext replace [--regex] [--case] [--dry-run] [--yes] DIR PATTERN REPLACEMENT\n"
    "                                  replace every match in the current texts of DIR\n"
    "       lwtext carry-over [--no-fuzzy] [--dry-run] [--yes] OLD NEW\n"
    "                                  carry the work of folder OLD over to folder NEW\n"
    "       lwtext merge [--dry-run] [--yes] BASE OURS THEIRS\n"
    "                                  merge the work of folder THEIRS into OURS; BASE is\n"
    "                                  the copy both started from\n"
    "       lwtext keep-version DIR    copy DIR into versions/ beside it, print the copy\n"
    "       lwtext history DIR         list the bulk operations that can be taken back\n"
    "       lwtext restore [--yes] DIR ID  take back bulk operation ID\n"
    "       lwtext wrap [--dry-run] [--yes] DIR [FILE]\n"
    "                                  put line breaks where the text boxes need them\n"
    "       lwtext glossary DIR list   print the terms of the glossary of DIR (glossary.tbx)\n"
    "       lwtext glossary DIR add [--note N] [--status preferred|forbidden|keep]\n"
    "                                  SOURCE [TARGET...]   add a term or change its targets\n"
    "       lwtext glossary DIR remove SOURCE   remove every term of SOURCE\n"
    "       lwtext glossary DIR import|export FILE   terms from or to a .tbx or .csv file\n"
    "       lwtext terms DIR FILE NO   print the glossary's terms found in an entry's original\n"
    "       lwtext variants [--apply SPELLING] [--yes] DIR\n"
    "                                  print the spellings of one word that drift apart;\n"
    "                                  --apply unifies the groups holding SPELLING to it\n"
    "       lwtext textconv FILE       print a data file's texts one line each, for git diff\n"
    "       lwtext merge-file BASE OURS THEIRS PATH\n"
    "                                  merge a data file by entry into OURS (git's driver);\n"
    "                                  conflicts go to PATH.conflicts\n"
    "       lwtext merge-state BASE OURS THEIRS   merge state files into OURS (git's driver)\n"
    "       lwtext conflicts DIR       print the unresolved merge conflicts of DIR\n"
    "       lwtext resolve DIR FILE NO ours|theirs|--text TEXT   resolve one of them\n"
    "       lwtext git-setup DIR       make work folder DIR, inside a git work tree, ready\n"
    "                                  for a team: attributes, ignore list, merge drivers\n"
    "       lwtext csv-export DIR OUT.csv   write the texts of DIR as a CSV for spreadsheets\n"
    "       lwtext csv-import [--dry-run] [--yes] DIR IN.csv\n"
    "                                  take the cells changed since csv-export into DIR\n"
    "       lwtext review-export [--state review|all|problems] [--files GLOB] DIR OUT.html\n"
    "                                  write a review page of DIR's texts for a browser\n"
    "       lwtext review-import [--dry-run] [--yes] DIR RESULT.json\n"
    "                                  take the review page's saved verdicts into DIR\n"
#ifdef LW_WITH_TEXTBOX
    "       lwtext boxes DIR           print the text boxes of DIR (lorewright-boxes.json)\n"
    "       lwtext measure [--entry N] DIR FILE TEXT\n"
    "                                  print how TEXT stands in the box of entry N of FILE\n"
#endif
    "Data files are the *.dat files of DIR named like 0001-0002_3_4.dat. Import,\n"
    "replace, carry-over, merge, restore, wrap, csv-import, review-import and\n"
    "variants --apply ask before they change anything, export before it replaces\n"
    "text files edited since it wrote them; --yes answers the question in advance.\n";

// Tells whether someone can be at the keyboard to answer, as opposed to a pipe or a file on stdin.
// The two branches make the same test with the names each platform's C library uses.
bool StdinIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(fileno(stdin)) != 0;
#endif
}

// Prints the reason and the usage on stderr and returns the status, so a caller can end with
// "return Usage(...)". Help prints the same text on stdout, since there it is the result asked
// for.
int Usage(const char* reason) {
    std::fprintf(stderr, "lwtext: %s\n%s", reason, kUsage);
    return kExitUsage;
}

// The commands that take one path, and --yes only where they ask first.
int OnePathCommand(const QString& command, QStringList args) {
    // removeAll takes --yes out wherever it stands, so "import --yes DIR" and "import DIR --yes"
    // are the same. What is left must be exactly the one path; an unknown option counts as a path
    // here, so "import --x DIR" fails on the number.
    const bool assumeYes = args.removeAll(QStringLiteral("--yes")) > 0;
    if (args.size() != 1) {
        return Usage("expected a command and one path");
    }
    // The commands that ask nothing refuse --yes instead of ignoring it.
    if (assumeYes && command != QStringLiteral("import") && command != QStringLiteral("export")) {
        return Usage("--yes belongs to export and import only");
    }
    TerminalReporter reporter(assumeYes, stdin);
    if (command == QStringLiteral("dump")) {
        return DumpCommand(reporter, args[0]);
    }
    if (command == QStringLiteral("export")) {
        // Export is told both whether Yes was given in advance and whether stdin is a terminal;
        // the other commands here get neither as an argument.
        return ExportCommand(reporter, args[0], {assumeYes, StdinIsTerminal()});
    }
    if (command == QStringLiteral("import")) {
        return ImportCommand(reporter, args[0]);
    }
    if (command == QStringLiteral("stats")) {
        return StatsCommand(args[0]);
    }
    // Reached for "check", the one remaining name that kCommands sends here. A row added for this
    // function without a branch above would run the check instead.
    return CheckCommand(args[0]);
}

int PoCommand(const QString& command, QStringList args) {
    // Both options are taken out first, so they may stand anywhere and the two paths keep their
    // order: DIR in args[0], the PO file in args[1].
    const bool assumeYes = args.removeAll(QStringLiteral("--yes")) > 0;
    const bool takeFuzzy = args.removeAll(QStringLiteral("--fuzzy")) > 0;
    if (args.size() != 2) {
        return Usage("expected a command and two paths");
    }
    if (assumeYes && command != QStringLiteral("po-import")) {
        return Usage("--yes belongs to import only");
    }
    // takeFuzzy is handed to the import alone, so with po-export it is refused rather than
    // dropped.
    if (takeFuzzy && command != QStringLiteral("po-import")) {
        return Usage("--fuzzy belongs to import only");
    }
    TerminalReporter reporter(assumeYes, stdin);
    // Every name but po-export runs the import, which holds as long as the table sends just these
    // two here.
    return command == QStringLiteral("po-export")
               ? PoExportCommand(reporter, args[0], args[1])
               : PoImportCommand(reporter, args[0], args[1], takeFuzzy);
}

// One row a command: its name and what runs it with the arguments after the
// name. Each command reads its own options.
struct CommandRow {
    // Compared exactly, case included: "Dump" does not find "dump".
    const char* name;
    // The name is passed along so that one function can serve several rows, as OnePathCommand
    // does; a function with a single row can leave it unnamed.
    int (*run)(const QString& command, QStringList args);
};

// One row a line from here on, so rows added side by side merge cleanly.
// clang-format off
constexpr CommandRow kCommands[] = {
    {"dump", OnePathCommand},
    {"export", OnePathCommand},
    {"import", OnePathCommand},
    {"stats", OnePathCommand},
    {"check", OnePathCommand},
    {"po-export", PoCommand},
    {"po-import", PoCommand},
    {"mark", MarkCommand},
    {"note", NoteCommand},
    {"notes", NotesCommand},
    {"tmx-export", TmxExportCommand},
    {"suggest", SuggestCommand},
    {"search", SearchCommand},
    {"replace", ReplaceCommand},
    {"carry-over", CarryOverCommand},
    {"keep-version", KeepVersionCommand},
    {"merge", FolderMergeCommand},
    {"history", HistoryCommand},
    {"restore", RestoreCommand},
    {"wrap", WrapCommand},
    {"glossary", GlossaryCommand},
    {"terms", TermsCommand},
    {"variants", VariantsCommand},
    {"textconv", TextconvCommand},
    {"merge-file", MergeFileCommand},
    {"merge-state", MergeStateCommand},
    {"conflicts", ConflictsCommand},
    {"resolve", ResolveCommand},
    {"git-setup", GitSetupCommand},
    {"csv-export", CsvExportCommand},
    {"csv-import", CsvImportCommand},
    {"review-export", ReviewExportCommand},
    {"review-import", ReviewImportCommand},
#ifdef LW_WITH_TEXTBOX
    {"boxes", BoxesCommand},
    {"measure", MeasureCommand},
#endif
};
// clang-format on
}  // namespace

int main(int argc, char** argv) {
    // Has to exist before arguments() is called, since that list comes from the application
    // object.
    QCoreApplication app(argc, argv);
    // The first argument is the program itself and is dropped.
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Help is recognised only as the sole argument. In "lwtext dump --help" the option goes to
    // dump's own parsing.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    // A lone --yes names no command. Refusing it here also makes sure that something is left for
    // takeFirst below once a leading --yes is removed.
    if (args.isEmpty() || (args.size() == 1 && args[0] == QStringLiteral("--yes"))) {
        return Usage("no command given");
    }
    // --yes may stand before the command, as it always could.
    QStringList rest = args;
    const bool yesFirst = rest[0] == QStringLiteral("--yes");
    if (yesFirst) {
        // One leading --yes is taken off. With "--yes --yes DIR" the second becomes the command
        // name and is reported as unknown.
        rest.removeFirst();
    }
    const QString command = rest.takeFirst();
    if (yesFirst) {
        // Put back at the front of the command's own arguments: "--yes import DIR" runs import
        // with "--yes DIR". At the front it also stands before any "--" that ends the options. A
        // command that takes no --yes gets it too and deals with it itself, so "--yes terms DIR
        // FILE NO" fails there with four arguments instead of three.
        rest.prepend(QStringLiteral("--yes"));
    }
    // The first row with the name wins, so a second row with the same name would not be reached.
    for (const CommandRow& row : kCommands) {
        if (command == QLatin1String(row.name)) {
            // The command's return value becomes the exit status of the process unchanged.
            return row.run(command, rest);
        }
    }
    return Usage("unknown command");
}
