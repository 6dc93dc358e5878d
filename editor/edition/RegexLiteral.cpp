#include "RegexLiteral.h"

#include <QStringView>

namespace {

// Escapes of one letter that stand for a class, an anchor or a control
// character and take no argument.
constexpr QStringView kPlainEscapes = u"dDwWsShHvVRXbBAZzGKnrtfea";
// What may follow "(?" in a group that sets no option: non-capturing,
// look-ahead and look-behind, named, atomic and branch-reset groups.
constexpr QStringView kPlainGroups = u":=!<>|'P";
bool IsAsciiPunctuationOrSpace(QChar c) {
    return c.unicode() < 0x80 && !c.isLetterOrNumber();
}

// Whether `c` may stand in the piece when case does not count.
bool SafeIgnoringCase(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) {
        const char16_t lower = u | 0x20;
        return !(lower == u'i' || lower == u'k' || lower == u's') || !c.isLetter();
    }
    if (c.isSurrogate()) {
        return false;
    }
    const QChar::Script script = c.script();
    return script == QChar::Script_Han || script == QChar::Script_Hiragana ||
           script == QChar::Script_Katakana || (u >= 0x3000 && u <= 0x303F);  // CJK punctuation
}

// The end of the group or class that starts at `at`, or -1.
qsizetype SkipClass(QStringView p, qsizetype at) {
    qsizetype i = at + 1;
    if (i < p.size() && p[i] == u'^') {
        ++i;
    }
    if (i < p.size() && p[i] == u']') {
        ++i;  // a leading ] is a member
    }
    for (; i < p.size(); ++i) {
        if (p[i] == u'\\') {
            ++i;
        } else if (p[i] == u'[' && i + 1 < p.size() && p[i + 1] == u':') {
            const qsizetype close = p.indexOf(u":]", i + 2);
            if (close < 0) {
                return -1;
            }
            i = close + 1;
        } else if (p[i] == u']') {
            return i + 1;
        }
    }
    return -1;
}

qsizetype SkipGroup(QStringView p, qsizetype at) {
    int depth = 0;
    for (qsizetype i = at; i < p.size(); ++i) {
        if (p[i] == u'\\') {
            ++i;
        } else if (p[i] == u'[') {
            i = SkipClass(p, i);
            if (i < 0) {
                return -1;
            }
            --i;
        } else if (p[i] == u'(') {
            ++depth;
        } else if (p[i] == u')' && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// The length of a count {n}, {n,} or {n,m} at `at`, or 0; `optional` when n is 0.
qsizetype CountLength(QStringView p, qsizetype at, bool& optional) {
    qsizetype i = at + 1;
    const qsizetype digits = i;
    while (i < p.size() && p[i].isDigit() && p[i].unicode() < 0x80) {
        ++i;
    }
    if (i == digits) {
        return 0;
    }
    optional = p.mid(digits, i - digits).toInt() == 0;
    if (i < p.size() && p[i] == u',') {
        ++i;
        while (i < p.size() && p[i].isDigit() && p[i].unicode() < 0x80) {
            ++i;
        }
    }
    return i < p.size() && p[i] == u'}' ? i + 1 - at : 0;
}

// Reads the pattern's top level into runs of literal characters; false when
// it meets something it is not sure of.
class Reader {
  public:
    Reader(QStringView pattern, bool caseSensitive) : p_(pattern), caseSensitive_(caseSensitive) {}

    bool Read();
    const QString& Best() const { return best_; }

  private:
    void Break() {
        if (run_.size() > best_.size()) {
            best_ = run_;
        }
        run_.clear();
    }
    bool Atom(qsizetype& i, bool& literal, QChar& c);
    bool Quantifier(qsizetype& i, bool literal);

    QStringView p_;
    bool caseSensitive_;
    QString run_;
    QString best_;
};

// Reads one item at `i`: a literal character (`literal`, `c`), or something
// that matches other text.
bool Reader::Atom(qsizetype& i, bool& literal, QChar& c) {
    literal = false;
    const QChar at = p_[i];
    if (at == u'\\') {
        if (i + 1 >= p_.size()) {
            return false;
        }
        const QChar next = p_[i + 1];
        i += 2;
        if (IsAsciiPunctuationOrSpace(next)) {
            literal = true;
            c = next;
            return true;
        }
        return next.unicode() < 0x80 && kPlainEscapes.contains(next);
    }
    if (at == u'[') {
        i = SkipClass(p_, i);
        return i >= 0;
    }
    if (at == u'(') {
        i = SkipGroup(p_, i);
        return i >= 0;
    }
    if (at == u'|' || at == u')' || at == u'{' || at == u'?' || at == u'*' || at == u'+') {
        return false;
    }
    ++i;
    if (at == u'.' || at == u'^' || at == u'$' || at.isSurrogate()) {
        return true;
    }
    literal = true;
    c = at;
    return true;
}

// Reads the quantifiers after an item; a literal that may be left out leaves
// the run, one that may repeat ends it.
bool Reader::Quantifier(qsizetype& i, bool literal) {
    if (i >= p_.size()) {
        return true;
    }
    bool optional = false;
    qsizetype length = 0;
    if (p_[i] == u'?' || p_[i] == u'*') {
        optional = true;
        length = 1;
    } else if (p_[i] == u'+') {
        length = 1;
    } else if (p_[i] == u'{') {
        length = CountLength(p_, i, optional);
        if (length == 0) {
            return false;  // a brace that is not a count: unsure how it reads
        }
    } else {
        return true;
    }
    i += length;
    if (i < p_.size() && (p_[i] == u'?' || p_[i] == u'+')) {
        ++i;  // lazy or possessive
    }
    if (literal && optional) {
        run_.chop(1);
    }
    Break();
    return true;
}

bool Reader::Read() {
    // Options set anywhere (even inside a group: (?x) makes # start a
    // comment that may hide a parenthesis), verbs and quoting: not read.
    if (p_.contains(u"\\Q") || p_.contains(u"(*")) {
        return false;
    }
    for (qsizetype at = p_.indexOf(u"(?"); at >= 0; at = p_.indexOf(u"(?", at + 1)) {
        if (at + 2 >= p_.size() || !kPlainGroups.contains(p_[at + 2])) {
            return false;
        }
    }
    for (qsizetype i = 0; i < p_.size();) {
        bool literal = false;
        QChar c;
        if (!Atom(i, literal, c)) {
            return false;
        }
        if (literal && (caseSensitive_ || SafeIgnoringCase(c))) {
            run_ += c;
        } else {
            Break();
            literal = false;
        }
        if (!Quantifier(i, literal)) {
            return false;
        }
    }
    Break();
    return true;
}

}  // namespace

QString RequiredLiteral(const QString& pattern, bool caseSensitive) {
    Reader reader(pattern, caseSensitive);
    return reader.Read() ? reader.Best() : QString();
}
