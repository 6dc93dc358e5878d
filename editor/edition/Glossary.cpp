/*
 * Keeps glossary terms in insertion order, at most one per source and status, with a hash from
 * that pair to the list position. Each change to the list must keep the hash in step: Put extends
 * it, while removals shift positions and rebuild it through Reindex.
 */
#include "Glossary.h"

namespace {

struct StatusName {
    TermStatus status;
    const char* name;
};

constexpr StatusName kStatusNames[] = {
    {TermStatus::Preferred, "preferred"},
    {TermStatus::Forbidden, "forbidden"},
    {TermStatus::Keep, "keep"},
};

}  // namespace

QString TermStatusName(TermStatus status) {
    for (const StatusName& s : kStatusNames) {
        if (s.status == status) {
            return QString::fromLatin1(s.name);
        }
    }
    return QString();
}

// Matching is exact, so "Keep" gives nullopt.
std::optional<TermStatus> TermStatusFromName(const QString& name) {
    for (const StatusName& s : kStatusNames) {
        if (name == QLatin1StringView(s.name)) {
            return s.status;
        }
    }
    return std::nullopt;
}

int Glossary::Find(const QString& source, TermStatus status) const {
    return index_.value({source, static_cast<int>(status)}, -1);
}

void Glossary::Reindex() {
    index_.clear();
    for (int i = 0; i < terms_.size(); ++i) {
        index_.insert({terms_[i].source, static_cast<int>(terms_[i].status)}, i);
    }
}

TermPut Glossary::Put(const GlossaryTerm& term) {
    const int at = Find(term.source, term.status);
    if (at < 0) {
        // The size before appending is the new term's position: with three terms it is 3.
        index_.insert({term.source, static_cast<int>(term.status)},
                      static_cast<int>(terms_.size()));
        terms_.append(term);
        return TermPut::New;
    }
    if (terms_[at] == term) {
        return TermPut::Same;
    }
    // Source and status are equal here, so the index entry stays valid.
    terms_[at] = term;
    return TermPut::Changed;
}

int Glossary::Remove(const QString& source) {
    const auto removed =
        terms_.removeIf([&source](const GlossaryTerm& t) { return t.source == source; });
    Reindex();
    return static_cast<int>(removed);
}

void Glossary::RemoveAt(int index) {
    if (index >= 0 && index < terms_.size()) {
        terms_.removeAt(index);
        Reindex();
    }
}

// On a clash the incoming term wins: its targets and note replace the old ones and are not joined
// with them.
GlossaryImport Glossary::Import(const Glossary& other) {
    GlossaryImport counts;
    for (const GlossaryTerm& term : other.Terms()) {
        switch (Put(term)) {
            case TermPut::New:
                ++counts.added;
                break;
            case TermPut::Changed:
                ++counts.changed;
                break;
            case TermPut::Same:
                ++counts.same;
                break;
        }
    }
    return counts;
}
