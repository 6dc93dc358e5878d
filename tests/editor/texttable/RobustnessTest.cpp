#include "GeneratedFiles.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// What every table read from any bytes must hold: the readers' limits.
void ExpectWithinLimits(const TextTable& table) {
    for (const TextEntry& e : table.Entries) {
        ASSERT_LE(e.KeyLength, 64u);
        ASSERT_LE(e.Text.size(), 1023);
        ASSERT_FALSE(e.Text.contains(QChar(0)));
        for (size_t i = e.KeyLength; i < e.Key.size(); ++i) {
            ASSERT_EQ(e.Key[i], 0) << "key byte past KeyLength";
        }
    }
}

// A file cut at any length reads as the entries before the cut; the last one
// read may be cut itself (a shorter text, or for WordKeyed a shorter key).
TEST(Robustness, TruncationAtEveryLengthKeepsTheEntriesBeforeTheCut) {
    for (const GeneratedFile& f : GeneratedFiles(16)) {
        SCOPED_TRACE(f.name);
        const std::vector<Entry> full = EntriesOf(ReadFrom(f.bytes).table);
        ASSERT_EQ(static_cast<int>(full.size()), f.entries);
        for (qsizetype n = 0; n < f.bytes.size(); ++n) {
            SCOPED_TRACE(n);
            const ReadResult r = ReadFrom(f.bytes.left(n));
            // Below 12 bytes the detection may take the file for another
            // layout, whose reader may refuse it.
            if (n < 4 || n >= 12) {
                ASSERT_EQ(r.result, n >= 4 ? 1 : 0);
            }
            ExpectWithinLimits(r.table);
            const std::vector<Entry> got = EntriesOf(r.table);
            ASSERT_LE(got.size(), full.size());
            if (n >= 12) {
                ASSERT_EQ(r.table.Kind, f.kind);
            }
            for (size_t i = 0; i + 1 < got.size(); ++i) {
                ASSERT_EQ(got[i], full[i]) << "entry " << i;
            }
            if (!got.empty() && n >= 12) {
                const Entry& last = got.back();
                const Entry& whole = full[got.size() - 1];
                ASSERT_TRUE(whole.key.startsWith(last.key));
                ASSERT_TRUE(whole.text.startsWith(last.text));
            }
        }
    }
}

// Random bytes behind each layout's opening bytes reach every reader; none may
// cross its buffers, and whatever is read can be written.
TEST(Robustness, RandomBytesStayWithinTheLimits) {
    const QByteArray heads[] = {
        Hex("01000000"),
        Hex("01000000 01"),
        Hex("01000000 00000000 0300"),
        Hex("01000000 00000000 020000"),
        Hex("36010000 42010000"),
    };
    std::mt19937 random(20261215);
    for (int round = 0; round < 4000; ++round) {
        QByteArray bytes = heads[round % 5];
        const int extra = static_cast<int>(random() % 300);
        for (int i = 0; i < extra; ++i) {
            // Mostly small bytes, so that lengths and key words fall in range.
            const unsigned r = random();
            bytes.append(static_cast<char>(r % 4 == 0 ? r >> 8 : (r >> 8) % 4));
        }
        SCOPED_TRACE(bytes.toHex().constData());
        const ReadResult r = ReadFrom(bytes);
        ExpectWithinLimits(r.table);
        if (r.result == 1) {
            int written = -1;
            const QByteArray out = WriteToBytes(r.table, &written);
            EXPECT_EQ(written, 1);
            EXPECT_LE(out.size(), bytes.size() + 4 * r.table.Count());
        }
    }
}

}  // namespace
