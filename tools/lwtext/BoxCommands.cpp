/*
 * Reads a folder's box profiles and either prints them back or lays a text out in the box that
 * holds a given entry. Both commands check their arguments before they touch the folder, then load
 * the profiles through ReadBoxes. When that returns nothing the reason is already on stderr, so
 * they just exit. Results go to stdout alone, apart from the messages.
 */
#include "BoxCommands.h"

#include "BoxLayout.h"
#include "BoxProfileFile.h"
#include "Commands.h"
#include "FontCache.h"
#include "Json.h"

#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace {

constexpr char kUsage[] =
    "usage: lwtext boxes DIR\n"
    "       lwtext measure [--entry N] DIR FILE TEXT\n";

int UsageError(const char* reason) {
    std::fprintf(stderr, "lwtext: %s\n%s", reason, kUsage);
    return kExitUsage;
}

// Returns the exit status so that a command can report and leave in one statement; ReadBoxes uses
// just the message.
int Fail(const QString& reason) {
    std::fprintf(stderr, "lwtext: %s\n", reason.toUtf8().constData());
    return kExitFailed;
}

// The boxes of `folder`, or nullopt after saying why they do not read.
std::optional<QList<BoxProfile>> ReadBoxes(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        Fail(QStringLiteral("no such folder: %1").arg(folder));
        return std::nullopt;
    }
    const BoxProfileRead read = ReadBoxProfiles(folder);
    if (read.status == BoxProfileRead::Status::Unreadable) {
        const QString where = read.line > 0 ? QStringLiteral(":%1").arg(read.line) : QString();
        Fail(QStringLiteral("%1/%2%3: %4")
                 .arg(folder, QString::fromLatin1(kBoxProfileFileName), where, read.error));
        return std::nullopt;
    }
    return read.boxes;
}

// Gives one line such as {"width": 200, "lines": 3, "wraps": true, "laid-out": [{"text": "Hi",
// "width": 12}], "fits": true}. The outer width is the box's, the inner one that of a laid-out
// line.
QByteArray LayoutJson(const BoxProfile& box, const BoxLayout& layout) {
    QByteArray out = "{\"width\": " + QByteArray::number(box.width) +
                     ", \"lines\": " + QByteArray::number(box.lines) +
                     ", \"wraps\": " + (box.wraps ? "true" : "false") + ", \"laid-out\": [";
    for (qsizetype i = 0; i < layout.lines.size(); ++i) {
        out += i == 0 ? "{\"text\": " : ", {\"text\": ";
        AppendJsonString(out, layout.lines[i].text);
        out += ", \"width\": " + QByteArray::number(layout.lines[i].width) + "}";
    }
    out += QByteArray("], \"fits\": ") + (layout.Fits() ? "true" : "false") + "}\n";
    return out;
}

}  // namespace

int BoxesCommand(const QString&, QStringList args) {
    if (args.size() != 1) {
        return UsageError("expected one folder");
    }
    const std::optional<QList<BoxProfile>> boxes = ReadBoxes(args[0]);
    if (!boxes) {
        return kExitFailed;
    }
    std::fputs(SerializeBoxProfiles(*boxes).constData(), stdout);
    return kExitOk;
}

int MeasureCommand(const QString&, QStringList args) {
    int entry = 1;
    // The option counts only in first place. Put after TEXT it leaves five arguments, which the
    // count below turns away as bad usage.
    if (args.size() >= 2 && args[0] == QStringLiteral("--entry")) {
        bool ok = false;
        entry = args[1].toInt(&ok);
        if (!ok || entry < 1) {
            return UsageError("--entry takes an entry number from 1");
        }
        args = args.mid(2);
    }
    if (args.size() != 3) {
        return UsageError("expected a folder, a file and a text");
    }
    const std::optional<QList<BoxProfile>> boxes = ReadBoxes(args[0]);
    if (!boxes) {
        return kExitFailed;
    }
    // FILE may be a path, but only its last part is matched against the boxes.
    const QString fileName = QFileInfo(args[1]).fileName();
    const BoxProfile* box = FindBox(*boxes, fileName, entry);
    if (box == nullptr) {
        return Fail(QStringLiteral("no box holds entry %1 of %2").arg(entry).arg(fileName));
    }
    FontCache fonts;
    QString error;
    const std::optional<BoxMeasurer> measurer = fonts.Measurer(*box, args[0], error);
    if (!measurer) {
        return Fail(error);
    }
    // A text that does not fit still exits with 0, so a script has to read "fits" to learn it.
    std::fputs(LayoutJson(*box, LayOutText(args[2], *box, *measurer)).constData(), stdout);
    return kExitOk;
}
