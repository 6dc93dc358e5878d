/*
 * Appends entries and changes as JSON to the caller's buffer, with file names and texts passing
 * through AppendJsonString.
 */
#include "ChangeJson.h"

#include "Json.h"

void AppendEntryHead(QByteArray& out, const QString& file, int number) {
    out.append("{\"file\": ");
    AppendJsonString(out, file);
    out.append(", \"no\": ").append(QByteArray::number(number));
}

void AppendChanged(QByteArray& out, const QList<ReplaceChange>& changes,
                   const QStringList& written) {
    out.append("\"changed\": [");
    bool first = true;
    for (const ReplaceChange& change : changes) {
        // Skipped changes make the index useless for placing commas: if the first change is left
        // out, the second must still start without one.
        if (!written.contains(change.file)) {
            continue;
        }
        out.append(first ? "" : ", ");
        first = false;
        AppendEntryHead(out, change.file, change.number);
        out.append(", \"before\": ");
        AppendJsonString(out, change.before);
        out.append(", \"after\": ");
        AppendJsonString(out, change.after);
        out.append('}');
    }
    out.append(']');
}
