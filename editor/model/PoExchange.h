#pragma once

#include <QString>
#include <QStringList>

class Reporter;

// The texts of an edition exchanged with translation tools as one gettext PO
// file. Each entry with a usable original becomes one message: msgctxt
// "<data file>:<entry number from 1>", msgid the original text, msgstr the
// current text when it differs from the original, the original itself for an
// entry marked translated (or in review) as it is, and empty otherwise, so
// that PO tools count an unchanged entry as untranslated. An entry in review
// is fuzzy, and its note is the translator comment.

// What an export wrote and what it left out.
struct PoExportResult {
    bool written = false;  // false: the PO file was not written (error says why)
    QString error;
    int messages = 0;  // entries written as messages
    // Of these, translated and to review as the main list counts them: an
    // entry changed to an empty text is translated there, untranslated in PO.
    int translated = 0;
    int review = 0;
    int fuzzy = 0;                 // written with a msgstr and marked fuzzy (see PoExchange.cpp)
    int lineFeedsFuzzy = 0;        // of these, for a line feed at either end unlike the original
    int emptyCurrent = 0;          // changed to an empty text, which PO cannot tell apart
    int filesWithoutOriginal = 0;  // listed files left out: no usable original
    int loneSurrogates = 0;        // texts holding a lone surrogate (no UTF-8 form)
    int emptyOriginals = 0;        // an empty msgid is the header's
    int contextSeparators = 0;     // texts holding U+0004, which PO readers refuse
};

// Writes the PO file for the listed data files `names` of `folder`, in list
// and entry order, its header naming the translations' `language` (a tag as
// the settings give it). The file is replaced only once all of it was written.
PoExportResult ExportPo(const QString& folder, const QStringList& names, const QString& poPath,
                        const QString& language);

// What an import changed and what it left out.
struct PoImportResult {
    // NoHistory: the files could not be recorded in the history first, so
    // none was written.
    enum class Status { Done, NotConfirmed, MissingFile, Unreadable, NoHistory };
    Status status = Status::Done;
    QString error;  // for MissingFile and Unreadable
    int changedTexts = 0;
    int writtenFiles = 0;
    int sameAsCurrent = 0;     // msgstr already the current text: nothing to do
    int untranslated = 0;      // empty msgstr: the entry stays as it is
    int fuzzy = 0;             // fuzzy and not taken: the entry stays as it is
    int markedTranslated = 0;  // msgstr equal to msgid: marked translated as it is
    int markedReview = 0;      // fuzzy messages taken: marked for review
    int notes = 0;             // translator comments taken as notes
    int refusedStates = 0;     // files whose state file could not be read or written
    int obsolete = 0;          // "#~" messages are history, not texts
    int mismatched = 0;        // msgid no longer the entry's original text
    int unknown = 0;           // no listed file or no such entry number
    int duplicates = 0;        // every message of a msgctxt given more than once
    int withoutOriginal = 0;   // the file has no usable original to compare with
    int tooLong = 0;           // msgstr over the 1023 units a data file keeps per text
    int zeroUnits = 0;         // a string holding U+0000, which ends a text in a data file
    int unstorable = 0;        // msgstr holding a character the file's layout cannot store
    int refusedFiles = 0;      // files left unchanged: text not storable, or write failed
    int refusedTexts = 0;      // the texts those files would have received
    bool unchanged = false;    // no file came out different: nothing was recorded
};

// How fuzzy messages are taken. By default they are left out; taken, their
// texts go in and their entries are marked for review. With `offerFuzzy` the
// import question carries a check box for it, starting at `takeFuzzy`.
struct PoImportOptions {
    bool takeFuzzy = false;
    bool offerFuzzy = false;
};

// The import question's check box.
QString PoFuzzyCheckBoxText();

// Asks the import question through `owner`, then reads `poPath`, records the
// files it may replace in the history of bulk operations and writes each
// accepted msgstr into its entry: a msgstr equal to its msgid marks the
// entry translated as it is, a translator comment becomes the entry's note.
// Each data file is written whole or not at all, its state file after it; a
// file that cannot take its new texts is reported to `owner` and left as it
// was, and a state file that could not be read is never written over.
PoImportResult ImportPo(Reporter* owner, const QString& folder, const QStringList& names,
                        const QString& poPath, const PoImportOptions& options = {});

// The summaries the main dialog and lwtext show: several lines, and one line
// for the status line below the main list.
QString PoExportSummary(const PoExportResult& result);
QString PoExportStatusLine(const PoExportResult& result);
QString PoImportSummary(const PoImportResult& result);
QString PoImportStatusLine(const PoImportResult& result);

class FileChooser;

// The file dialogs' filters for a PO file, and its default suffix.
QStringList PoFileFilters();
inline constexpr char kPoSuffix[] = "po";

// The main dialog's "PO Export..." and "PO Import...": a file dialog through
// `chooser`, the exchange, and its summary (or failure) through `reporter`.
// The export names the settings' target language.
// Return the line for the status line below the list; empty when the user
// cancelled and nothing ran.
QString RunPoExport(Reporter* reporter, FileChooser* chooser, const QString& folder,
                    const QStringList& names);
// The import question offers to take fuzzy messages.
QString RunPoImport(Reporter* reporter, FileChooser* chooser, const QString& folder,
                    const QStringList& names);
