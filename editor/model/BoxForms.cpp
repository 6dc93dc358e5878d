/*
 * Turns box profiles into the text a person edits, and that text back into profiles. FormOf writes
 * one box's entry range and fixed widths as text; BoxesOfForms parses that text over a copy of
 * each box and stops at the first field that does not parse. The finished list is then serialized
 * and parsed once more, so the file reader has the last word on what is accepted.
 */
#include "BoxForms.h"

#include <QDir>
#include <QStringList>

namespace {

const QString kRangeFault = QStringLiteral("箱 %1 の番号の範囲 \"%2\" が読めません");
const QString kFixedFault =
    QStringLiteral("箱 %1 の固定幅 \"%2\" が「コード=幅」の形ではありません");
const QString kUnreadable =
    QStringLiteral("%1 を読めません（%2行目）: %3\nこのファイルは書き換えません。");
const QString kUnreadableNoLine =
    QStringLiteral("%1 を読めません: %2\nこのファイルは書き換えません。");

// "A-B" or "A" to the box's range; empty for every entry. The file's reader
// checks the numbers themselves.
bool SetRange(const QString& text, BoxProfile& box) {
    const QString trimmed = text.trimmed();
    box.firstEntry = 0;
    box.lastEntry = 0;
    if (trimmed.isEmpty()) {
        return true;
    }
    // "1-40" gives two ends; "7" gives one, which then serves as first and last. "-5" is refused
    // because its first end is empty and does not convert.
    const QStringList ends = trimmed.split(u'-');
    bool firstOk = false;
    bool lastOk = false;
    box.firstEntry = ends.value(0).trimmed().toInt(&firstOk);
    box.lastEntry = ends.size() == 2 ? ends.value(1).trimmed().toInt(&lastOk) : box.firstEntry;
    // A typed 0 is refused because 0 and 0 is how empty text is stored, so it would otherwise read
    // as every entry.
    return ends.size() <= 2 && firstOk && (ends.size() == 1 || lastOk) && box.firstEntry > 0;
}

// Lines "CODE=PX"; the code is everything before the last "=", so "%=" and
// "\x1b=" codes can have widths too.
bool SetFixed(const QString& text, BoxProfile& box, QString& badLine) {
    box.fixed.clear();
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        // "%==12" gives the code "%=" and the width 12. With no "=", or nothing before it, `ok`
        // stays false and the line is refused.
        const qsizetype at = trimmed.lastIndexOf(u'=');
        bool ok = false;
        const int width = at > 0 ? trimmed.mid(at + 1).trimmed().toInt(&ok) : 0;
        if (!ok || width < 0) {
            badLine = trimmed;
            return false;
        }
        // A code listed twice keeps the width of its later line, since insert replaces the value.
        box.fixed.insert(trimmed.left(at).trimmed(), width);
    }
    return true;
}

}  // namespace

BoxForm FormOf(const BoxProfile& box) {
    BoxForm form{box, QString(), QString()};
    if (box.HasEntryRange()) {
        form.entries = box.firstEntry == box.lastEntry
                           ? QString::number(box.firstEntry)
                           : QStringLiteral("%1-%2").arg(box.firstEntry).arg(box.lastEntry);
    }
    QStringList lines;
    for (auto it = box.fixed.cbegin(); it != box.fixed.cend(); ++it) {
        lines.append(QStringLiteral("%1=%2").arg(it.key()).arg(it.value()));
    }
    form.fixed = lines.join(u'\n');
    return form;
}

std::optional<QList<BoxProfile>> BoxesOfForms(const QList<BoxForm>& forms, QString& problem) {
    QList<BoxProfile> boxes;
    for (qsizetype i = 0; i < forms.size(); ++i) {
        BoxProfile box = forms[i].box;
        QString badLine;
        if (!SetRange(forms[i].entries, box)) {
            problem = kRangeFault.arg(i + 1).arg(forms[i].entries.trimmed());
            return std::nullopt;
        }
        if (!SetFixed(forms[i].fixed, box, badLine)) {
            problem = kFixedFault.arg(i + 1).arg(badLine);
            return std::nullopt;
        }
        // A box measures with a font or with a table, never both.
        if (box.UsesFont()) {
            // Leftovers of the other way of measuring are dropped silently, not reported as a
            // fault.
            box.widths.clear();
            box.defaultWidth = 0;
        } else {
            box.size = 0;
        }
        boxes.append(box);
    }
    // The reader's own checks, on the bytes a save would write.
    const BoxProfileRead back = ParseBoxProfiles(SerializeBoxProfiles(boxes));
    // A fault found here carries the reader's own message, without the box number that the two
    // messages above give.
    if (back.status != BoxProfileRead::Status::Read) {
        problem = back.error;
        return std::nullopt;
    }
    return boxes;
}

QString UnreadableBoxesText(const QString& workFolder, const BoxProfileRead& read) {
    const QString path = QDir::toNativeSeparators(QDir(workFolder).filePath(kBoxProfileFileName));
    return read.line > 0 ? kUnreadable.arg(path).arg(read.line).arg(read.error)
                         : kUnreadableNoLine.arg(path, read.error);
}
