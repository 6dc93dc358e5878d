#include "PoExchange.h"

#include "DataFile.h"
#include "Messages.h"
#include "PoFile.h"
#include "Reporter.h"
#include "WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace {

constexpr char kContextSeparator = ':';
constexpr char16_t kContextSeparatorUnit = 0x0004;

// A language tag as the settings give it ("ja", "ja-JP"), in the form PO
// files write it ("ja_JP").
QByteArray PoLanguage(const QString& language) {
    return language.trimmed().replace(QLatin1Char('-'), QLatin1Char('_')).toUtf8();
}

QByteArray Header(const QString& folder, const QString& language) {
    const QString project = QFileInfo(QDir(folder).absolutePath()).fileName();
    return "Project-Id-Version: " + project.toUtf8() +
           "\n"
           "Language: " +
           PoLanguage(language) +
           "\n"
           "MIME-Version: 1.0\n"
           "Content-Type: text/plain; charset=UTF-8\n"
           "Content-Transfer-Encoding: 8bit\n"
           "X-Generator: Lorewright\n";
}

// A surrogate without its partner has no UTF-8 form.
bool HasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return true;
        }
    }
    return false;
}

// gettext joins msgctxt and msgid with U+0004 in compiled catalogs, so its
// reader refuses that character inside a string.
bool HasContextSeparator(const QString& text) {
    return text.contains(QChar(kContextSeparatorUnit));
}

// msgfmt -c refuses a translation whose first or last character is a line
// feed when its msgid's is not, or the other way round; it leaves fuzzy
// messages alone. Such a text is kept, marked fuzzy.
bool LineFeedsDiffer(const QString& id, const QString& str) {
    const QChar lf(u'\n');
    return id.startsWith(lf) != str.startsWith(lf) || id.endsWith(lf) != str.endsWith(lf);
}

QByteArray Comment(const QString& name, int number, const TextEntry& entry) {
    const QByteArray key =
        QByteArray(reinterpret_cast<const char*>(entry.Key.data()), entry.KeyLength).toHex();
    return name.toUtf8() + ", entry " + QByteArray::number(number) + ", key " +
           (key.isEmpty() ? QByteArray("(none)") : key);
}

// The message of entry `i`, or false when the entry is left out (counted).
bool MakeMessage(const TablePair& pair, int i, PoMessage& m, PoExportResult& r) {
    const QString& original = pair.original.At(i).Text;
    const QString& current = pair.current.At(i).Text;
    if (original.isEmpty()) {
        ++r.emptyOriginals;
        return false;
    }
    if (HasLoneSurrogate(original) || HasLoneSurrogate(current)) {
        ++r.loneSurrogates;
        return false;
    }
    if (HasContextSeparator(original) || HasContextSeparator(current)) {
        ++r.contextSeparators;
        return false;
    }
    m.hasContext = true;
    m.context = pair.name.toUtf8() + kContextSeparator + QByteArray::number(i + 1);
    m.id = original.toUtf8();
    m.comment = Comment(pair.name, i + 1, pair.current.At(i));
    m.translatorComment = pair.states.Note(i).toUtf8();
    // Counted as the main list counts them, whatever PO tools make of them.
    const EntryStatus status = pair.Status(i);
    r.translated += status == EntryStatus::Translated ? 1 : 0;
    r.review += status == EntryStatus::Review ? 1 : 0;
    if (pair.IsChanged(i)) {
        m.str = current.toUtf8();
        r.emptyCurrent += current.isEmpty() ? 1 : 0;
        m.fuzzy = !current.isEmpty() && LineFeedsDiffer(original, current);
        r.lineFeedsFuzzy += m.fuzzy ? 1 : 0;
    } else if (status != EntryStatus::Untranslated) {
        // Kept as it is on purpose, or to be looked at: the original is the
        // translation PO tools then show and count.
        m.str = m.id;
    }
    m.fuzzy = m.fuzzy || (status == EntryStatus::Review && !m.str.isEmpty());
    r.fuzzy += m.fuzzy ? 1 : 0;
    return true;
}

}  // namespace

PoExportResult ExportPo(const QString& folder, const QStringList& names, const QString& poPath,
                        const QString& language) {
    PoExportResult result;
    QList<PoMessage> messages;
    for (const QString& name : names) {
        const TablePair pair = LoadTablePair(folder, name);
        if (!pair.readable || !pair.hasOriginal) {
            ++result.filesWithoutOriginal;
            continue;
        }
        for (int i = 0; i < pair.current.Count(); ++i) {
            PoMessage m;
            if (MakeMessage(pair, i, m, result)) {
                messages.append(std::move(m));
            }
        }
    }
    result.error = WritePoFile(poPath, Header(folder, language), messages);
    result.written = result.error.isEmpty();
    result.messages = result.written ? static_cast<int>(messages.size()) : 0;
    return result;
}
