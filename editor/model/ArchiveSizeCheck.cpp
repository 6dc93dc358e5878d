/*
 * Turns an archive's byte count into a verdict, and the verdict into a message and a choice
 * between asking and going on. The verdict comes from a chain of tests whose order matters: the
 * exact match, then two fixed sizes, then bands around the expected size. Nothing is stored
 * between calls.
 */
#include "ArchiveSizeCheck.h"

namespace {
// Each edition's size may also be met with a file of the other edition: the
// Ashen Crown question fires one byte below its expected size.
constexpr int64_t kFrostGateLookalike = kFrostGateArchiveSize;
constexpr int64_t kAshenCrownLookalike = kAshenCrownArchiveSize - 1;
constexpr double kLowerFactor = 0.8;
constexpr double kUpperFactor = 1.2;
}  // namespace

uint32_t LowerSizeThreshold(uint32_t expected) {
    return static_cast<uint32_t>(expected * kLowerFactor);
}

uint32_t UpperSizeThreshold(uint32_t expected) {
    return static_cast<uint32_t>(expected * kUpperFactor);
}

SizeVerdict CheckArchiveSize(int64_t size, std::optional<uint32_t> expected) {
    // Tested first, since a negative size would otherwise fall through to MuchSmaller.
    if (size < 0) {
        return SizeVerdict::Unknown;
    }
    if (expected && size == *expected) {
        return SizeVerdict::Match;
    }
    // Must follow the exact match: with 185807 expected, a file of that size is a match, not a
    // question. Both fixed sizes are tested even when no size is expected.
    if (size == kFrostGateLookalike) {
        return SizeVerdict::MaybeFrostGate;
    }
    if (size == kAshenCrownLookalike) {
        return SizeVerdict::MaybeAshenCrown;
    }
    if (!expected) {
        return SizeVerdict::NoExpectedSize;
    }
    // With 308522 expected, 246817.6 truncates to 246817: a size of 246816 is MuchSmaller, 246817
    // is Smaller.
    if (size < LowerSizeThreshold(*expected)) {
        return SizeVerdict::MuchSmaller;
    }
    if (size < *expected) {
        return SizeVerdict::Smaller;
    }
    // Equality has returned above, so only larger sizes arrive here. With 308522 expected the
    // threshold is 370226, and that size itself is still Larger.
    if (size > UpperSizeThreshold(*expected)) {
        return SizeVerdict::MuchLarger;
    }
    return SizeVerdict::Larger;
}

QString SizeVerdictText(SizeVerdict verdict) {
    switch (verdict) {
        case SizeVerdict::Unknown:
            return QStringLiteral("ファイルサイズを取得できません。");
        case SizeVerdict::Match:
            return QStringLiteral("ファイルサイズの一致が確認されました。");
        case SizeVerdict::MaybeFrostGate:
            return QStringLiteral("これはFrost Gateのファイルかもしれません。\n続行しますか？");
        case SizeVerdict::MaybeAshenCrown:
            return QStringLiteral("これはAshen Crownのファイルかもしれません。\n続行しますか？");
        case SizeVerdict::NoExpectedSize:
            return QString();
        case SizeVerdict::MuchSmaller:
            return QStringLiteral("ファイルサイズがかなり小さいようです。\n続行しますか？");
        case SizeVerdict::Smaller:
            return QStringLiteral("ファイルサイズが小さいようです。\n続行しますか？");
        case SizeVerdict::MuchLarger:
            return QStringLiteral("ファイルサイズが大きいようです。\n続行しますか？");
        case SizeVerdict::Larger:
            return QStringLiteral(
                "ファイルサイズが大きいようです。\n日本語化済みのファイルかもしれません。\n続行しま"
                "すか？");
    }
    return QString();
}

bool SizeVerdictAsks(SizeVerdict verdict) {
    switch (verdict) {
        case SizeVerdict::Unknown:
        case SizeVerdict::Match:
        case SizeVerdict::NoExpectedSize:
            return false;
        // A verdict added to the enum asks unless it is listed above.
        default:
            return true;
    }
}
