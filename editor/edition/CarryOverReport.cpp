/*
 * Turns a finished carry-over plan into one HTML page and saves it. The page is built as a single
 * string from top to bottom: small helpers wrap text into cells, table builders each make one pass
 * over the plan's lists, and CarryOverReportHtml joins the sections in a fixed order. The plan is
 * only read, so the same plan and folders give the same bytes. Texts from the plan are
 * HTML-escaped before they enter the page, while captions and headings are literals written as
 * they are.
 */
#include "CarryOverReport.h"

#include "SafeFile.h"

#include <QDir>

namespace {

// Fixed-width fields from year down to second make the report names of a folder sort by time. Two
// reports made within the same second get the same name.
constexpr char kStampFormat[] = "yyyyMMdd-HHmmss";

// The pre-wrap rule for cells keeps line breaks and runs of spaces in the texts visible, which a
// browser would otherwise collapse. The body and html elements opened here are closed at the end
// of CarryOverReportHtml.
constexpr char kHead[] =
    "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<title>前バージョンからの引き継ぎ</title>\n<style>\n"
    "body{font-family:sans-serif;margin:1em}table{border-collapse:collapse;margin-bottom:1em}\n"
    "td,th{border:1px solid #999;padding:2px 6px;vertical-align:top;white-space:pre-wrap}\n"
    "del{background:#fcc}ins{background:#cfc;text-decoration:none}\n"
    "</style>\n</head>\n<body>\n";

// Takes finished HTML and does not escape it, so that the marks of MarkedDifference and the div
// blocks of AmbiguousTable survive. Plain text has to go through Escaped instead.
QString Cell(const QString& html) {
    return QStringLiteral("<td>") + html + QStringLiteral("</td>");
}

QString Escaped(const QString& text) {
    return Cell(text.toHtmlEscaped());
}

// Positions are stored from 0 but shown from 1, so position 4 reads as "#5".
QString Place(const QString& file, int position) {
    return Escaped(QStringLiteral("%1 #%2").arg(file).arg(position + 1));
}

// Leaves the table element open. The function that appends the rows closes it, so each Header
// needs exactly one such partner.
QString Header(const QStringList& headings) {
    QString row = QStringLiteral("<table>\n<tr>");
    for (const QString& heading : headings) {
        row += QStringLiteral("<th>") + heading + QStringLiteral("</th>");
    }
    return row + QStringLiteral("</tr>\n");
}

// The captions of the dialog's count lines.
QString Counts(const CarryCounts& c) {
    // The rows are not meant to add up: the ambiguous entries are counted among the moved ones,
    // and the last row counts old entries, not new ones.
    const QList<std::pair<QString, int>> rows{{QStringLiteral("同じ位置"), c.same},
                                              {QStringLiteral("移動"), c.moved},
                                              {QStringLiteral("うち訳が複数"), c.ambiguous},
                                              {QStringLiteral("あいまい一致"), c.fuzzy},
                                              {QStringLiteral("新規"), c.newEntries},
                                              {QStringLiteral("作業済みのまま"), c.kept},
                                              {QStringLiteral("保存できない"), c.unstorable},
                                              {QStringLiteral("使われない前の訳"), c.unused}};
    QString html = QStringLiteral("<h2>件数</h2>\n") + Header({"", "件数"});
    for (const auto& [caption, count] : rows) {
        html += QStringLiteral("<tr>") + Escaped(caption) + Escaped(QString::number(count)) +
                QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

QString ReasonOf(UnstorableReason reason) {
    switch (reason) {
        case UnstorableReason::TooLong:
            // The number comes from the constant that sets the limit, so the sentence stays right
            // if the limit changes.
            return QStringLiteral("%1文字を超えています").arg(kCarryMaxTextLength);
        case UnstorableReason::Characters:
            return QStringLiteral("このファイルの形式では保存できない文字があります");
        case UnstorableReason::DoesNotReadBack:
            return QStringLiteral(
                "書き込むと同じテキストとして読み戻せません（前後とつながるなど）");
        case UnstorableReason::None:
            break;
    }
    // Reached for None, which leaves the reason cell empty.
    return QString();
}

// Yields only the rows and the closing tag. The caller writes the Header first, and its headings
// must match the cells of the branch for that rule in number and order: five for Fuzzy, four for
// Moved, five for Unstorable, two for New.
QString EntryTable(const CarryOverPlan& plan, CarryRule rule) {
    QString html;
    for (const CarriedEntry& e : plan.entries) {
        if (e.rule != rule) {
            continue;
        }
        html += QStringLiteral("<tr>") + Place(e.file, e.position);
        if (rule == CarryRule::Fuzzy) {
            // The same pair of texts is compared twice, once to show the old original with its
            // lost part marked and once the new original with its added part.
            html += Cell(MarkedDifference(e.source.original, e.original, false)) +
                    Cell(MarkedDifference(e.source.original, e.original, true)) +
                    Escaped(e.source.text) + Place(e.source.file, e.source.position);
        } else if (rule == CarryRule::Moved) {
            html += Escaped(e.original) + Escaped(e.source.text) +
                    Place(e.source.file, e.source.position);
        } else if (rule == CarryRule::Unstorable) {
            html += Escaped(e.original) + Escaped(e.source.text) +
                    Place(e.source.file, e.source.position) + Escaped(ReasonOf(e.reason));
        } else {
            html += Escaped(e.original);
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

// Picks the moved entries that had differing old texts. They appear in the table of moved entries
// as well; this one adds the texts not taken. Unlike EntryTable it writes its own heading row.
QString AmbiguousTable(const CarryOverPlan& plan) {
    QString html = Header({"ファイル", "原文", "引き継いだ訳", "ほかの訳"});
    for (const CarriedEntry& e : plan.entries) {
        if (e.rule != CarryRule::Moved || e.alternatives.isEmpty()) {
            continue;
        }
        QString others;
        for (const QString& text : e.alternatives) {
            // One block per alternative puts each on its own line, even when a text itself
            // contains line breaks.
            others += QStringLiteral("<div>") + text.toHtmlEscaped() + QStringLiteral("</div>");
        }
        html += QStringLiteral("<tr>") + Place(e.file, e.position) + Escaped(e.original) +
                Escaped(e.source.text) + Cell(others) + QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

// File and number here are places in the old version, since these entries have no counterpart in
// the new one.
QString UnusedTable(const CarryOverPlan& plan) {
    QString html = Header({"前のファイル", "前の原文", "訳"});
    for (const CarrySource& s : plan.unused) {
        html += QStringLiteral("<tr>") + Place(s.file, s.position) + Escaped(s.original) +
                Escaped(s.text) + QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

}  // namespace

QString CarryOverReportPath(const QString& newFolder, const QDateTime& now) {
    return QDir(newFolder).filePath(QStringLiteral("carry-over-") +
                                    now.toString(QLatin1String(kStampFormat)) +
                                    QStringLiteral(".html"));
}

QString MarkedDifference(const QString& oldText, const QString& newText, bool showNew) {
    const qsizetype shortest = std::min(oldText.size(), newText.size());
    // Length of the common beginning. For "abcd" and "abXYd" it stops at 2.
    qsizetype head = 0;
    while (head < shortest && oldText[head] == newText[head]) {
        ++head;
    }
    qsizetype tail = 0;
    // The common end may only use what the beginning left over, or repeated letters would be
    // counted twice. With "aa" and "aaa" the beginning takes 2, so the bound is 0 and the new
    // text's middle is the one added "a". For "abcd" and "abXYd" the end is 1, leaving "c" and
    // "XY" as the middles.
    while (tail < shortest - head &&
           oldText[oldText.size() - 1 - tail] == newText[newText.size() - 1 - tail]) {
        ++tail;
    }
    const QString& text = showNew ? newText : oldText;
    const QString middle = text.mid(head, text.size() - head - tail);
    const QString tag = showNew ? QStringLiteral("ins") : QStringLiteral("del");
    QString html = text.left(head).toHtmlEscaped();
    // A pure insertion has no middle on the old side and a pure deletion none on the new side; no
    // empty mark is written then.
    if (!middle.isEmpty()) {
        html += QLatin1Char('<') + tag + QLatin1Char('>') + middle.toHtmlEscaped() +
                QStringLiteral("</") + tag + QLatin1Char('>');
    }
    // Each part is escaped after cutting, since the lengths count units of the raw text. Cutting
    // escaped text could split an entity such as &amp;amp;.
    return html + text.right(tail).toHtmlEscaped();
}

QByteArray CarryOverReportHtml(const CarryOverPlan& plan, const QString& oldFolder,
                               const QString& newFolder) {
    QString html = QString::fromUtf8(kHead);
    html += QStringLiteral("<h1>前バージョンからの引き継ぎ</h1>\n<p>前: ") +
            QDir::toNativeSeparators(oldFolder).toHtmlEscaped() + QStringLiteral("<br>新: ") +
            QDir::toNativeSeparators(newFolder).toHtmlEscaped() + QStringLiteral("</p>\n");
    html += Counts(plan.counts);
    html += QStringLiteral("<h2>あいまい一致（要確認）</h2>\n") +
            Header({"ファイル", "前の原文", "新しい原文", "引き継いだ訳", "引き継ぎ元"}) +
            EntryTable(plan, CarryRule::Fuzzy);
    html += QStringLiteral("<h2>移動したテキスト</h2>\n") +
            Header({"ファイル", "原文", "引き継いだ訳", "引き継ぎ元"}) +
            EntryTable(plan, CarryRule::Moved);
    // Entries carried from the same place get no table of their own and show up only in the
    // counts.
    html += QStringLiteral("<h2>新しいテキスト</h2>\n") + Header({"ファイル", "原文"}) +
            EntryTable(plan, CarryRule::New);
    html += QStringLiteral("<h2>訳が複数あった原文</h2>\n") + AmbiguousTable(plan);
    html += QStringLiteral("<h2>保存できないため引き継がなかった訳</h2>\n") +
            Header({"ファイル", "原文", "引き継がなかった訳", "引き継ぎ元", "理由"}) +
            EntryTable(plan, CarryRule::Unstorable);
    html += QStringLiteral("<h2>使われなかった前の訳</h2>\n") + UnusedTable(plan);
    // Unlike the sections above, which keep their heading even with no rows, this one appears only
    // when a file was skipped.
    if (!plan.skippedFiles.isEmpty()) {
        html += QStringLiteral("<h2>状態ファイルを読めないため引き継がなかったファイル</h2>\n<p>") +
                plan.skippedFiles.join(QStringLiteral(", ")).toHtmlEscaped() +
                QStringLiteral("</p>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    // The encoding has to agree with the charset declared in kHead.
    return html.toUtf8();
}

bool WriteCarryOverReport(const QString& path, const CarryOverPlan& plan, const QString& oldFolder,
                          const QString& newFolder) {
    return SaveFileSafely(path, CarryOverReportHtml(plan, oldFolder, newFolder));
}
