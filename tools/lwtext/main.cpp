#include "Commands.h"
#include "PoCommands.h"
#include "TerminalReporter.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {
constexpr char kUsage[] =
    "usage: lwtext dump FILE           print the text table of a data file as JSON\n"
    "       lwtext export DIR          write FILE.txt beside every data file of DIR\n"
    "       lwtext import [--yes] DIR  read FILE.txt back into every data file of DIR\n"
    "       lwtext po-export DIR OUT.po          write the texts of DIR as a gettext PO file\n"
    "       lwtext po-import [--yes] DIR IN.po   take the translations of a PO file into DIR\n"
    "       lwtext stats DIR           print the changed and total entries of each data file\n"
    "       lwtext check DIR           print the problems of the changed texts of DIR\n"
    "Data files are the *.dat files of DIR named like 0001-0002_3_4.dat. Import asks\n"
    "before it changes anything; --yes answers the question in advance.\n";

int Usage(const char* reason) {
    std::fprintf(stderr, "lwtext: %s\n%s", reason, kUsage);
    return kExitUsage;
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    const bool assumeYes = args.removeAll(QStringLiteral("--yes")) > 0;
    if (IsPoCommand(args.value(0))) {
        if (args.size() != 3) {
            return Usage("expected a command and two paths");
        }
        if (assumeYes && args[0] != QStringLiteral("po-import")) {
            return Usage("--yes belongs to import only");
        }
        TerminalReporter reporter(assumeYes, stdin);
        return args[0] == QStringLiteral("po-export") ? PoExportCommand(reporter, args[1], args[2])
                                                      : PoImportCommand(reporter, args[1], args[2]);
    }
    if (args.size() != 2) {
        return Usage(args.isEmpty() ? "no command given" : "expected a command and one path");
    }
    const QString& command = args[0];
    if (assumeYes && command != QStringLiteral("import")) {
        return Usage("--yes belongs to import only");
    }
    TerminalReporter reporter(assumeYes, stdin);
    if (command == QStringLiteral("dump")) {
        return DumpCommand(reporter, args[1]);
    }
    if (command == QStringLiteral("export")) {
        return ExportCommand(reporter, args[1]);
    }
    if (command == QStringLiteral("import")) {
        return ImportCommand(reporter, args[1]);
    }
    if (command == QStringLiteral("stats")) {
        return StatsCommand(args[1]);
    }
    if (command == QStringLiteral("check")) {
        return CheckCommand(args[1]);
    }
    return Usage("unknown command");
}
