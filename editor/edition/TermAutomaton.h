#pragma once

#include <QStringView>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

// A set of patterns found in one pass over a text, however many there are
// (Aho-Corasick over UTF-16 units). Patterns and texts are compared unit for
// unit: the caller folds both the same way.
class TermAutomaton {
  public:
    // Adds a non-empty pattern and returns its id (ids count up from 0); an
    // empty one gets -1 and is never found.
    int Add(QStringView pattern);
    // Links the patterns, once all are added (nothing is added after it);
    // Scan may then be called from any thread.
    void Finish();
    bool IsEmpty() const { return patternCount_ == 0; }

    // Calls found(id, end) for every occurrence of every pattern in `text`,
    // `end` being the offset just past it; occurrences inside longer ones and
    // overlapping ones are all reported.
    template <typename Found>
    void Scan(QStringView text, Found found) const;

  private:
    Q_ALWAYS_INLINE int Child(int state, char16_t unit) const;
    Q_ALWAYS_INLINE int Walk(int state, char16_t unit) const;
    void LinkFailures();
    void AddDenseRow(int state);

    // Build-time trie: edges as (state << 16 | unit) -> child.
    std::unordered_map<uint64_t, int> building_;
    std::vector<int> pendingOutput_;  // the state each pattern ends in, by id
    int stateCount_ = 1;              // the root is state 0
    int patternCount_ = 0;

    // Linked form: the root's edges by unit, other states' edges in sorted
    // ranges, failure and output links, and the ids ending in each state.
    std::vector<int> rootNext_;
    std::vector<int> edgeStart_;
    std::vector<char16_t> edgeUnit_;
    std::vector<int> edgeTarget_;
    std::vector<int> fail_;
    std::vector<int> outputLink_;  // the nearest suffix state that ends patterns, or 0
    std::vector<int> outputStart_;
    std::vector<int> outputIds_;

    // States with many edges also have a row of every next state, failures
    // followed, by the unit's class (0: no pattern holds the unit), so the
    // walk through them is one look-up.
    std::vector<int> unitClass_;
    std::vector<char16_t> classUnit_;  // by class, while linking
    int classCount_ = 1;
    std::vector<int> denseRow_;  // by state: the row's first cell, or -1
    std::vector<int> dense_;
};

inline int TermAutomaton::Child(int state, char16_t unit) const {
    // Most states have one edge or a few: a short scan beats a binary search.
    constexpr int kScannedEdges = 8;
    const auto s = static_cast<size_t>(state);
    const int first = edgeStart_[s];
    const int last = edgeStart_[s + 1];
    if (last - first <= kScannedEdges) {
        for (int k = first; k < last; ++k) {
            if (edgeUnit_[static_cast<size_t>(k)] == unit) {
                return edgeTarget_[static_cast<size_t>(k)];
            }
        }
        return -1;
    }
    const auto begin = edgeUnit_.begin() + first;
    const auto end = edgeUnit_.begin() + last;
    const auto at = std::lower_bound(begin, end, unit);
    return at != end && *at == unit ? edgeTarget_[static_cast<size_t>(at - edgeUnit_.begin())] : -1;
}

// The state after `unit`: the longest pattern prefix the text now ends with.
inline int TermAutomaton::Walk(int state, char16_t unit) const {
    const int unitClass = unitClass_[unit];
    // A unit no pattern holds ends every prefix.
    if (unitClass == 0) {
        return 0;
    }
    while (state != 0) {
        const int row = denseRow_[static_cast<size_t>(state)];
        if (row >= 0) {
            return dense_[static_cast<size_t>(row + unitClass)];
        }
        const int next = Child(state, unit);
        if (next >= 0) {
            return next;
        }
        state = fail_[static_cast<size_t>(state)];
    }
    return std::max(rootNext_[unit], 0);
}

template <typename Found>
void TermAutomaton::Scan(QStringView text, Found found) const {
    if (rootNext_.empty()) {
        return;
    }
    int state = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        state = Walk(state, text[i].unicode());
        const auto s = static_cast<size_t>(state);
        int out = outputStart_[s] < outputStart_[s + 1] ? state : outputLink_[s];
        while (out != 0) {
            const auto o = static_cast<size_t>(out);
            for (int k = outputStart_[o]; k < outputStart_[o + 1]; ++k) {
                found(outputIds_[static_cast<size_t>(k)], i + 1);
            }
            out = outputLink_[o];
        }
    }
}
