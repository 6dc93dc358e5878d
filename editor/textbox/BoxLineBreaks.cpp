/*
 * Finds where a line may break by filtering the boundaries Qt reports through two tables of
 * forbidden characters.
 */
#include "BoxLineBreaks.h"

#include <QTextBoundaryFinder>

namespace {

constexpr QStringView kNoStart = u"、。，．・：；？！ー」』）】〕〉》";
constexpr QStringView kNoEnd = u"「『（【〔〈《";
// Small kana: hiragana, katakana, the katakana phonetic extensions and the
// half-width forms.
constexpr QStringView kSmallKana =
    u"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ"
    u"ㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿｧｨｩｪｫｬｭｮｯ";

}  // namespace

bool NeverStartsLine(char16_t unit) {
    return kNoStart.contains(QChar(unit)) || kSmallKana.contains(QChar(unit));
}

bool NeverEndsLine(char16_t unit) {
    return kNoEnd.contains(QChar(unit));
}

QList<qsizetype> AllowedLineBreaks(QStringView line) {
    QList<qsizetype> breaks;
    // Position 0 is never returned, and the loop drops the boundary at the line's end; -1 ends it.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, line.data(), line.size());
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < line.size();
         at = finder.toNextBoundary()) {
        // In "あっ" the offset 1 is refused, as the small っ would start the new line.
        if (!NeverStartsLine(line[at].unicode()) && !NeverEndsLine(line[at - 1].unicode())) {
            breaks.append(at);
        }
    }
    return breaks;
}
