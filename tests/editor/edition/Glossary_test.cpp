/*
 * Checks the glossary from its terms in memory to its file on disk. The first tests fix how Put,
 * Remove and Import treat terms that share a source or a status. The next ones write one list of
 * awkward terms as TBX and CSV, read it back, and feed both parsers files that must be refused
 * with a line and a reason. The folder tests then load and save glossary.tbx in a temporary folder
 * and check that a refused or failed save leaves the old file as it was.
 */
#include "Glossary.h"
#include "CsvRows.h"
#ifndef _WIN32
#include "FaultInjection.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Stands outside the unnamed namespace because GoogleTest looks for it in the namespace of
// GlossaryTerm. Targets are joined with | and the status is printed as its number.
void PrintTo(const GlossaryTerm& term, std::ostream* os) {
    *os << "{" << term.source.toStdString() << " -> [" << term.targets.join("|").toStdString()
        << "] note=" << term.note.toStdString() << " status=" << static_cast<int>(term.status)
        << "}";
}

namespace {

GlossaryTerm Term(const QString& source, const QStringList& targets, const QString& note = {},
                  TermStatus status = TermStatus::Preferred) {
    return GlossaryTerm{source, targets, note, status};
}

// Terms go in through Put, so a later one with the same source and status would replace the
// earlier one instead of standing beside it.
Glossary GlossaryOf(const QList<GlossaryTerm>& terms) {
    Glossary glossary;
    for (const GlossaryTerm& term : terms) {
        glossary.Put(term);
    }
    return glossary;
}

// Terms that try every way a writer can go wrong: markup and quotes, commas,
// line breaks of each form, spaces at the ends, characters beyond the BMP,
// several targets, a source with a second status, keep without a target.
const QList<GlossaryTerm> kTerms = {
    Term("Ember Potion", {"エンバーポーション"}, "回復アイテム"),
    Term("<b>Tom & \"Jerry\"</b>", {"トム＆ジェリー", "トムとジェリー"}, "a, b; 'c'"),
    Term("Ember Potion", {"火の薬"}, "古い訳", TermStatus::Forbidden),
    Term("Runeveil", {}, "brand", TermStatus::Keep),
    Term("Line\r\none", {"一行目\n二行目\rthree"}, "note\r\nwith \"lines\""),
    Term("  spaced ", {"\tタブ ", "\U0001F600 絵文字"}),
    Term("]]> &amp; <!-- x -->", {"a,\"b\""}),
};

// Source and status together identify a term; targets and note are its content. A known pair with
// other content is Changed, with equal content Same, and a new pair is New even if the source is
// already there.
TEST(GlossaryTest, PutAddsChangesOrKeepsByTheSourceAndStatus) {
    Glossary glossary;
    EXPECT_EQ(glossary.Put(Term("Ember", {"エンバー"})), TermPut::New);
    EXPECT_EQ(glossary.Put(Term("Ember", {"エンバー"})), TermPut::Same);
    EXPECT_EQ(glossary.Put(Term("Ember", {"エンバー"}, "炎")), TermPut::Changed);
    EXPECT_EQ(glossary.Put(Term("Ember", {"エムバー"}, {}, TermStatus::Forbidden)), TermPut::New);
    EXPECT_EQ(glossary.Put(Term("ember", {"えんばー"})), TermPut::New);  // exact text
    // Five calls leave three terms: Ember preferred, Ember forbidden and ember. The Same and the
    // Changed call added nothing.
    ASSERT_EQ(glossary.Terms().size(), 3);
    EXPECT_EQ(glossary.Terms()[0], Term("Ember", {"エンバー"}, "炎"));
    EXPECT_EQ(glossary.Find("Ember", TermStatus::Forbidden), 1);
    EXPECT_EQ(glossary.Find("Ember", TermStatus::Keep), -1);
    // Remove goes by the source alone, whatever the status, and returns how many terms it took
    // out: here the preferred and the forbidden Ember.
    EXPECT_EQ(glossary.Remove("Ember"), 2);
    ASSERT_EQ(glossary.Terms().size(), 1);
    EXPECT_EQ(glossary.Terms()[0].source, "ember");
    // The terms after a removed one move up and are still found there.
    EXPECT_EQ(glossary.Find("ember", TermStatus::Preferred), 0);
    EXPECT_EQ(glossary.Put(Term("ember", {"えんばー"})), TermPut::Same);
    glossary.Put(Term("B", {"び"}));
    // B moves from index 1 to 0. The checks after this ask for it by source and status, so a
    // lookup that still held the old index would fail them.
    glossary.RemoveAt(0);
    EXPECT_EQ(glossary.Find("B", TermStatus::Preferred), 0);
    EXPECT_EQ(glossary.Find("ember", TermStatus::Preferred), -1);
    // Put must find B at its new place as well. A lookup gone stale would report New and leave two
    // terms where the last line expects one.
    EXPECT_EQ(glossary.Put(Term("B", {"ビ"})), TermPut::Changed);
    EXPECT_EQ(glossary.Terms(), QList<GlossaryTerm>{Term("B", {"ビ"})});
}

// A is the same, B has another target, and C and the forbidden A are new: two added, one changed,
// one same. The two old terms and the two added ones make four.
TEST(GlossaryTest, ImportCountsNewChangedAndSameTerms) {
    Glossary glossary = GlossaryOf({Term("A", {"あ"}), Term("B", {"び"})});
    const Glossary other = GlossaryOf({Term("A", {"あ"}), Term("B", {"ビ"}), Term("C", {"し"}),
                                       Term("A", {"ア"}, {}, TermStatus::Forbidden)});
    const GlossaryImport counts = glossary.Import(other);
    EXPECT_EQ(counts.added, 2);
    EXPECT_EQ(counts.changed, 1);
    EXPECT_EQ(counts.same, 1);
    EXPECT_EQ(glossary.Terms().size(), 4);
}

TEST(GlossaryFilesTest, TbxRoundTripKeepsEveryTermInOrder) {
    const Glossary glossary = GlossaryOf(kTerms);
    // No two sample terms share source and status, so none may be lost here. Without this check a
    // term dropped by Put would be missing on both sides of the comparison below.
    ASSERT_EQ(glossary.Terms().size(), kTerms.size());
    const QByteArray bytes = WriteTbx(glossary);
    Glossary read;
    const GlossaryRead result = ParseTbx(bytes, &read);
    ASSERT_TRUE(result.ok) << result.line << ": " << result.reason.toStdString();
    // XML parsers turn CR and CR LF into LF, so this equality also shows that the writer protects
    // the carriage returns in "Line\r\none" and in its note.
    EXPECT_EQ(read.Terms(), glossary.Terms());
    EXPECT_TRUE(bytes.contains("<martif type=\"TBX\" xml:lang=\"en\">"));
    EXPECT_TRUE(bytes.contains("<term>Ember Potion</term>"));
}

TEST(GlossaryFilesTest, CsvRoundTripKeepsEveryTermInOrder) {
    const Glossary glossary = GlossaryOf(kTerms);
    Glossary read;
    const GlossaryRead result = ParseGlossaryCsv(WriteGlossaryCsv(glossary), &read);
    ASSERT_TRUE(result.ok) << result.line << ": " << result.reason.toStdString();
    EXPECT_EQ(read.Terms(), glossary.Terms());
}

TEST(GlossaryFilesTest, CsvHasOneQuotedRowPerTarget) {
    const Glossary glossary = GlossaryOf({Term("Tom, \"the\" cat", {"トム", "猫\nのトム"}, "n"),
                                          Term("Runeveil", {}, {}, TermStatus::Keep)});
    // Fields with a comma, a quote or a line break are quoted and their quotes doubled; other
    // fields stay bare. The source, note and status repeat on the row of the second target. A term
    // without targets still gets one row with an empty target, or it would vanish from the file.
    EXPECT_EQ(WriteGlossaryCsv(glossary),
              QByteArray("source,target,note,status\r\n"
                         "\"Tom, \"\"the\"\" cat\",トム,n,preferred\r\n"
                         "\"Tom, \"\"the\"\" cat\",\"猫\nのトム\",n,preferred\r\n"
                         "Runeveil,,,keep\r\n"));
}

// A CSV file and the terms it must give, in the order in which their first rows appear.
struct CsvCase {
    const char* name;
    QByteArray bytes;
    QList<GlossaryTerm> terms;
};

// Rows of one source and status join; other tools' headers and line ends read.
const CsvCase kCsvCases[] = {
    {"rows of one source and status join",
     "source,target,note,status\nA,あ,,preferred\nA,ア,note,preferred\nA,あ,,\nA,エー,,forbidden\n",
     {Term("A", {"あ", "ア"}, "note"), Term("A", {"エー"}, {}, TermStatus::Forbidden)}},
    {"columns in another order and case, CR LF, a blank row",
     "Status,Note,Target,Source\r\nkeep,,,Runeveil\r\n\r\n,n,び,B\r\n",
     {Term("Runeveil", {}, {}, TermStatus::Keep), Term("B", {"び"}, "n")}},
    {"translate-toolkit's columns, without a status",
     "\"location\",\"source\",\"target\"\n\"a.po:1\",\"Ember\",\"エンバー\"\n",
     {Term("Ember", {"エンバー"})}},
    {"comment column and a byte order mark",
     "\xEF\xBB\xBF\"comment\",\"source\",\"target\"\n\"c1\",\"Ember\",\"エンバー\"",
     {Term("Ember", {"エンバー"}, "c1")}},
    {"quoted line breaks and bare CR rows",
     "source,target\r\"a\r\nb\",\"x\"\"y\"\rc,\"\"\r",
     {Term("a\r\nb", {"x\"y"}), Term("c", {})}},
    {"a short row and a long one",
     "source,target,note\nA\nB,び,n,extra\n",
     {Term("A", {}), Term("B", {"び"}, "n")}},
};

// In the first case three preferred rows of A become one term. The repeated あ is added once, the
// note comes from the one row that has it, and an empty status counts as preferred. An empty or
// missing target gives a term without targets, and cells beyond the header's columns are dropped.
TEST(GlossaryFilesTest, CsvRowsReadAsTerms) {
    for (const CsvCase& c : kCsvCases) {
        Glossary read;
        const GlossaryRead result = ParseGlossaryCsv(c.bytes, &read);
        ASSERT_TRUE(result.ok) << c.name << ": " << result.line << ": "
                               << result.reason.toStdString();
        EXPECT_EQ(read.Terms(), c.terms) << c.name;
    }
}

// The line counts from 1 in the whole input, and 0 stands for a fault that belongs to no single
// line.
struct RefusedCase {
    const char* name;
    QByteArray bytes;
    int line;
    const char* reason;  // a part of the reason
};

const RefusedCase kRefusedCsv[] = {
    {"unclosed quote names the line it opened on", "source,target\nA,\"one\ntwo\nB,b\n", 2,
     "closing quote"},
    {"text after a closing quote", "source,target\n\"A\" x,b\n", 2, "after a closing quote"},
    {"unknown status after a quoted line break",
     "source,target,status\n\"A\nB\",b,preferred\nC,c,banned\n", 4, "banned"},
    {"row without a source", "source,target\nA,a\n,b\n", 3, "without a source"},
    {"header without a source column", "term,translation\nA,a\n", 1, "no source column"},
    {"not UTF-8", "source,target\nA,\xFF\xFE\n", 0, "UTF-8"},
};

TEST(GlossaryFilesTest, CsvThatDoesNotReadIsRefusedWithItsLine) {
    for (const RefusedCase& c : kRefusedCsv) {
        // The glossary starts with a term of its own, so the last check can tell an untouched one
        // from one that was emptied or half filled before the fault was met.
        Glossary read = GlossaryOf({Term("kept", {"残る"})});
        const GlossaryRead result = ParseGlossaryCsv(c.bytes, &read);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.line, c.line) << c.name;
        EXPECT_TRUE(result.reason.contains(QLatin1String(c.reason)))
            << c.name << ": " << result.reason.toStdString();
        EXPECT_EQ(read.Terms(), QList<GlossaryTerm>{Term("kept", {"残る"})}) << c.name;
    }
}

const char kTbxHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<martif type=\"TBX\" xml:lang=\"en\">\n"
    "<text><body>\n";  // lines 1-3

const RefusedCase kRefusedTbx[] = {
    {"unclosed element", "<termEntry><langSet><tig><term>A</term></tig>\n</termEntry>\n", 5,
     "mismatch"},
    {"stray ampersand", "\n<termEntry><langSet><tig><term>A & B</term>", 5, ""},
    {"termEntry without a source term",
     "<termEntry><langSet><tig><term>A</term></tig></langSet></termEntry>\n"
     "<termEntry>\n<note>n</note></termEntry>\n</body></text></martif>\n",
     5, "without a source"},
    {"unknown status",
     "\n<termEntry><langSet><tig><term>A</term>"
     "<termNote type=\"x-lorewright-status\">banned</termNote></tig></langSet></termEntry>\n"
     "</body></text></martif>\n",
     5, "banned"},
    {"cut short", "<termEntry><langSet>", 4, ""},
};

TEST(GlossaryFilesTest, TbxThatDoesNotReadIsRefusedWithItsLine) {
    for (const RefusedCase& c : kRefusedTbx) {
        Glossary read = GlossaryOf({Term("kept", {"残る"})});
        // The head is joined on here, which is why the expected lines of the table are three
        // higher than a count within the case's own text.
        const GlossaryRead result = ParseTbx(QByteArray(kTbxHead) + c.bytes, &read);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.line, c.line) << c.name << ": " << result.reason.toStdString();
        EXPECT_TRUE(result.reason.contains(QLatin1String(c.reason)))
            << c.name << ": " << result.reason.toStdString();
        EXPECT_EQ(read.Terms(), QList<GlossaryTerm>{Term("kept", {"残る"})}) << c.name;
    }
}

// A glossary cut short (a copy broken off, a disk that filled) never reads as
// a glossary of fewer terms, which the next save would make final.
TEST(GlossaryFilesTest, TbxCutAtEveryLengthIsRefused) {
    const QByteArray bytes = WriteTbx(GlossaryOf(kTerms));
    // The place just behind the closing root tag; sizeof counts the final zero of the literal,
    // hence the - 1. The loop stops before it, so its longest cut lacks the last > of that tag.
    const qsizetype end = bytes.lastIndexOf("</martif>") + qsizetype(sizeof("</martif>") - 1);
    for (qsizetype length = 0; length < end; ++length) {
        Glossary read;
        const GlossaryRead result = ParseTbx(bytes.left(length), &read);
        ASSERT_FALSE(result.ok) << length;
        EXPECT_FALSE(result.reason.isEmpty()) << length;
        // Terms read before the cut must not reach the caller: even a cut close to the end leaves
        // the glossary empty.
        EXPECT_TRUE(read.IsEmpty()) << length;
    }
}

TEST(GlossaryFilesTest, TbxWithAnotherRootIsRefused) {
    Glossary read;
    const GlossaryRead result =
        ParseTbx("<?xml version=\"1.0\"?>\n\n<tmx version=\"1.4\"/>", &read);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.line, 3);
    EXPECT_TRUE(result.reason.contains("martif")) << result.reason.toStdString();
}

// Termbases of other tools: synonyms in <ntig>/<termGrp>, several target
// <langSet>s, deprecated targets and notes at several levels.
TEST(GlossaryFilesTest, TbxOfOtherToolsReadsByAdministrativeStatus) {
    // The entry mixes the forms: a source wrapped in ntig and termGrp, two Japanese langSets, one
    // deprecated target, a note on that target and another on the whole entry. A second entry has
    // a source and nothing else.
    const QByteArray bytes = QByteArray(kTbxHead) +
                             "<termEntry id=\"x\"><descrip type=\"definition\">d</descrip>\n"
                             " <langSet xml:lang=\"en-US\"><ntig><termGrp><term>Ember</term>"
                             "</termGrp></ntig></langSet>\n"
                             " <langSet xml:lang=\"ja\"><tig><term>エンバー</term>"
                             "<termNote type=\"administrativeStatus\">preferredTerm-admn-sts"
                             "</termNote></tig>\n"
                             "  <tig><term>エムバー</term><termNote type=\"administrativeStatus\">"
                             "deprecatedTerm-admn-sts</termNote><note>old</note></tig></langSet>\n"
                             " <langSet xml:lang=\"ja-JP\"><tig><term>炎</term></tig></langSet>\n"
                             " <note>item</note></termEntry>\n"
                             "<termEntry><langSet><tig><term>Bare</term></tig></langSet>"
                             "</termEntry>\n"
                             "</body></text></martif>\n";
    Glossary read;
    const GlossaryRead result = ParseTbx(bytes, &read);
    ASSERT_TRUE(result.ok) << result.line << ": " << result.reason.toStdString();
    // The first langSet gives the source and the later ones the targets, so エンバー and 炎 join in one
    // preferred term. A deprecated target becomes a forbidden term of the same source. Both notes
    // are joined by a line break, and both terms of the entry get them.
    EXPECT_EQ(read.Terms(),
              (QList<GlossaryTerm>{Term("Ember", {"エンバー", "炎"}, "old\nitem"),
                                   Term("Ember", {"エムバー"}, "old\nitem", TermStatus::Forbidden),
                                   Term("Bare", {})}));
}

// Gives a test its own temporary folder, which is removed with its contents when the fixture goes
// away.
class GlossaryFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened gives the same empty result as an empty file.
    QByteArray Read(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

TEST_F(GlossaryFolderTest, AFolderWithoutAGlossaryHasAnEmptyOne) {
    // Filled beforehand to show that loading replaces what the caller had. A folder without a
    // glossary file is no error: the load succeeds and gives an empty glossary.
    Glossary glossary = GlossaryOf({Term("A", {"あ"})});
    const GlossaryRead read = LoadGlossary(dir_.path(), &glossary);
    EXPECT_TRUE(read.ok);
    EXPECT_TRUE(glossary.IsEmpty());
    EXPECT_EQ(GlossaryPath(dir_.path()), Path("glossary.tbx"));
}

TEST_F(GlossaryFolderTest, SavedGlossaryLoadsBack) {
    const Glossary glossary = GlossaryOf(kTerms);
    QString error;
    ASSERT_TRUE(SaveGlossary(dir_.path(), glossary, &error)) << error.toStdString();
    Glossary read;
    ASSERT_TRUE(LoadGlossary(dir_.path(), &read).ok);
    EXPECT_EQ(read.Terms(), glossary.Terms());
    // The file holds exactly the writer's bytes, with nothing added on the way to the disk.
    EXPECT_EQ(Read("glossary.tbx"), WriteTbx(glossary));
}

// A damaged glossary may hold a team's work: it is named with its line and
// no save replaces it.
TEST_F(GlossaryFolderTest, DamagedGlossaryIsRefusedAndKeptByteForByte) {
    // The replacement hits each closing langSet tag, so the XML breaks at the first of them.
    const QByteArray damaged = WriteTbx(GlossaryOf(kTerms)).replace("</langSet>", "</langSat>");
    Write("glossary.tbx", damaged);
    Glossary glossary;
    const GlossaryRead read = LoadGlossary(dir_.path(), &glossary);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.line, 20);  // the first </langSet>, after a <note>
    EXPECT_TRUE(glossary.IsEmpty());
    QString error;
    // The glossary to be saved is in order; it is the damaged file in the folder that stops the
    // save. The error names that file and line, so that a user can go and mend it.
    EXPECT_FALSE(SaveGlossary(dir_.path(), GlossaryOf({Term("A", {"あ"})}), &error));
    EXPECT_TRUE(error.contains("glossary.tbx:20:")) << error.toStdString();
    EXPECT_EQ(Read("glossary.tbx"), damaged);
    // The listing shows that the refused save left no temporary file or second copy behind either.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"glossary.tbx"});
}

TEST_F(GlossaryFolderTest, FilesReadAndWriteByTheirExtension) {
    const Glossary glossary = GlossaryOf(kTerms);
    // The extension picks the format whatever its case. The checks on the first bytes below prove
    // that two formats were really written, which the read-back alone would not.
    for (const QString name : {"g.CSV", "g.Tbx"}) {
        QString error;
        ASSERT_TRUE(WriteGlossaryFile(Path(name), glossary, &error)) << error.toStdString();
        Glossary read;
        ASSERT_TRUE(ReadGlossaryFile(Path(name), &read).ok) << name.toStdString();
        EXPECT_EQ(read.Terms(), glossary.Terms()) << name.toStdString();
    }
    EXPECT_TRUE(Read("g.CSV").startsWith("source,target,note,status\r\n"));
    EXPECT_TRUE(Read("g.Tbx").startsWith("<?xml"));
    QString error;
    // An unknown extension is refused before a file is created, and the same name is refused for
    // reading.
    EXPECT_FALSE(WriteGlossaryFile(Path("g.txt"), glossary, &error));
    EXPECT_FALSE(QFile::exists(Path("g.txt")));
    Glossary read;
    EXPECT_FALSE(ReadGlossaryFile(Path("g.txt"), &read).ok);
    // A missing file is an error when it is asked for by name, unlike in LoadGlossary, where it
    // means an empty glossary.
    const GlossaryRead missing = ReadGlossaryFile(Path("none.tbx"), &read);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.reason.isEmpty());
}

// XML cannot carry a control character: the TBX is refused whole and the
// old file stays, while CSV carries it.
TEST_F(GlossaryFolderTest, TbxOfACharacterXmlCannotCarryIsRefused) {
    const Glossary old = GlossaryOf({Term("A", {"あ"})});
    QString error;
    ASSERT_TRUE(SaveGlossary(dir_.path(), old, &error));
    const QByteArray before = Read("glossary.tbx");
    // XML 1.0 has no way to write the control character U+0007, not even as a character reference.
    // The first term could be written, so a partial file would be possible and must not appear.
    const Glossary bell = GlossaryOf({Term("A", {"あ"}), Term("Bell\x07", {"ベル"})});
    EXPECT_FALSE(SaveGlossary(dir_.path(), bell, &error));
    // The message quotes the term, so a user can find it among the others.
    EXPECT_TRUE(error.contains("Bell")) << error.toStdString();
    EXPECT_EQ(Read("glossary.tbx"), before);
    // CSV puts no such limit on characters, so the same glossary can still be carried in that
    // form.
    ASSERT_TRUE(WriteGlossaryFile(Path("bell.csv"), bell, &error));
    Glossary read;
    ASSERT_TRUE(ReadGlossaryFile(Path("bell.csv"), &read).ok);
    EXPECT_EQ(read.Terms(), bell.Terms());
}

#ifndef _WIN32
// The work folder's glossary.tbx is never read or written through a link (it
// may point outside the folder); a file to import may be one.
TEST_F(GlossaryFolderTest, GlossaryThatIsALinkIsNeitherReadNorReplaced) {
    const QByteArray bytes = WriteTbx(GlossaryOf(kTerms));
    Write("elsewhere.tbx", bytes);
    ASSERT_TRUE(QFile::link(Path("elsewhere.tbx"), Path("glossary.tbx")));
    Glossary glossary;
    const GlossaryRead read = LoadGlossary(dir_.path(), &glossary);
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.reason.contains("link")) << read.reason.toStdString();
    QString error;
    // The link's target is a valid glossary, so the refusal is for the link itself and not for
    // what it leads to.
    EXPECT_FALSE(SaveGlossary(dir_.path(), GlossaryOf({Term("A", {"あ"})}), &error));
    // Still a link: the save has not put a plain file in its place. The next check shows that
    // nothing was written through it.
    EXPECT_TRUE(QFileInfo(Path("glossary.tbx")).isSymLink());
    EXPECT_EQ(Read("elsewhere.tbx"), bytes);
    // The same link is accepted here, because this call takes a path that the user picked and does
    // not speak for the work folder.
    ASSERT_TRUE(ReadGlossaryFile(Path("glossary.tbx"), &glossary).ok);
    EXPECT_EQ(glossary.Terms(), GlossaryOf(kTerms).Terms());
}

// A disk that fills up part-way through a save leaves the old glossary whole
// and no part-written file beside it.
TEST_F(GlossaryFolderTest, FailingDiskKeepsTheOldGlossary) {
    const Glossary old = GlossaryOf({Term("A", {"あ"})});
    QString error;
    ASSERT_TRUE(SaveGlossary(dir_.path(), old, &error));
    const QByteArray before = Read("glossary.tbx");
    const Glossary glossary = GlossaryOf(kTerms);
    // The byte count of the full file, from which the limits are taken: no byte fits, one fits,
    // half fit, and one byte is missing at the end.
    const qsizetype size = WriteTbx(glossary).size();
    for (const qsizetype limit : {qsizetype(0), qsizetype(1), size / 2, size - 1}) {
        // Declared outside the inner block so that the result is still there after the limit
        // object is gone.
        bool saved = true;
        {
            ScopedFileSizeLimit fileSizeLimit(static_cast<rlim_t>(limit));
            // If the limit did not take hold, the save would succeed and the test would say
            // nothing about a full disk.
            ASSERT_TRUE(fileSizeLimit.Applied());
            saved = SaveGlossary(dir_.path(), glossary, &error);
        }
        EXPECT_FALSE(saved) << limit;
        EXPECT_EQ(Read("glossary.tbx"), before) << limit;
        // A save that writes to a temporary file first has to remove it when the write fails, or
        // it would show up in this listing.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"glossary.tbx"}) << limit;
    }
    // With room for exactly the full size the same save goes through. That ties the failures above
    // to the limit rather than to the terms, and shows that the save puts no more than these bytes
    // into a file.
    ScopedFileSizeLimit fileSizeLimit(static_cast<rlim_t>(size));
    EXPECT_TRUE(SaveGlossary(dir_.path(), glossary, &error)) << error.toStdString();
    EXPECT_EQ(Read("glossary.tbx"), WriteTbx(glossary));
}
#endif

}  // namespace
