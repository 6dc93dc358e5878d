/*
 * Prints the progress of a folder's data files as one JSON object: a list with an object per file,
 * then the totals. FolderProgress does the counting, AppendFile writes a file's object and
 * SumProgress adds the counts up. Problems are noted on stderr, which keeps stdout parseable.
 */
#include "Commands.h"
#include "Json.h"
#include "Progress.h"

#include <QFileInfo>

#include <cstdio>
#include <utility>

namespace {
void Note(const QString& text) {
    std::fprintf(stderr, "lwtext: %s\n", text.toUtf8().constData());
}

void AppendFile(QByteArray& out, const FileProgress& file) {
    out.append("{\"file\": ");
    AppendJsonString(out, file.name);
    out.append(", \"entries\": ");
    // null tells a file that could not be read from a readable one with 0 entries.
    out.append(file.readable ? QByteArray::number(file.entries) : QByteArray("null"));
    for (const auto& [key, count] :
         {std::pair{"changed", file.changed}, std::pair{"translated", file.translated},
          std::pair{"review", file.review}}) {
        out.append(", \"").append(key).append("\": ");
        // Without an original these three counts are null, so that 0 is left to mean none were
        // counted.
        out.append(file.hasOriginal ? QByteArray::number(count) : QByteArray("null"));
    }
    out.append(", \"original\": ").append(file.hasOriginal ? "true" : "false").append('}');
}
}  // namespace

int StatsCommand(const QString& folder) {
    if (!QFileInfo(folder).isDir()) {
        Note(QStringLiteral("no such folder: %1").arg(folder));
        return kExitFailed;
    }
    const QList<FileProgress> files = FolderProgress(folder);
    QByteArray out("{\"files\": [");
    for (qsizetype i = 0; i < files.size(); ++i) {
        // An unreadable file is noted and still gets its object in the list; the exit status stays
        // kExitOk.
        if (!files[i].readable) {
            Note(QStringLiteral("%1: not readable as a data file").arg(files[i].name));
        }
        if (files[i].statesUnreadable) {
            Note(QStringLiteral("%1: state file not readable, counted without states")
                     .arg(files[i].name));
        }
        out.append(i == 0 ? "" : ", ");
        AppendFile(out, files[i]);
    }
    const ProgressTotal total = SumProgress(files);
    out.append("], \"entries\": ").append(QByteArray::number(total.entries));
    out.append(", \"changed\": ").append(QByteArray::number(total.changed));
    out.append(", \"translated\": ").append(QByteArray::number(total.translated));
    out.append(", \"review\": ").append(QByteArray::number(total.review)).append("}\n");
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return kExitOk;
}
