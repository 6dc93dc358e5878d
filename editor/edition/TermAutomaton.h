#pragma once

#include <QStringView>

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
    int Child(int state, char16_t unit) const;
    int Walk(int state, char16_t unit) const;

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
};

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
