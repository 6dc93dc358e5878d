#include "TermAutomaton.h"

#include <algorithm>
#include <deque>

namespace {

constexpr int kUnitBits = 16;
constexpr size_t kUnitCount = size_t{1} << kUnitBits;
constexpr uint64_t kUnitMask = kUnitCount - 1;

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

int TermAutomaton::Child(int state, char16_t unit) const {
    if (state == 0) {
        return rootNext_[unit];
    }
    const auto s = static_cast<size_t>(state);
    const auto first = edgeUnit_.begin() + edgeStart_[s];
    const auto last = edgeUnit_.begin() + edgeStart_[s + 1];
    const auto at = std::lower_bound(first, last, unit);
    return at != last && *at == unit ? edgeTarget_[static_cast<size_t>(at - edgeUnit_.begin())]
                                     : -1;
}

// The state after `unit`: the longest pattern prefix the text now ends with.
int TermAutomaton::Walk(int state, char16_t unit) const {
    while (state != 0) {
        const int next = Child(state, unit);
        if (next >= 0) {
            return next;
        }
        state = fail_[static_cast<size_t>(state)];
    }
    return std::max(rootNext_[unit], 0);
}

void TermAutomaton::Finish() {
    const auto states = static_cast<size_t>(stateCount_);
    // Edges in (state, unit) order, so that each state's edges form a range.
    std::vector<std::pair<uint64_t, int>> edges(building_.begin(), building_.end());
    std::sort(edges.begin(), edges.end());
    rootNext_.assign(kUnitCount, -1);
    edgeStart_.assign(states + 1, 0);
    edgeUnit_.clear();
    edgeTarget_.clear();
    for (const auto& [key, child] : edges) {
        const auto state = static_cast<size_t>(key >> kUnitBits);
        const auto unit = static_cast<char16_t>(key & kUnitMask);
        if (state == 0) {
            rootNext_[unit] = child;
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
    // Failure and output links, breadth first: a state's links come from its
    // parent's, which are complete by then.
    fail_.assign(states, 0);
    outputLink_.assign(states, 0);
    std::deque<int> queue;
    for (int k = edgeStart_[0]; k < edgeStart_[1]; ++k) {
        queue.push_back(edgeTarget_[static_cast<size_t>(k)]);
    }
    while (!queue.empty()) {
        const int state = queue.front();
        queue.pop_front();
        const auto s = static_cast<size_t>(state);
        for (int k = edgeStart_[s]; k < edgeStart_[s + 1]; ++k) {
            const auto child = static_cast<size_t>(edgeTarget_[static_cast<size_t>(k)]);
            const int link = Walk(fail_[s], edgeUnit_[static_cast<size_t>(k)]);
            fail_[child] = link;
            const auto l = static_cast<size_t>(link);
            outputLink_[child] = outputStart_[l] < outputStart_[l + 1] ? link : outputLink_[l];
            queue.push_back(static_cast<int>(child));
        }
    }
    building_.clear();
    pendingOutput_.clear();
}
