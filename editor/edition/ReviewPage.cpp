/*
 * Writes review items as one JSON object and puts it into the built-in HTML template in place of a
 * mark. ReviewPageData appends everything to a single string; while AppendEntry writes the
 * entries, Names collects the file and kind names they refer to by index, and those lists follow
 * after the entries. All texts pass through AppendString, which escapes what must not stand as it
 * is inside a script element. ReviewPageHtml then copies the template around the finished data.
 */
#include "ReviewPage.h"

#include <QFile>
#include <QHash>
#include <QUuid>

namespace {

constexpr char kTemplatePath[] = ":/review/page.html";
// Stands in the template where the data goes. Only its first occurrence is replaced.
constexpr char kDataMark[] = "@REVIEW_DATA@";
constexpr char kHexDigits[] = "0123456789abcdef";
// Units an entry takes besides its texts: numbers, state, two hashes, punctuation.
constexpr qsizetype kEntryExtra = 200;

void AppendEscapedUnit(QString& out, char16_t unit) {
    out.append(QLatin1String("\\u"));
    for (int shift = 12; shift >= 0; shift -= 4) {
        out.append(QLatin1Char(kHexDigits[(unit >> shift) & 0xF]));
    }
}

// True for the units a JSON string inside a script element must not hold as
// they are: quotes and backslashes, controls, markup characters, the two line
// separators older scripts end a line at, and surrogates that are not paired.
bool NeedsEscape(const QString& text, qsizetype i) {
    const char16_t unit = text[i].unicode();
    if (unit < 0x20 || unit == u'"' || unit == u'\\' || unit == u'<' || unit == u'>' ||
        unit == u'&' || unit == 0x2028 || unit == 0x2029) {
        return true;
    }
    // Each half of a pair looks for its partner, the high one ahead and the low one behind, so a
    // proper pair is kept as it is. A lone half is escaped because the UTF-8 conversion at the end
    // cannot carry it, and the page would then show and hash a different text.
    if (QChar::isHighSurrogate(unit)) {
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    }
    if (QChar::isLowSurrogate(unit)) {
        return i == 0 || !text[i - 1].isHighSurrogate();
    }
    return false;
}

// Runs of units that need no escape go in whole: a page holds 100,000 texts.
void AppendString(QString& out, const QString& text) {
    out.append(QLatin1Char('"'));
    // Start of the stretch not yet copied. For a<b, the "<" at 1 first sends out "a", then its
    // escape, and moves run to 2; the "b" is added after the loop.
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (NeedsEscape(text, i)) {
            out.append(QStringView(text).mid(run, i - run));
            AppendEscapedUnit(out, text[i].unicode());
            run = i + 1;
        }
    }
    out.append(QStringView(text).mid(run));
    out.append(QLatin1Char('"'));
}

// The file and kind names, each once in order of first use, for the entries
// to point into.
struct Names {
    QStringList files;
    QHash<QString, int> fileIndex;
    QList<ReviewProblem> kinds;
    QHash<QString, int> kindIndex;

    // Gives the index of a name, adding it on first use. The name is appended first, so the new
    // index is the size less one: the first file gets 0.
    int File(const QString& name) {
        const auto it = fileIndex.constFind(name);
        if (it != fileIndex.cend()) {
            return it.value();
        }
        files.append(name);
        return fileIndex[name] = static_cast<int>(files.size() - 1);
    }
    // Only the kind name decides whether a problem is new, so kindText comes from the first
    // problem of that kind. The message kept with it is not used; AppendEntry writes each entry's
    // own.
    int Kind(const ReviewProblem& problem) {
        const auto it = kindIndex.constFind(problem.kind);
        if (it != kindIndex.cend()) {
            return it.value();
        }
        kinds.append(problem);
        return kindIndex[problem.kind] = static_cast<int>(kinds.size() - 1);
    }
};

// The values have no keys, so their order is the format: changing it here means changing whatever
// reads the page data. An entry with one problem looks like [0,12,"a","b","review","",[[1,"m"]]],
// and one without problems ends in an empty list.
void AppendEntry(QString& out, const ReviewItem& item, Names& names) {
    out.append(QLatin1Char('['));
    out.append(QString::number(names.File(item.file))).append(QLatin1Char(','));
    out.append(QString::number(item.number)).append(QLatin1Char(','));
    AppendString(out, item.original);
    out.append(QLatin1Char(','));
    AppendString(out, item.translation);
    out.append(QLatin1Char(','));
    AppendString(out, ReviewStatusName(item.status));
    out.append(QLatin1Char(','));
    AppendString(out, item.note);
    out.append(QLatin1String(",["));
    for (qsizetype p = 0; p < item.problems.size(); ++p) {
        out.append(QLatin1String(p == 0 ? "[" : ",["));
        out.append(QString::number(names.Kind(item.problems[p]))).append(QLatin1Char(','));
        AppendString(out, item.problems[p].message);
        out.append(QLatin1Char(']'));
    }
    out.append(QLatin1String("]]"));
}

}  // namespace

QString ReviewStatusName(EntryStatus status) {
    switch (status) {
        case EntryStatus::Translated:
            return QStringLiteral("translated");
        case EntryStatus::Review:
            return QStringLiteral("review");
        // Leaves the switch for the return below, which also serves any value outside the three
        // named ones.
        case EntryStatus::Untranslated:
            break;
    }
    return QStringLiteral("untranslated");
}

QByteArray ReviewPageData(const QList<ReviewItem>& items, const QString& pageId,
                          const QString& title) {
    // One buffer sized for the whole page, the entries before the names they
    // point into: a page of 100,000 texts is written without copying it again.
    qsizetype size = 0;
    for (const ReviewItem& item : items) {
        // An estimate in UTF-16 units. Escapes and long problem messages can exceed it, in which
        // case the string just grows.
        size += item.original.size() + item.translation.size() + item.note.size() + kEntryExtra;
    }
    QString out;
    out.reserve(size);
    out.append(QStringLiteral("{\"page\":"));
    AppendString(out, pageId);
    out.append(QLatin1String(",\"title\":"));
    AppendString(out, title);
    out.append(QLatin1String(",\"entries\":[\n"));
    // Filled by the loop below, so the files and kinds lists can be written only after it has
    // finished.
    Names names;
    for (qsizetype i = 0; i < items.size(); ++i) {
        out.append(QLatin1String(i == 0 ? "" : ",\n"));
        AppendEntry(out, items[i], names);
    }
    out.append(QLatin1String("],\n\"files\":["));
    for (qsizetype i = 0; i < names.files.size(); ++i) {
        out.append(QLatin1String(i == 0 ? "" : ","));
        AppendString(out, names.files[i]);
    }
    out.append(QLatin1String("],\"kinds\":["));
    for (qsizetype i = 0; i < names.kinds.size(); ++i) {
        out.append(QLatin1String(i == 0 ? "[" : ",["));
        AppendString(out, names.kinds[i].kind);
        out.append(QLatin1Char(','));
        AppendString(out, names.kinds[i].kindText);
        out.append(QLatin1Char(']'));
    }
    out.append(QLatin1String("]}"));
    return out.toUtf8();
}

QByteArray ReviewPageHtml(const QList<ReviewItem>& items, const QString& pageId,
                          const QString& title) {
    QFile page(QString::fromLatin1(kTemplatePath));
    if (!page.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray html = page.readAll();
    // Looked up before any data is put in, so an entry whose text happens to contain the mark is
    // not touched.
    const qsizetype at = html.indexOf(kDataMark);
    if (at < 0) {
        return {};
    }
    const QByteArray data = ReviewPageData(items, pageId, title);
    // sizeof counts the closing zero of the array as well, hence 14 - 1 = 13 bytes to skip.
    const qsizetype markLength = static_cast<qsizetype>(sizeof(kDataMark) - 1);
    QByteArray filled;
    filled.reserve(html.size() + data.size());
    const qsizetype rest = at + markLength;
    // The length is given explicitly, so just the part before the mark is copied and not the whole
    // template.
    filled.append(html.constData(), at).append(data);
    filled.append(html.constData() + rest, html.size() - rest);
    return filled;
}

QString NewReviewPageId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
