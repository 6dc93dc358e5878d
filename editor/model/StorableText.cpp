/*
 * Finds the characters of a text that a data file layout cannot hold and words the user's notice
 * from them. UnstorableCharacters repeatedly asks FirstUnstorableUnit for the next bad unit,
 * describes the character there and resumes behind it; UnstorableTextNotice shortens that list and
 * sets it into the sentence.
 */
#include "StorableText.h"

#include "DataFile.h"

namespace {

const QString kUnstorableFormat =
    QStringLiteral("このファイルの形式では保存できない文字が含まれています: %1");

// The length in units of the character that starts at `position`.
qsizetype CharacterLength(const QString& text, qsizetype position) {
    // The size test comes before the read of the next unit, so a high surrogate at the very end
    // counts as one unit.
    const bool pair = text[position].isHighSurrogate() && position + 1 < text.size() &&
                      text[position + 1].isLowSurrogate();
    return pair ? 2 : 1;
}

// "U+XXXX (c)" for the character that starts at `position`; a lone surrogate
// is no character that could be shown, so it gets the code alone.
QString DescribeCharacter(const QString& text, qsizetype position) {
    const QChar unit = text[position];
    const bool pair = CharacterLength(text, position) == 2;
    const char32_t code = pair ? QChar::surrogateToUcs4(unit, text[position + 1]) : unit.unicode();
    // Four digits are the least, not the most: 0xE9 gives "U+00E9", while a pair's code may take
    // five or six.
    const QString name =
        QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
    if (unit.isSurrogate() && !pair) {
        return name;
    }
    return name + QStringLiteral(" (") + text.mid(position, pair ? 2 : 1) + u')';
}

}  // namespace

QStringList UnstorableCharacters(DataFileKind kind, const QString& text) {
    QStringList found;
    qsizetype from = 0;
    while (from < text.size()) {
        // The result counts from `from`, not from the start of `text`, hence the additions of
        // `from` below.
        const qsizetype at = FirstUnstorableUnit(kind, text.mid(from));
        if (at < 0) {
            break;
        }
        const QString described = DescribeCharacter(text, from + at);
        if (!found.contains(described)) {
            found.append(described);
        }
        // Skipping a whole pair keeps its low half from being reported again as a lone surrogate.
        from += at + CharacterLength(text, from + at);
    }
    return found;
}

QString UnstorableTextNotice(DataFileKind kind, const QString& text) {
    const QStringList found = UnstorableCharacters(kind, text);
    if (found.isEmpty()) {
        return QString();
    }
    QString listed = found.mid(0, kListedUnstorable).join(QStringLiteral("、"));
    // With 12 different characters, ten are named and the suffix counts the other 2.
    if (found.size() > kListedUnstorable) {
        listed += QStringLiteral("、ほか%1種類").arg(found.size() - kListedUnstorable);
    }
    return kUnstorableFormat.arg(listed);
}

bool StoresLatin1Only(DataFileKind kind) {
    return kind == TaggedRun;
}

QString Latin1OnlyText() {
    return QStringLiteral("このファイルには U+0000–U+00FF の文字しか保存できません");
}
