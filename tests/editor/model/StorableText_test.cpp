#include "StorableText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct NoticeCase {
    const char* name;
    DataFileKind kind;
    QString text;
    QString notice;
};

void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.name;
}

const QString kPrefix = QStringLiteral("このファイルの形式では保存できない文字が含まれています: ");

class UnstorableTextNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(UnstorableTextNoticeTest, NamesTheFirstCharacterTheLayoutCannotStore) {
    const NoticeCase& c = GetParam();
    EXPECT_EQ(UnstorableTextNotice(c.kind, c.text), c.notice);
}

const NoticeCase kNoticeCases[] = {
    {"LatinOneFits", TaggedRun, QStringLiteral("caf\u00e9 \u00ff"), QString()},
    {"EmptyFits", TaggedRun, QString(), QString()},
    {"Ellipsis", TaggedRun, QStringLiteral("a…b"), kPrefix + QStringLiteral("U+2026 (…)")},
    {"FirstOfSeveral", TaggedRun, QStringLiteral("“日本”"), kPrefix + QStringLiteral("U+201C (“)")},
    {"JustAboveLatinOne", TaggedRun, QStringLiteral("\u00ff\u0100"),
     kPrefix + QStringLiteral("U+0100 (\u0100)")},
    {"Japanese", TaggedRun, QStringLiteral("x日"), kPrefix + QStringLiteral("U+65E5 (日)")},
    {"PairIsOneCharacter", TaggedRun, QStringLiteral("a😀"),
     kPrefix + QStringLiteral("U+1F600 (😀)")},
    {"LoneSurrogateByCodeOnly", TaggedRun, QString(QChar(0xD83D)), kPrefix + "U+D83D"},
    {"LengthPrefixedLayoutsStoreAll", WordKeyed, QStringLiteral("…😀"), QString()},
    {"SixByteKeyStoresAll", SixByteKey, QStringLiteral("日本"), QString()},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnstorableTextNoticeTest, ::testing::ValuesIn(kNoticeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
