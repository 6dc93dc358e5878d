// The glossary's files: TBX in the martif form translation tools exchange
// (read through QXmlStreamReader, written through QXmlStreamWriter), CSV, and
// the work folder's glossary.tbx.
#include "CsvRows.h"
#include "Glossary.h"
#include "SafeFile.h"
#include "Tmx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// These two codes are only written. ReadTermEntry never looks at xml:lang and tells source from
// target by the order of the <langSet> elements.
const QString kSourceLanguage = QStringLiteral("en");
const QString kTargetLanguage = QStringLiteral("ja");
const QString kDoctype = QStringLiteral(
    "<!DOCTYPE martif PUBLIC \"ISO 12200:1999A//DTD MARTIF core (DXFcdV04)//EN\" "
    "\"TBXcdv04.dtd\">");
const QString kMadeBy = QStringLiteral("Lorewright");
// Our own status rides on the source term, where every status (also keep,
// which may have no target) has a place; other tools read the targets'
// administrative status, the category TBX gives to preferred and deprecated.
const QString kStatusNoteType = QStringLiteral("x-lorewright-status");
const QString kAdminStatusType = QStringLiteral("administrativeStatus");
const QString kAdminPreferred = QStringLiteral("preferredTerm-admn-sts");
const QString kAdminDeprecated = QStringLiteral("deprecatedTerm-admn-sts");
// Known to the reader alone: IsDeprecated takes it like deprecated, while AdminStatusOf never
// writes it.
const QString kAdminSuperseded = QStringLiteral("supersededTerm-admn-sts");

// A reader turns a CR written as it is into LF, so every CR goes out as a
// character reference and comes back unchanged.
void WriteText(QXmlStreamWriter& xml, const QString& text) {
    // The split keeps empty pieces, so each CR is exactly one gap between two pieces: "a\rb" gives
    // "a", the reference, "b", and "\r\r" gives three empty pieces and two references.
    const QStringList lines = text.split(QChar(u'\r'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            xml.writeEntityReference(QStringLiteral("#13"));
        }
        if (!lines[i].isEmpty()) {
            xml.writeCharacters(lines[i]);
        }
    }
}

// Takes the place of the writer's own writeTextElement for terms and notes, as those hold glossary
// text and may contain a CR.
void WriteTextElement(QXmlStreamWriter& xml, const QString& name, const QString& text) {
    xml.writeStartElement(name);
    WriteText(xml, text);
    xml.writeEndElement();
}

void WriteTermNote(QXmlStreamWriter& xml, const QString& type, const QString& value) {
    xml.writeStartElement(QStringLiteral("termNote"));
    xml.writeAttribute(QStringLiteral("type"), type);
    xml.writeCharacters(value);
    xml.writeEndElement();
}

// One <tig>: the term and, when given, one term note.
void WriteTig(QXmlStreamWriter& xml, const QString& term, const QString& noteType,
              const QString& noteValue) {
    xml.writeStartElement(QStringLiteral("tig"));
    WriteTextElement(xml, QStringLiteral("term"), term);
    // An empty type leaves the note out whatever the value is; the targets of a keep term are
    // written this way.
    if (!noteType.isEmpty()) {
        WriteTermNote(xml, noteType, noteValue);
    }
    xml.writeEndElement();
}

// An empty result stands for "no administrative status", and WriteTermEntry then passes an empty
// note type to WriteTig.
QString AdminStatusOf(TermStatus status) {
    switch (status) {
        case TermStatus::Preferred:
            return kAdminPreferred;
        case TermStatus::Forbidden:
            return kAdminDeprecated;
        case TermStatus::Keep:
            break;
    }
    return QString();
}

// The source in the first <langSet> and the targets together in the second,
// as synonyms of one language: a reader that takes the second <langSet> as
// the target gets the first translation.
// No id: numbering would renumber every later entry when one goes, and the
// file should diff and merge line by line.
void WriteTermEntry(QXmlStreamWriter& xml, const GlossaryTerm& term) {
    xml.writeStartElement(QStringLiteral("termEntry"));
    if (!term.note.isEmpty()) {
        WriteTextElement(xml, QStringLiteral("note"), term.note);
    }
    xml.writeStartElement(QStringLiteral("langSet"));
    xml.writeAttribute(QStringLiteral("xml:lang"), kSourceLanguage);
    // The status goes out for every term, preferred ones too, so on reading JoinEntry goes by it
    // and does not have to work the status out from the targets.
    WriteTig(xml, term.source, kStatusNoteType, TermStatusName(term.status));
    xml.writeEndElement();
    // A term without targets gets one <langSet> only; ReadTermEntry then leaves its target list
    // empty, and the term still comes back.
    if (!term.targets.isEmpty()) {
        xml.writeStartElement(QStringLiteral("langSet"));
        xml.writeAttribute(QStringLiteral("xml:lang"), kTargetLanguage);
        const QString admin = AdminStatusOf(term.status);
        // The status is repeated on each target: a forbidden term with two targets gives two
        // <tig>, both marked deprecatedTerm-admn-sts.
        for (const QString& target : term.targets) {
            WriteTig(xml, target, admin.isEmpty() ? QString() : kAdminStatusType, admin);
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Covers each text WriteTermEntry takes from a term: source, note and targets. A new text field
// written there has to be tested here as well.
bool IsXmlTerm(const GlossaryTerm& term) {
    if (!IsXmlText(term.source) || !IsXmlText(term.note)) {
        return false;
    }
    for (const QString& target : term.targets) {
        if (!IsXmlText(target)) {
            return false;
        }
    }
    return true;
}

void WriteHeader(QXmlStreamWriter& xml) {
    xml.writeStartElement(QStringLiteral("martifHeader"));
    xml.writeStartElement(QStringLiteral("fileDesc"));
    xml.writeStartElement(QStringLiteral("sourceDesc"));
    xml.writeTextElement(QStringLiteral("p"), kMadeBy);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

// One <tig> (or <ntig>, or a <term> standing alone) as read.
struct TigRead {
    // Null from the start, which marks the slot as still waiting for its <term>; ReadTermEntry
    // tests for that.
    QString term;
    QString adminStatus;
};

struct EntryRead {
    // May hold several synonyms, of which JoinEntry uses the first that has text.
    QList<TigRead> source;
    QList<TigRead> targets;
    QStringList notes;
    QString status;  // our own status note; empty when the file has none
};

bool IsTig(QStringView name) {
    return name == QLatin1String("tig") || name == QLatin1String("ntig");
}

void ReadTermNote(QXmlStreamReader& xml, EntryRead& entry, QList<TigRead>& tigs) {
    // Read before the text, because readElementText moves the reader on to the end tag, where the
    // attributes are gone.
    const QString type = xml.attributes().value(QStringLiteral("type")).toString();
    const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    if (type == kStatusNoteType) {
        // Counts for the whole entry, whichever term it stands beside; when there are several, the
        // last one holds.
        entry.status = value;
    } else if (type == kAdminStatusType && !tigs.isEmpty()) {
        // Belongs to the latest <tig>. Its slot is appended at the start tag, so the note is kept
        // even when it comes before the <term>; with no slot yet it is dropped.
        tigs.last().adminStatus = value;
    }
}

// Reads one <termEntry>, the reader standing on its start, up to its end.
// The first <langSet> holds the source, every later one targets.
EntryRead ReadTermEntry(QXmlStreamReader& xml) {
    EntryRead entry;
    // Counts the start tags seen so far: 0 and 1 mean source, 2 and up mean targets.
    int langSets = 0;
    int tigDepth = 0;
    // Starts at 1 for the <termEntry> itself, so its own end tag brings the count to 0 and ends
    // the loop. An XML error or a cut-off document ends it through atEnd, and the caller has to
    // check hasError before it uses the entry.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            // IsTig decides here and at the start tag alike, so the count goes back to 0 once the
            // element is closed.
            tigDepth -= IsTig(xml.name()) ? 1 : 0;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QStringView name = xml.name();
        // Chosen before this element is counted. That is harmless for a <langSet>, whose branch
        // does not use the list.
        QList<TigRead>& tigs = langSets <= 1 ? entry.source : entry.targets;
        if (name == QLatin1String("langSet")) {
            ++langSets;
            ++depth;
        } else if (IsTig(name)) {
            (langSets <= 1 ? entry.source : entry.targets).append(TigRead());
            ++tigDepth;
            ++depth;
        } else if (name == QLatin1String("term")) {
            // The slot a <tig> opened is filled by its first <term>. A <term> outside a <tig>, or
            // a second one inside it, gets a slot of its own: <tig> with terms "a" and "b" gives
            // two TigRead.
            if (tigDepth == 0 || tigs.isEmpty() || !tigs.last().term.isNull()) {
                tigs.append(TigRead());
            }
            // Reads through </term>, so depth stays as it is; the termNote and note branches rely
            // on the same. IncludeChildElements keeps the text inside inline markup, which would
            // otherwise be an error.
            tigs.last().term = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (name == QLatin1String("termNote")) {
            ReadTermNote(xml, entry, tigs);
        } else if (name == QLatin1String("note")) {
            entry.notes.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        } else {
            ++depth;  // termGrp and the like: their terms and notes count
        }
    }
    return entry;
}

// Passes over slots that never got any text. An empty result means there is no usable source, and
// JoinEntry refuses the entry.
QString FirstTerm(const QList<TigRead>& tigs) {
    for (const TigRead& tig : tigs) {
        if (!tig.term.isEmpty()) {
            return tig.term;
        }
    }
    return QString();
}

bool IsDeprecated(const QString& adminStatus) {
    return adminStatus == kAdminDeprecated || adminStatus == kAdminSuperseded;
}

// Adds a term read from a file: terms of the same source and status join,
// so two rows or two entries of one name give one term with both targets.
void Join(Glossary* glossary, const GlossaryTerm& term) {
    const int at = glossary->Find(term.source, term.status);
    if (at < 0) {
        glossary->Put(term);
        return;
    }
    // Changes a copy and hands it back through Put. Targets keep the order they arrive in and
    // repeats are left out: "A", then "B", then "A" again for one source gives A, B.
    GlossaryTerm joined = glossary->Terms()[at];
    for (const QString& target : term.targets) {
        if (!joined.targets.contains(target)) {
            joined.targets.append(target);
        }
    }
    // The first note with text stays and later ones are not added. WriteGlossaryCsv repeats the
    // note on each row of a term, so appending would multiply it.
    if (joined.note.isEmpty()) {
        joined.note = term.note;
    }
    glossary->Put(joined);
}

// Without our status note, targets marked deprecated by another tool make a
// forbidden term and the rest a preferred one.
bool JoinEntry(const EntryRead& entry, Glossary* glossary, QString* reason) {
    GlossaryTerm base;
    base.source = FirstTerm(entry.source);
    if (base.source.isEmpty()) {
        *reason = QStringLiteral("a termEntry without a source term");
        return false;
    }
    base.note = entry.notes.join(QChar(u'\n'));
    // Stays empty when the file has no status of ours, which is different from a status that is
    // there but unknown: that one refuses the entry.
    std::optional<TermStatus> status;
    if (!entry.status.isEmpty()) {
        status = TermStatusFromName(entry.status);
        if (!status) {
            *reason = QStringLiteral("unknown status \"%1\"").arg(entry.status);
            return false;
        }
    }
    // Both carry the source and the note, because an entry without our status may end up as two
    // terms.
    GlossaryTerm preferred = base;
    GlossaryTerm forbidden = base;
    forbidden.status = TermStatus::Forbidden;
    for (const TigRead& tig : entry.targets) {
        if (tig.term.isEmpty()) {
            continue;
        }
        // Our own status decides for all targets at once; the administrative status of each target
        // counts only when ours is missing.
        const bool toForbidden =
            status ? *status == TermStatus::Forbidden : IsDeprecated(tig.adminStatus);
        (toForbidden ? forbidden : preferred).targets.append(tig.term);
    }
    if (status) {
        base.status = *status;
        // With a status of ours the loop has put all targets into one of the two lists; those of a
        // keep term are in preferred.
        base.targets = *status == TermStatus::Forbidden ? forbidden.targets : preferred.targets;
        Join(glossary, base);
        return true;
    }
    // An entry without any target still gives a term here, while one with deprecated targets only
    // gives no empty preferred term beside the forbidden one. With target A unmarked and B
    // deprecated, both calls to Join run: one term with A and a forbidden one with B.
    if (!preferred.targets.isEmpty() || forbidden.targets.isEmpty()) {
        Join(glossary, preferred);
    }
    if (!forbidden.targets.isEmpty()) {
        Join(glossary, forbidden);
    }
    return true;
}

GlossaryRead Refused(int line, const QString& reason) {
    GlossaryRead read;
    read.line = line;
    read.reason = reason;
    return read;
}

bool HasExtension(const QString& path, const char* extension) {
    // suffix() is what follows the last dot, so "names.v2.TBX" counts as tbx.
    return QFileInfo(path).suffix().compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

bool IsTbxPath(const QString& path) {
    return HasExtension(path, "tbx");
}

bool IsCsvPath(const QString& path) {
    return HasExtension(path, "csv");
}

const QString kUnknownExtension = QStringLiteral("not a .tbx or .csv file");

// The columns a glossary CSV names in its header row; the other names are
// those of translate-toolkit's CSV, whose files import as well.
struct CsvColumns {
    // -1 marks a column the header does not name. Only source is required; Field gives an empty
    // string for the others.
    qsizetype source = -1;
    qsizetype target = -1;
    qsizetype note = -1;
    qsizetype status = -1;
};

CsvColumns FindColumns(const QStringList& header) {
    static const QStringList kSource = {QStringLiteral("source"), QStringLiteral("original"),
                                        QStringLiteral("untranslated")};
    static const QStringList kTarget = {QStringLiteral("target"), QStringLiteral("translation"),
                                        QStringLiteral("translated")};
    static const QStringList kNote = {QStringLiteral("note"), QStringLiteral("notes"),
                                      QStringLiteral("comment"), QStringLiteral("comments"),
                                      QStringLiteral("translator comments")};
    CsvColumns columns;
    // Runs from right to left so that the leftmost of several matching columns wins: in
    // "source,target,translation" index 2 is set first and index 1 then replaces it.
    for (qsizetype i = header.size() - 1; i >= 0; --i) {
        const QString name = header[i].trimmed().toLower();
        columns.source = kSource.contains(name) ? i : columns.source;
        columns.target = kTarget.contains(name) ? i : columns.target;
        columns.note = kNote.contains(name) ? i : columns.note;
        columns.status = name == QLatin1String("status") ? i : columns.status;
    }
    return columns;
}

QString Field(const QStringList& row, qsizetype column) {
    // A row shorter than the header reads as if its last fields were empty.
    return column >= 0 && column < row.size() ? row[column] : QString();
}

// Fields are not trimmed, so a row holding only spaces is not blank. A row without fields is.
bool IsBlankRow(const QStringList& row) {
    for (const QString& field : row) {
        if (!field.isEmpty()) {
            return false;
        }
    }
    return true;
}

// One row as a term of one target; false with the reason for a row that
// cannot be one.
bool TermOfRow(const QStringList& row, const CsvColumns& columns, GlossaryTerm* term,
               QString* reason) {
    // Source, target and note are taken exactly as they stand, spaces included; only the status is
    // trimmed and lowercased.
    term->source = Field(row, columns.source);
    if (term->source.isEmpty()) {
        *reason = QStringLiteral("a row without a source term");
        return false;
    }
    const QString target = Field(row, columns.target);
    if (!target.isEmpty()) {
        term->targets.append(target);
    }
    term->note = Field(row, columns.note);
    // No status column or an empty field means preferred, so a plain list of sources and targets
    // imports. " Forbidden" is looked up as "forbidden".
    const QString status = Field(row, columns.status).trimmed().toLower();
    const std::optional<TermStatus> known =
        status.isEmpty() ? TermStatus::Preferred : TermStatusFromName(status);
    if (!known) {
        *reason = QStringLiteral("unknown status \"%1\"").arg(status);
        return false;
    }
    term->status = *known;
    return true;
}

GlossaryRead ReadGlossaryRows(const CsvRows& csv, Glossary* glossary) {
    if (csv.rows.isEmpty()) {
        return Refused(1, QStringLiteral("no header row"));
    }
    const CsvColumns columns = FindColumns(csv.rows[0]);
    if (columns.source < 0) {
        return Refused(1, QStringLiteral("the header row names no source column"));
    }
    // Rows are joined as they are read, so a refused row leaves the earlier ones in the glossary.
    // The caller therefore passes one it can throw away.
    for (qsizetype i = 1; i < csv.rows.size(); ++i) {
        if (IsBlankRow(csv.rows[i])) {
            continue;
        }
        GlossaryTerm term;
        QString reason;
        if (!TermOfRow(csv.rows[i], columns, &term, &reason)) {
            // lines runs parallel to rows and gives the place in the file; the row index is not
            // used for it.
            return Refused(csv.lines[i], reason);
        }
        Join(glossary, term);
    }
    GlossaryRead ok;
    ok.ok = true;
    return ok;
}

}  // namespace

QByteArray WriteTbx(const Glossary& glossary) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // Puts elements on lines of their own, which the line-by-line diff of the file depends on.
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(kDoctype);
    xml.writeStartElement(QStringLiteral("martif"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("TBX"));
    xml.writeAttribute(QStringLiteral("xml:lang"), kSourceLanguage);
    WriteHeader(xml);
    xml.writeStartElement(QStringLiteral("text"));
    xml.writeStartElement(QStringLiteral("body"));
    for (const GlossaryTerm& term : glossary.Terms()) {
        // WriteGlossaryFile refuses such a glossary before it gets here.
        if (IsXmlTerm(term)) {
            WriteTermEntry(xml, term);
        }
    }
    // Also closes the elements still open here: body, text and martif.
    xml.writeEndDocument();
    return bytes;
}

GlossaryRead ParseTbx(const QByteArray& bytes, Glossary* glossary) {
    QXmlStreamReader xml(bytes);
    // Goes past the XML declaration and the DOCTYPE to the root element.
    if (!xml.readNextStartElement()) {
        return Refused(static_cast<int>(xml.lineNumber()),
                       xml.hasError() ? xml.errorString() : QStringLiteral("no XML document"));
    }
    if (xml.name() != QLatin1String("martif")) {
        return Refused(static_cast<int>(xml.lineNumber()),
                       QStringLiteral("the root is <%1>, not <martif>").arg(xml.name()));
    }
    // Filled on the side and handed over only at the end, so a refused file leaves the caller's
    // glossary untouched.
    Glossary read;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("termEntry")) {
            // Taken before ReadTermEntry, which moves the reader to the end of the entry; a
            // refusal should point at its start.
            const int line = static_cast<int>(xml.lineNumber());
            const EntryRead entry = ReadTermEntry(xml);
            QString reason;
            // After an XML error the entry may be half read, so it is not judged. The error also
            // makes atEnd true, and the check below the loop reports it with the line where the
            // reader stopped.
            if (!xml.hasError() && !JoinEntry(entry, &read, &reason)) {
                return Refused(line, reason);
            }
        }
    }
    if (xml.hasError()) {
        return Refused(static_cast<int>(xml.lineNumber()), xml.errorString());
    }
    *glossary = read;
    GlossaryRead ok;
    ok.ok = true;
    return ok;
}

QByteArray WriteGlossaryCsv(const Glossary& glossary) {
    QList<QStringList> rows;
    rows.append({QStringLiteral("source"), QStringLiteral("target"), QStringLiteral("note"),
                 QStringLiteral("status")});
    for (const GlossaryTerm& term : glossary.Terms()) {
        const QString status = TermStatusName(term.status);
        // Without this row a term that has no target, such as a keep term, would be missing from
        // the file. TermOfRow reads the empty field back as no target.
        if (term.targets.isEmpty()) {
            rows.append({term.source, QString(), term.note, status});
        }
        // One row for each target, with source, note and status repeated: targets A and B give two
        // rows, which Join makes one term again on reading.
        for (const QString& target : term.targets) {
            rows.append({term.source, target, term.note, status});
        }
    }
    return WriteCsvRows(rows);
}

GlossaryRead ParseGlossaryCsv(const QByteArray& bytes, Glossary* glossary) {
    const CsvRows csv = ParseCsvRows(bytes);
    if (!csv.ok) {
        return Refused(csv.line, csv.reason);
    }
    // Keeps the rows joined before a refused one away from the caller's glossary.
    Glossary read;
    const GlossaryRead rows = ReadGlossaryRows(csv, &read);
    if (rows.ok) {
        *glossary = read;
    }
    return rows;
}

GlossaryRead ReadGlossaryFile(const QString& path, Glossary* glossary) {
    // The extension alone picks the parser, and an unknown one is refused before the file is
    // opened.
    if (!IsTbxPath(path) && !IsCsvPath(path)) {
        return Refused(0, kUnknownExtension);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Refused(0, file.exists() ? file.errorString() : QStringLiteral("no such file"));
    }
    const QByteArray bytes = file.readAll();
    // readAll returns what it got when reading fails midway, so only error() tells a cut-off read
    // from a whole file.
    if (file.error() != QFileDevice::NoError) {
        return Refused(0, file.errorString());
    }
    return IsTbxPath(path) ? ParseTbx(bytes, glossary) : ParseGlossaryCsv(bytes, glossary);
}

bool WriteGlossaryFile(const QString& path, const Glossary& glossary, QString* error) {
    const bool tbx = IsTbxPath(path);
    if (!tbx && !IsCsvPath(path)) {
        *error = kUnknownExtension;
        return false;
    }
    // Refuses the whole save before anything is written, since WriteTbx would leave such a term
    // out without a word. CSV has no such limit and is not tested.
    if (tbx) {
        for (const GlossaryTerm& term : glossary.Terms()) {
            if (!IsXmlTerm(term)) {
                *error = QStringLiteral("the term \"%1\" holds a character XML cannot carry")
                             .arg(term.source);
                return false;
            }
        }
    }
    // The bytes are complete in memory before the path is touched.
    if (!SaveFileSafely(path, tbx ? WriteTbx(glossary) : WriteGlossaryCsv(glossary))) {
        *error = QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

QString GlossaryPath(const QString& workFolder) {
    return QDir(workFolder).filePath(QLatin1String(kGlossaryFileName));
}

GlossaryRead LoadGlossary(const QString& workFolder, Glossary* glossary) {
    const QString path = GlossaryPath(workFolder);
    const QFileInfo info(path);
    // The work folder's own files are never read or written through a link.
    if (IsFileSystemLink(info)) {
        return Refused(0, QStringLiteral("a link, which is not read through"));
    }
    // A folder without a glossary is no failure, which also lets SaveGlossary write the first one.
    if (!info.exists()) {
        *glossary = Glossary();
        GlossaryRead ok;
        ok.ok = true;
        return ok;
    }
    return ReadGlossaryFile(path, glossary);
}

// A glossary.tbx that is there but does not read may hold work a save would
// lose, so it is never replaced.
bool SaveGlossary(const QString& workFolder, const Glossary& glossary, QString* error) {
    // Loaded only to see whether the file can be read; its terms are not merged into the new ones.
    // A link in the file's place is refused by the same call.
    Glossary old;
    const GlossaryRead read = LoadGlossary(workFolder, &old);
    if (!read.ok) {
        *error = QStringLiteral("%1:%2: %3; not replaced")
                     .arg(QDir::toNativeSeparators(GlossaryPath(workFolder)))
                     .arg(read.line)
                     .arg(read.reason);
        return false;
    }
    return WriteGlossaryFile(GlossaryPath(workFolder), glossary, error);
}
