/*
 * Checks how glossary terms are found in an original text and shown, and how a selected pair of
 * texts is added to a folder's glossary file. A Glossary feeds a GlossaryMatcher, TermsFor turns
 * its matches into rows, and TermSpans, TermLine and TermInsertion work from those rows.
 * AddTermFromSelection checks the selection, changes the glossary on disk and hands back the
 * glossary with a message. The last test covers the cache, which keeps a matcher until the file
 * changes.
 */
#include "EditTerms.h"
#include "GlossaryCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

GlossaryTerm Term(const QString& source, const QStringList& targets, const QString& note = {},
                  TermStatus status = TermStatus::Preferred) {
    return GlossaryTerm{source, targets, note, status};
}

// The tests name terms by their index, so the order of the list matters.
Glossary GlossaryOf(const QList<GlossaryTerm>& terms) {
    Glossary glossary;
    for (const GlossaryTerm& term : terms) {
        glossary.Put(term);
    }
    return glossary;
}

// A file that can't be opened reads as empty, so a comparison with it fails instead of stopping
// the test.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Rows refer to these by index, 0 to 4, so a new term belongs at the end. The two "Ember Potion"
// entries differ in status and remain separate terms, 0 and 2.
const Glossary kGlossary = GlossaryOf({
    Term("Ember Potion", {"エンバーポーション", "炎の薬"}, "回復アイテム"),
    Term("Potion", {"ポーション"}),
    Term("Ember Potion", {"火の薬"}, "古い訳", TermStatus::Forbidden),
    Term("Runeveil", {}, QString(), TermStatus::Keep),
    Term("竜", {"dragon"}),
});

// The rows a text gives: one a term, in the order of its first place, with
// every place of it; a term inside another gets a row of its own.
TEST(EditTermsTest, RowsFollowTheFirstPlaceOfEachTerm) {
    const GlossaryMatcher matcher(kGlossary);
    struct Case {
        const char* original;
        QList<int> terms;          // the rows' glossary indices, in order
        QList<int> placesOfFirst;  // the UTF-16 offsets of the first row's places
    };
    // In the first text "potion" starts at 2 and again inside "Ember Potion" at 24, so term 1
    // leads with both places, and terms 0 and 2 follow from 18. Case and a plural "s" don't
    // prevent a match, but "Potionless" is no match, while 竜 is found directly behind another
    // character.
    const Case cases[] = {
        {"A potion, then an Ember Potion.", {1, 0, 2}, {2, 24}},
        {"EMBER POTIONS and ember potions", {0, 2, 1}, {0, 18}},
        {"RUNEVEIL の竜", {3, 4}, {0}},
        {"Potionless embers", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.original);
        const QList<ShownTerm> rows = TermsFor(matcher, QString::fromUtf8(c.original));
        QList<int> terms;
        for (const ShownTerm& row : rows) {
            terms.append(row.term);
            EXPECT_EQ(row.entry, kGlossary.Terms()[row.term]);
        }
        EXPECT_EQ(terms, c.terms);
        QList<int> places;
        // Calling first() on an empty list is not allowed, so a text without terms takes an empty
        // list of spans instead.
        for (const TermSpan& span : rows.isEmpty() ? QList<TermSpan>() : rows.first().spans) {
            places.append(static_cast<int>(span.at));
        }
        EXPECT_EQ(places, c.placesOfFirst);
    }
}

TEST(EditTermsTest, SpansCoverEveryPlaceOfEveryRow) {
    const GlossaryMatcher matcher(kGlossary);
    const QString original = QStringLiteral("Ember Potion, potion");
    QList<TermSpan> spans = TermSpans(TermsFor(matcher, original));
    // Sorted by start and then length, so the comparison doesn't depend on the order in which the
    // rows deliver their spans.
    std::sort(spans.begin(), spans.end(), [](const TermSpan& a, const TermSpan& b) {
        return a.at < b.at || (a.at == b.at && a.length < b.length);
    });
    // The preferred and forbidden terms of one source, the word inside it, the word alone.
    const QList<TermSpan> expected = {{0, 12}, {0, 12}, {6, 6}, {14, 6}};
    EXPECT_EQ(spans, expected);
}

TEST(EditTermsTest, LinesAndInsertionsFollowTheStatus) {
    struct Case {
        GlossaryTerm term;
        const char* original;
        const char* line;
        const char* inserted;
    };
    // The line shows all translations of a preferred term, but only the first one is inserted. A
    // forbidden term is listed with its warning and inserts nothing.
    const Case cases[] = {
        {Term("Ember Potion", {"エンバーポーション", "炎の薬"}, "回復"), "ember potion",
         "3  Ember Potion → エンバーポーション / 炎の薬  [回復]", "エンバーポーション"},
        {Term("Ember Potion", {"火の薬"}, QString(), TermStatus::Forbidden), "Ember Potion",
         "3  Ember Potion  使用禁止: 火の薬", ""},
        // A kept term goes in as the original spells it.
        {Term("Runeveil", {}, "brand", TermStatus::Keep), "the RUNEVEIL saga",
         "3  Runeveil  (訳さない)  [brand]", "RUNEVEIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Glossary glossary = GlossaryOf({c.term});
        const GlossaryMatcher matcher(glossary);
        const QString original = QString::fromUtf8(c.original);
        const QList<ShownTerm> rows = TermsFor(matcher, original);
        ASSERT_EQ(rows.size(), 1);
        // The row index counts from 0 and the shown number from 1, so 2 appears as "3".
        EXPECT_EQ(TermLine(2, rows[0]), QString::fromUtf8(c.line));
        EXPECT_EQ(TermInsertion(rows[0], original), QString::fromUtf8(c.inserted));
    }
}

class AddTermTest : public ::testing::Test {
  protected:
    QString Folder() const { return dir_.path(); }
    QString File() const { return GlossaryPath(dir_.path()); }
    void Write(const Glossary& glossary) {
        QString error;
        ASSERT_TRUE(SaveGlossary(Folder(), glossary, &error)) << error.toStdString();
    }
    // Uses EXPECT because ASSERT returns without a value and can't stand in a function that
    // returns one.
    Glossary Read() const {
        Glossary glossary;
        EXPECT_TRUE(LoadGlossary(Folder(), &glossary).ok);
        return glossary;
    }

    // Each test gets a fresh folder without a glossary file, and the folder is removed along with
    // the fixture.
    QTemporaryDir dir_;
};

TEST_F(AddTermTest, SelectionsThatMakeNoTermWriteNothing) {
    struct Case {
        const char* source;
        const char* target;
        const char* message;
    };
    // The source is checked for blanks as well as emptiness, and so is the target. U+2028 and
    // U+2029 inside a selection count as line breaks, so it no longer is one line.
    const Case cases[] = {
        {"", "薬", "用語を原文で選択してください"},
        {"  ", "薬", "用語を原文で選択してください"},
        {"Potion", " ", "訳語を訳文で選択してください"},
        {"Ember\u2029Potion", "薬", "用語と訳語は1行で選択してください"},
        {"Potion", "ポー\u2028ション", "用語と訳語は1行で選択してください"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const TermAddition added = AddTermFromSelection(Folder(), QString::fromUtf8(c.source),
                                                        QString::fromUtf8(c.target));
        EXPECT_FALSE(added.saved);
        // Tells a refused selection apart from a glossary file that can't be read, which sets
        // fileFault.
        EXPECT_FALSE(added.fileFault);
        EXPECT_EQ(added.message, QString::fromUtf8(c.message));
        EXPECT_FALSE(QFile::exists(File()));
    }
}

TEST_F(AddTermTest, NewSourceIsSavedAsPreferred) {
    const TermAddition added =
        AddTermFromSelection(Folder(), QStringLiteral(" Ember Potion "), QStringLiteral("薬\n"));
    EXPECT_TRUE(added.saved);
    EXPECT_EQ(added.message, QStringLiteral("用語集に追加しました: Ember Potion → 薬"));
    const Glossary saved = Read();
    ASSERT_EQ(saved.Terms().size(), 1);
    EXPECT_EQ(saved.Terms()[0], Term("Ember Potion", {"薬"}));
    // The returned glossary already contains the new term and matches what is on disk.
    EXPECT_EQ(added.glossary.Terms(), saved.Terms());
}

// A known preferred source gains the translation and keeps its note; the
// forbidden term of the same source is left alone.
TEST_F(AddTermTest, KnownSourceGainsTheTranslation) {
    Write(GlossaryOf({Term("Ember Potion", {"エンバーポーション"}, "回復"),
                      Term("Ember Potion", {"炎の薬"}, QString(), TermStatus::Forbidden)}));
    const TermAddition added =
        AddTermFromSelection(Folder(), QStringLiteral("Ember Potion"), QStringLiteral("火薬"));
    EXPECT_TRUE(added.saved);
    EXPECT_EQ(added.message, QStringLiteral("用語集の訳語に加えました: Ember Potion → 火薬"));
    const Glossary saved = Read();
    ASSERT_EQ(saved.Terms().size(), 2);
    // The new translation goes behind the existing one, so the first translation, the one that
    // TermInsertion uses, stays the same.
    EXPECT_EQ(saved.Terms()[0], Term("Ember Potion", {"エンバーポーション", "火薬"}, "回復"));
    EXPECT_EQ(saved.Terms()[1].status, TermStatus::Forbidden);

    // Selected in another case, it is still the same term.
    const QByteArray before = ReadAll(File());
    const TermAddition again =
        AddTermFromSelection(Folder(), QStringLiteral("ember potion"), QStringLiteral("火薬"));
    // `saved` is true here too: it says that the term is in the glossary, not that this call
    // changed the file. The message keeps the glossary's spelling.
    EXPECT_TRUE(again.saved);
    EXPECT_EQ(again.message, QStringLiteral("用語集にあります: Ember Potion → 火薬"));
    EXPECT_EQ(ReadAll(File()), before);
}

TEST_F(AddTermTest, UnreadableGlossaryIsNamedAndKept) {
    const QByteArray damaged = "<?xml version=\"1.0\"?>\n<martif>\n<text><body>\n<termEntry";
    {
        // The block ends the QFile's life, which closes it and puts the bytes on disk before the
        // glossary is read.
        QFile file(File());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    const TermAddition added =
        AddTermFromSelection(Folder(), QStringLiteral("Potion"), QStringLiteral("薬"));
    EXPECT_FALSE(added.saved);
    EXPECT_TRUE(added.fileFault);
    EXPECT_TRUE(added.message.contains(QStringLiteral("行目")));
    // The message names the line and the file's path in the platform's notation.
    EXPECT_TRUE(added.message.contains(QDir::toNativeSeparators(File())));
    EXPECT_TRUE(added.glossary.IsEmpty());
    // Saving after a failed load would replace the damaged file with one that holds just the new
    // term, so its bytes must stay as they were.
    EXPECT_EQ(ReadAll(File()), damaged);
}

TEST_F(AddTermTest, CacheReadsTheGlossaryAgainOnlyWhenItChanged) {
    GlossaryCache cache;
    GlossaryRead read;
    const auto none = cache.Matcher(Folder(), &read);
    // A missing glossary file is no fault; it gives a matcher without terms.
    EXPECT_TRUE(read.ok);
    EXPECT_TRUE(none->IsEmpty());
    // Compares the matchers themselves: getting the same one back shows that the cache didn't
    // build a new one.
    EXPECT_EQ(cache.Matcher(Folder()), none);

    Write(GlossaryOf({Term("Potion", {"薬"})}));
    const auto one = cache.Matcher(Folder());
    EXPECT_NE(one, none);
    ASSERT_EQ(one->Terms().Terms().size(), 1);
    EXPECT_EQ(cache.Matcher(Folder()), one);

    Write(GlossaryOf({Term("Potion", {"薬"}), Term("Ember", {"残り火"})}));
    EXPECT_EQ(cache.Matcher(Folder())->Terms().Terms().size(), 2);

    QFile file(File());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<martif><text><body><termEntry>");
    // Closing flushes the buffered text, so that the cache sees the damaged file on its next call.
    file.close();
    // A glossary that became unreadable gives an empty matcher and a failed read, not the two
    // terms cached before.
    EXPECT_TRUE(cache.Matcher(Folder(), &read)->IsEmpty());
    EXPECT_FALSE(read.ok);
}

}  // namespace
