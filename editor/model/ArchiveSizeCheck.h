#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// What the set-up says about a chosen archive's size before it unpacks it.
enum class SizeVerdict {
    Unknown,          // size unreadable: information, go on
    Match,            // information, go on
    MaybeFrostGate,   // question
    MaybeAshenCrown,  // question
    NoExpectedSize,   // go on silently
    MuchSmaller,      // question
    Smaller,          // question
    MuchLarger,       // question
    Larger,           // question: perhaps already translated
};

inline constexpr int64_t kUnknownFileSize = -1;
inline constexpr uint32_t kAshenCrownArchiveSize = 308522;
inline constexpr uint32_t kFrostGateArchiveSize = 185807;

// The thresholds: 80 % and 120 % of the expected size, truncated toward zero.
uint32_t LowerSizeThreshold(uint32_t expected);
uint32_t UpperSizeThreshold(uint32_t expected);

// The first rule that applies decides; `size` is kUnknownFileSize when it could
// not be read. The whole 64-bit size is compared, so a huge file never passes
// for a small one.
SizeVerdict CheckArchiveSize(int64_t size, std::optional<uint32_t> expected);

// The text shown for a verdict; empty for NoExpectedSize.
QString SizeVerdictText(SizeVerdict verdict);
// True when the verdict is a Yes/No question.
bool SizeVerdictAsks(SizeVerdict verdict);
