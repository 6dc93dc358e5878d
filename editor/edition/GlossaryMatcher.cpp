#include "GlossaryMatcher.h"

#include "CaseFolding.h"
#include "TermAutomaton.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// One form of a term in an automaton: its source or a target, as written or
// in a plural form.
struct Pattern {
    int term = 0;
    int target = -1;
    qsizetype length = 0;
    bool wholeWord = false;
};

// Latin-script terms are words: every letter is Latin (digits, spaces and
// punctuation may stand between them), and there is one at least.
bool IsLatinWord(QStringView folded) {
    bool letter = false;
    for (const QChar c : folded) {
        if (c.isSurrogate()) {
            return false;
        }
        if (c.isLetter()) {
            if (c.script() != QChar::Script_Latin) {
                return false;
            }
            letter = true;
        }
    }
    return letter;
}

bool IsAsciiLower(QChar c) {
    return c >= u'a' && c <= u'z';
}

bool IsVowel(QChar c) {
    return QStringView(u"aeiou").contains(c);
}

// The English plural forms of a folded Latin word: -s, -es after a sibilant
// or o, and -ies for a consonant before a final y (berry, berries).
QStringList PluralForms(const QString& folded) {
    QStringList forms;
    const qsizetype n = folded.size();
    const QChar last = folded.back();
    if (!IsAsciiLower(last)) {
        return forms;
    }
    const bool sibilant =
        QStringView(u"sxz").contains(last) || folded.endsWith(u"ch") || folded.endsWith(u"sh");
    const bool consonantY =
        last == u'y' && n >= 2 && IsAsciiLower(folded[n - 2]) && !IsVowel(folded[n - 2]);
    if (consonantY) {
        forms.append(folded.left(n - 1) + QStringLiteral("ies"));
        return forms;
    }
    if (!sibilant) {
        forms.append(folded + u's');
    }
    if (sibilant || last == u'o') {
        forms.append(folded + QStringLiteral("es"));
    }
    return forms;
}

// The word boundaries of one text, worked out once and only when a word
// candidate needs them.
class Boundaries {
  public:
    explicit Boundaries(QStringView text) : text_(text) {}

    bool At(qsizetype position) {
        if (at_.empty()) {
            Build();
        }
        return at_[static_cast<size_t>(position)];
    }

  private:
    void Build() {
        at_.assign(static_cast<size_t>(text_.size()) + 1, false);
        at_[0] = true;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text_.data(), text_.size());
        for (qsizetype p = finder.toNextBoundary(); p >= 0; p = finder.toNextBoundary()) {
            at_[static_cast<size_t>(p)] = true;
        }
    }

    QStringView text_;
    std::vector<bool> at_;
};

// A word ends at a boundary, or before an English possessive ('s), which
// word boundaries take into the word.
bool IsWordEnd(Boundaries& bounds, QStringView folded, qsizetype end) {
    if (bounds.At(end)) {
        return true;
    }
    constexpr qsizetype kPossessive = 2;
    return end + kPossessive <= folded.size() &&
           (folded[end] == u'\'' || folded[end] == u'\u2019') && folded[end + 1] == u's' &&
           bounds.At(end + kPossessive);
}

bool InTextOrder(const TermMatch& a, const TermMatch& b) {
    if (a.at != b.at) {
        return a.at < b.at;
    }
    if (a.length != b.length) {
        return a.length > b.length;
    }
    return a.term != b.term ? a.term < b.term : a.target < b.target;
}

// The texts of one side (originals or translations) in one automaton.
class Side {
  public:
    void Add(const QString& text, int term, int target) {
        // A blank term names nothing and would match between every two words.
        if (text.trimmed().isEmpty()) {
            return;
        }
        const QString folded = LowerCase(text);
        const bool word = IsLatinWord(folded);
        AddForm(folded, {term, target, folded.size(), word});
        if (word) {
            for (const QString& plural : PluralForms(folded)) {
                AddForm(plural, {term, target, plural.size(), true});
            }
        }
    }
    void Finish() { automaton_.Finish(); }
    bool IsEmpty() const { return automaton_.IsEmpty(); }

    QList<TermMatch> Find(QStringView text) const {
        QList<TermMatch> found;
        if (automaton_.IsEmpty() || text.isEmpty()) {
            return found;
        }
        const QString folded = LowerCase(text);
        Boundaries bounds(text);
        automaton_.Scan(folded, [&](int id, qsizetype end) {
            const Pattern& p = patterns_[static_cast<size_t>(id)];
            const qsizetype at = end - p.length;
            if (!p.wholeWord || (bounds.At(at) && IsWordEnd(bounds, folded, end))) {
                found.append({p.term, at, p.length, p.target});
            }
        });
        // A term found twice at one place (as written and as a plural) counts
        // once, in its longer form.
        const auto samePlace = [](const TermMatch& a, const TermMatch& b) {
            return a.at == b.at && a.term == b.term && a.target == b.target;
        };
        std::sort(found.begin(), found.end(), [](const TermMatch& a, const TermMatch& b) {
            return std::tie(a.at, a.term, a.target, b.length) <
                   std::tie(b.at, b.term, b.target, a.length);
        });
        found.erase(std::unique(found.begin(), found.end(), samePlace), found.end());
        std::sort(found.begin(), found.end(), InTextOrder);
        return found;
    }

  private:
    void AddForm(const QString& form, const Pattern& pattern) {
        if (automaton_.Add(form) >= 0) {
            patterns_.push_back(pattern);
        }
    }

    TermAutomaton automaton_;
    std::vector<Pattern> patterns_;  // by pattern id
};

}  // namespace

struct GlossaryMatcher::Impl {
    Glossary glossary;
    Side originals;     // every term's source
    Side translations;  // preferred and forbidden targets, keep sources
};

GlossaryMatcher::GlossaryMatcher(const Glossary& glossary) : impl_(std::make_unique<Impl>()) {
    impl_->glossary = glossary;
    const QList<GlossaryTerm>& terms = impl_->glossary.Terms();
    for (int i = 0; i < terms.size(); ++i) {
        const GlossaryTerm& term = terms[i];
        impl_->originals.Add(term.source, i, -1);
        if (term.status == TermStatus::Keep) {
            impl_->translations.Add(term.source, i, -1);
            continue;
        }
        for (int t = 0; t < term.targets.size(); ++t) {
            impl_->translations.Add(term.targets[t], i, t);
        }
    }
    impl_->originals.Finish();
    impl_->translations.Finish();
}

GlossaryMatcher::~GlossaryMatcher() = default;

const Glossary& GlossaryMatcher::Terms() const {
    return impl_->glossary;
}

bool GlossaryMatcher::IsEmpty() const {
    return impl_->originals.IsEmpty();
}

QList<TermMatch> GlossaryMatcher::FindInOriginal(QStringView original) const {
    return impl_->originals.Find(original);
}

QList<TermMatch> GlossaryMatcher::FindInTranslation(QStringView translation) const {
    return impl_->translations.Find(translation);
}
