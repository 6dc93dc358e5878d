/*
 * Puts line breaks into a text so that it fits its box without the game's own wrapping. WrapText
 * first wraps each typed line by itself, which keeps the breaks of the text, and joins the lines
 * to wrap them anew only if that result does not fit.
 */
#include "BoxWrap.h"

#include "BoxLayout.h"

namespace {

constexpr char16_t kSpace = u' ';

// The text with each typed line wrapped and its typed breaks as they were.
QString WrapLines(QStringView text, const BoxProfile& box, const BoxMeasurer& measurer,
                  QStringView newBreak) {
    QString out;
    for (const TypedLine& typed : SplitTypedLines(text)) {
        const QList<LaidOutLine> lines =
            WrapTypedLine(text.sliced(typed.start, typed.length), 0, box.width, measurer);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                out += newBreak;
            }
            out += lines[i].text;
        }
        // The last typed line has a break length of 0, so nothing is added after it.
        out += text.sliced(typed.start + typed.length, typed.breakLength);
    }
    return out;
}

bool IsLatin(QChar c) {
    return c.unicode() < 0x3000 && !c.isSpace();
}

// The text without its typed breaks: one between two Latin characters
// becomes a space, any other goes.
QString JoinTypedLines(QStringView text) {
    QString out;
    const QList<TypedLine> lines = SplitTypedLines(text);
    for (const TypedLine& typed : lines) {
        const QStringView line = text.sliced(typed.start, typed.length);
        // "foo" and "bar" join as "foo bar", while "あ" and "い" join as "あい". An empty line between
        // two words adds no second space, and a line that already ends in a space gets none.
        if (!out.isEmpty() && !line.isEmpty() && IsLatin(out.back()) && IsLatin(line.front())) {
            out += kSpace;
        }
        out += line;
    }
    return out;
}

bool FitsAsTyped(QStringView text, const BoxProfile& box, const BoxMeasurer& measurer) {
    BoxProfile own = box;
    // With wrapping off, the layout measures the lines exactly as the breaks now stand.
    own.wraps = false;
    return LayOutText(text, own, measurer).Fits();
}

QStringView FirstBreak(QStringView text) {
    const QList<TypedLine> lines = SplitTypedLines(text);
    // SplitTypedLines returns at least one line even for an empty text, so front() is valid.
    const TypedLine& first = lines.front();
    return text.sliced(first.start + first.length, first.breakLength);
}

}  // namespace

WrapResult WrapText(QStringView text, const BoxProfile& box, const BoxMeasurer& measurer,
                    QStringView breakForm) {
    const QStringView own = FirstBreak(text);
    const QStringView newBreak = own.isEmpty() ? breakForm : own;
    WrapResult kept{WrapLines(text, box, measurer, newBreak), false};
    kept.fits = FitsAsTyped(kept.text, box, measurer);
    // A single typed line has nothing to join, so a second try would give the same text.
    if (kept.fits || SplitTypedLines(text).size() == 1) {
        return kept;
    }
    WrapResult joined{WrapLines(JoinTypedLines(text), box, measurer, newBreak), false};
    joined.fits = FitsAsTyped(joined.text, box, measurer);
    // If neither form fits, the one with the typed breaks is returned, with `fits` false.
    return joined.fits ? joined : kept;
}
