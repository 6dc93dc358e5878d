/*
 * Checks the page that is given to a reviewer: first the JSON that ReviewPageData builds from the
 * items, then the HTML that ReviewPageHtml puts around it. The tests parse the data again and
 * compare it with what went in, so escaping has to hide markup and yet lose nothing. Entries are
 * arrays read by position, which makes the order of their fields part of the format.
 */
#include "ReviewPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

ReviewItem Item(const QString& translation, const QString& original = QStringLiteral("Original")) {
    return {QStringLiteral("0001-0001_0_0.dat"),
            3,
            original,
            translation,
            EntryStatus::Review,
            QStringLiteral("note"),
            {}};
}

QJsonObject Parsed(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    // A parse error is reported together with the data, but the helper still returns, with an
    // empty object.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << data.toStdString();
    return doc.object();
}

// Texts that would end the script element, open markup or break the JSON
// string come back as they were, and no "<" or ">" is left in the data.
TEST(ReviewPageData, EscapesMarkupAndKeepsEveryText) {
    // HTML ends a script element at its end tag in any letter case, hence the capitals with a
    // space. A comment opening followed by a script tag makes the parser read past the next end
    // tag, so that text could swallow the rest of the page.
    const QString cases[] = {
        QStringLiteral("</script><b>bold</b>"),
        QStringLiteral("<!-- <script>"),
        QStringLiteral("a & b \"quoted\" back\\slash"),
        QStringLiteral("line\r\nbreak\ttab"),
        QString(QChar(0x2028)) + QChar(0x2029),
        QStringLiteral("\U0001F600 絵文字"),
        QStringLiteral("</SCRIPT >"),
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        // The same text goes in as translation, original and title, so all three ways into the
        // data are tried, and the page id brings angle brackets of its own.
        const QByteArray data = ReviewPageData({Item(text, text)}, QStringLiteral("p<1>"), text);
        EXPECT_FALSE(data.contains('<'));
        EXPECT_FALSE(data.contains('>'));
        const QJsonObject page = Parsed(data);
        // In an entry, position 2 is the original and position 3 the translation.
        const QJsonArray entry = page["entries"].toArray()[0].toArray();
        EXPECT_EQ(entry[2].toString(), text);
        EXPECT_EQ(entry[3].toString(), text);
        EXPECT_EQ(page["title"].toString(), text);
        EXPECT_EQ(page["page"].toString(), QStringLiteral("p<1>"));
    }
}

TEST(ReviewPageData, WritesAnUnpairedSurrogateAsAnEscape) {
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
    const QByteArray data = ReviewPageData({Item(lone)}, QStringLiteral("p"), QStringLiteral("t"));
    EXPECT_TRUE(data.contains("\"a\\ud800b\\udc00\"")) << data.toStdString();
}

// Each entry carries its file, number, texts, state, note and problems; the
// page hashes the texts itself when it saves (checked in the browser test).
TEST(ReviewPageData, GivesEachEntryItsFields) {
    ReviewItem first = Item(QStringLiteral("訳文"), QStringLiteral("Original"));
    first.problems = {{"whitespace", "空白", "空白が違う"},
                      {"overflow", "はみ出し", "はみ出し (12px 超過)"}};
    ReviewItem second{QStringLiteral("0002-0001_0_0.dat"),
                      1,
                      QString(),
                      QStringLiteral("x"),
                      EntryStatus::Untranslated,
                      QString(),
                      {{"overflow", "はみ出し", "はみ出し (3px 超過)"}}};
    const QJsonObject page = Parsed(ReviewPageData({first, second}, "id", "title"));
    // File names and problem kinds are stored once, and entries point to them by index. Both items
    // have an "overflow" problem, yet it is listed once, as kind 1, and the second item's file is
    // number 1.
    EXPECT_EQ(page["files"].toArray(), QJsonArray({"0001-0001_0_0.dat", "0002-0001_0_0.dat"}));
    EXPECT_EQ(page["kinds"].toArray(), QJsonArray({QJsonArray({"whitespace", "空白"}),
                                                   QJsonArray({"overflow", "はみ出し"})}));
    const QJsonArray a = page["entries"].toArray()[0].toArray();
    const QJsonArray b = page["entries"].toArray()[1].toArray();
    EXPECT_EQ(a, QJsonArray({0, 3, "Original", u"訳文"_qs, "review", "note",
                             QJsonArray({QJsonArray({0, u"空白が違う"_qs}),
                                         QJsonArray({1, u"はみ出し (12px 超過)"_qs})})}));
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[4], "untranslated");
    EXPECT_EQ(b[6], QJsonArray({QJsonArray({1, u"はみ出し (3px 超過)"_qs})}));
    EXPECT_EQ(b.size(), 7);
}

// The page holds its two script elements only, whatever the texts say, and
// its data where the template marks it.
TEST(ReviewPageHtml, KeepsTheTextsInsideTheDataElement) {
    const QByteArray html = ReviewPageHtml({Item(QStringLiteral("</script><script>alert(1)"))},
                                           QStringLiteral("page"), QStringLiteral("title"));
    ASSERT_FALSE(html.isEmpty());
    // The page has one script element for the data and one more. If the item's text came through
    // unescaped, both counts would be 3.
    EXPECT_EQ(html.count("</script>"), 2);
    EXPECT_EQ(html.count("<script"), 2);
    EXPECT_FALSE(html.contains("@REVIEW_DATA@"));
    const QByteArray open("<script type=\"application/json\" id=\"review-data\">");
    const qsizetype start = html.indexOf(open) + open.size();
    const qsizetype end = html.indexOf("</script>", start);
    // indexOf gives -1 when the opening tag is missing, which makes start one less than the tag's
    // length. This stops the test before it parses a wrong stretch of the page.
    ASSERT_GT(start, open.size());
    const QJsonObject page = Parsed(html.mid(start, end - start));
    EXPECT_EQ(page["entries"].toArray()[0].toArray()[3].toString(),
              QStringLiteral("</script><script>alert(1)"));
    // The check is on plain text, so an address in a comment or an XML namespace in the template
    // fails it too.
    EXPECT_FALSE(html.contains("http://"));
    EXPECT_FALSE(html.contains("https://"));
}

}  // namespace
