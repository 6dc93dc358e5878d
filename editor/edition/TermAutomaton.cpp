#include "TermAutomaton.h"

#include <algorithm>
#include <deque>

namespace {

constexpr int kUnitBits = 16;
constexpr size_t kUnitCount = size_t{1} << kUnitBits;
constexpr uint64_t kUnitMask = kUnitCount - 1;
// A state with this many edges gets a dense row, while the rows stay within
// kMaxDenseCells (4 MB); a glossary of many kanji has many classes.
constexpr int kDenseEdges = 4;
constexpr size_t kMaxDenseCells = size_t{1} << 20;

uint64_t EdgeKey(int state, char16_t unit) {
    return (static_cast<uint64_t>(state) << kUnitBits) | unit;
}

}  // namespace

int TermAutomaton::Add(QStringView pattern) {
    if (pattern.isEmpty()) {
        return -1;
    }
    int state = 0;
    for (const QChar c : pattern) {
        const auto [at, added] = building_.try_emplace(EdgeKey(state, c.unicode()), stateCount_);
        stateCount_ += added ? 1 : 0;
        state = at->second;
    }
    pendingOutput_.push_back(state);
    return patternCount_++;
}

void TermAutomaton::Finish() {
    const auto states = static_cast<size_t>(stateCount_);
    // Edges in (state, unit) order, so that each state's edges form a range.
    std::vector<std::pair<uint64_t, int>> edges(building_.begin(), building_.end());
    std::sort(edges.begin(), edges.end());
    rootNext_.assign(kUnitCount, -1);
    unitClass_.assign(kUnitCount, 0);
    classUnit_.assign(1, 0);
    classCount_ = 1;
    edgeStart_.assign(states + 1, 0);
    edgeUnit_.clear();
    edgeTarget_.clear();
    for (const auto& [key, child] : edges) {
        const auto state = static_cast<size_t>(key >> kUnitBits);
        const auto unit = static_cast<char16_t>(key & kUnitMask);
        if (state == 0) {
            rootNext_[unit] = child;
        }
        if (unitClass_[unit] == 0) {
            unitClass_[unit] = classCount_++;
            classUnit_.push_back(unit);
        }
        ++edgeStart_[state + 1];
        edgeUnit_.push_back(unit);
        edgeTarget_.push_back(child);
    }
    for (size_t s = 0; s < states; ++s) {
        edgeStart_[s + 1] += edgeStart_[s];
    }
    // The ids ending in each state, as ranges.
    outputStart_.assign(states + 1, 0);
    for (const int state : pendingOutput_) {
        ++outputStart_[static_cast<size_t>(state) + 1];
    }
    for (size_t s = 0; s < states; ++s) {
        outputStart_[s + 1] += outputStart_[s];
    }
    outputIds_.assign(pendingOutput_.size(), 0);
    std::vector<int> filled(outputStart_.begin(), outputStart_.end() - 1);
    for (size_t id = 0; id < pendingOutput_.size(); ++id) {
        outputIds_[static_cast<size_t>(filled[static_cast<size_t>(pendingOutput_[id])]++)] =
            static_cast<int>(id);
    }
    LinkFailures();
    building_.clear();
    pendingOutput_.clear();
    classUnit_.clear();
}

// Failure and output links, breadth first: a state's links come from its
// parent's, which are complete by then, as are the dense rows of every state
// less deep than it, which are all its failures can reach.
void TermAutomaton::LinkFailures() {
    const auto states = static_cast<size_t>(stateCount_);
    fail_.assign(states, 0);
    outputLink_.assign(states, 0);
    denseRow_.assign(states, -1);
    dense_.clear();
    std::deque<int> queue;
    for (int k = edgeStart_[0]; k < edgeStart_[1]; ++k) {
        queue.push_back(edgeTarget_[static_cast<size_t>(k)]);
    }
    while (!queue.empty()) {
        const int state = queue.front();
        queue.pop_front();
        const auto s = static_cast<size_t>(state);
        AddDenseRow(state);
        for (int k = edgeStart_[s]; k < edgeStart_[s + 1]; ++k) {
            const auto child = static_cast<size_t>(edgeTarget_[static_cast<size_t>(k)]);
            const int link = Walk(fail_[s], edgeUnit_[static_cast<size_t>(k)]);
            fail_[child] = link;
            const auto l = static_cast<size_t>(link);
            outputLink_[child] = outputStart_[l] < outputStart_[l + 1] ? link : outputLink_[l];
            queue.push_back(static_cast<int>(child));
        }
    }
}

void TermAutomaton::AddDenseRow(int state) {
    const auto s = static_cast<size_t>(state);
    const auto cells = static_cast<size_t>(classCount_);
    if (edgeStart_[s + 1] - edgeStart_[s] < kDenseEdges || dense_.size() + cells > kMaxDenseCells) {
        return;
    }
    std::vector<int> row(cells, 0);
    for (size_t unitClass = 1; unitClass < cells; ++unitClass) {
        const char16_t unit = classUnit_[unitClass];
        const int next = Child(state, unit);
        row[unitClass] = next >= 0 ? next : Walk(fail_[s], unit);
    }
    denseRow_[s] = static_cast<int>(dense_.size());
    dense_.insert(dense_.end(), row.begin(), row.end());
}
