#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The edition's glossary: how names of people, places, items and skills are
// translated, kept beside the data files as a TBX termbase (the martif form
// translation tools exchange). The packer never packs it.

inline constexpr char kGlossaryFileName[] = "glossary.tbx";

enum class TermStatus : int {
    Preferred,  // the translation to use
    Forbidden,  // a translation that must not be used
    Keep,       // the term stays as it is (a brand name): do not translate
};

// "preferred", "forbidden", "keep", as lwtext and the CSV files name them.
QString TermStatusName(TermStatus status);
std::optional<TermStatus> TermStatusFromName(const QString& name);

// One term. A source may have several terms, one per status.
struct GlossaryTerm {
    QString source;
    QStringList targets;  // in the order given; may be empty for Keep
    QString note;
    TermStatus status = TermStatus::Preferred;

    bool operator==(const GlossaryTerm&) const = default;
};

// What putting a term into a glossary did.
enum class TermPut { New, Changed, Same };

struct GlossaryImport {
    int added = 0;
    int changed = 0;
    int same = 0;
};

class Glossary {
  public:
    const QList<GlossaryTerm>& Terms() const { return terms_; }
    bool IsEmpty() const { return terms_.isEmpty(); }

    // The index of the term of `source` (exact text) with `status`, or -1.
    int Find(const QString& source, TermStatus status) const;
    // Adds the term, or replaces the targets and note of the term of the same
    // source and status.
    TermPut Put(const GlossaryTerm& term);
    // Removes every term of `source` (every status); how many went.
    int Remove(const QString& source);
    // Removes the term at `index`.
    void RemoveAt(int index);
    // Puts every term of `other`, counting what each put did.
    GlossaryImport Import(const Glossary& other);

  private:
    void Reindex();

    QList<GlossaryTerm> terms_;
    // Where the term of each (source, status) stands, so that putting the
    // terms of a large file one by one stays linear.
    QHash<std::pair<QString, int>, int> index_;
};

// Why a glossary file was refused: the line (1-based; 0 when none applies)
// and the reason, in English for the log and lwtext.
struct GlossaryRead {
    bool ok = false;
    int line = 0;
    QString reason;
};

// The TBX document of `glossary`; a term holding a character XML cannot carry
// is left out (WriteGlossaryFile refuses such a glossary instead).
QByteArray WriteTbx(const Glossary& glossary);
// Reads a TBX document (malformed XML, a root other than <martif>, or a
// <termEntry> without a source term are refused; nothing is kept then).
// The parsers replace `glossary` when the file reads and leave it as it was
// when it is refused; terms of one source and status in a file join.
GlossaryRead ParseTbx(const QByteArray& bytes, Glossary* glossary);

// UTF-8 CSV with the header row source,target,note,status; one row per
// target (a term without targets has one row with an empty target). The
// reader takes the columns by the header's names, also those of
// translate-toolkit's CSV (no status column: preferred).
QByteArray WriteGlossaryCsv(const Glossary& glossary);
GlossaryRead ParseGlossaryCsv(const QByteArray& bytes, Glossary* glossary);

// A TBX or CSV file by its extension (.tbx or .csv, any case); a missing
// glossary.tbx of a work folder reads as an empty glossary through
// LoadGlossary, while ReadGlossaryFile refuses a missing file.
GlossaryRead ReadGlossaryFile(const QString& path, Glossary* glossary);
// Writes atomically (the old file stays whole until the new one is complete);
// false with the reason in `error`.
bool WriteGlossaryFile(const QString& path, const Glossary& glossary, QString* error);

// The glossary of a work folder: empty when it has no glossary.tbx.
GlossaryRead LoadGlossary(const QString& workFolder, Glossary* glossary);
// Refuses to replace a glossary.tbx that is there but does not read.
bool SaveGlossary(const QString& workFolder, const Glossary& glossary, QString* error);
QString GlossaryPath(const QString& workFolder);
