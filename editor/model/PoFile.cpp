#include "PoFile.h"

#include "PoScan.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <gettext-po.h>

#include <csetjmp>
#include <cstdlib>

namespace {

// libgettextpo reports through plain function pointers without a user
// argument, and a fatal error must not return into the library: the handler
// records what it was told here and jumps back to the guarded call.
struct Diagnostics {
    QString firstError;
    QList<QByteArray> duplicates;
    std::jmp_buf fatal;
};
thread_local Diagnostics* tDiagnostics = nullptr;

constexpr size_t kNoLine = static_cast<size_t>(-1);
const QString kOtherCharset = QStringLiteral("the header names a charset other than UTF-8");

void RecordError(size_t line, const char* text) {
    if (!tDiagnostics->firstError.isEmpty()) {
        return;
    }
    const QString where = line == kNoLine
                              ? QString()
                              : QStringLiteral("line %1: ").arg(static_cast<qulonglong>(line));
    tDiagnostics->firstError = where + QString::fromUtf8(text != nullptr ? text : "error");
}

// Nothing with a destructor may be alive in this frame at the jump.
void OnError(int severity, po_message_t, const char*, size_t line, size_t, int, const char* text) {
    if (severity == PO_SEVERITY_WARNING) {
        return;  // e.g. the '\r' advice at writing; the text is kept as it is
    }
    RecordError(line, text);
    if (severity == PO_SEVERITY_FATAL_ERROR) {
        std::longjmp(tDiagnostics->fatal, 1);
    }
}

void RecordDuplicate(po_message_t first) {
    const char* context = po_message_msgctxt(first);
    tDiagnostics->duplicates.append(context != nullptr ? QByteArray(context) : QByteArray());
}

// The reader's only two-message complaint is a duplicate definition: the
// second message is dropped and the first (message2) kept.
void OnError2(int severity, po_message_t, const char*, size_t line1, size_t, int, const char* text1,
              po_message_t first, const char*, size_t, size_t, int, const char*) {
    if (severity == PO_SEVERITY_WARNING) {
        return;
    }
    if (severity == PO_SEVERITY_ERROR && first != nullptr) {
        RecordDuplicate(first);
        return;
    }
    RecordError(line1, text1);
    if (severity == PO_SEVERITY_FATAL_ERROR) {
        std::longjmp(tDiagnostics->fatal, 1);
    }
}

const po_xerror_handler kHandler = {OnError, OnError2};

// Only trivially destructible locals here: a fatal error jumps back into this frame.
po_file_t GuardedRead(const char* path) {
    if (setjmp(tDiagnostics->fatal) != 0) {
        return nullptr;
    }
    return po_file_read(path, &kHandler);
}

bool GuardedWrite(po_file_t file, const char* path) {
    if (setjmp(tDiagnostics->fatal) != 0) {
        return false;
    }
    return po_file_write(file, path, &kHandler) != nullptr;
}

// Installs the diagnostics for one library call sequence.
class DiagnosticsScope {
  public:
    explicit DiagnosticsScope(Diagnostics& d) { tDiagnostics = &d; }
    ~DiagnosticsScope() { tDiagnostics = nullptr; }
    DiagnosticsScope(const DiagnosticsScope&) = delete;
    DiagnosticsScope& operator=(const DiagnosticsScope&) = delete;
};

po_message_t MakeMessage(const PoMessage& m) {
    po_message_t message = po_message_create();
    if (m.hasContext) {
        po_message_set_msgctxt(message, m.context.constData());
    }
    po_message_set_msgid(message, m.id.constData());
    po_message_set_msgstr(message, m.str.constData());
    if (!m.comment.isEmpty()) {
        po_message_set_extracted_comments(message, m.comment.constData());
    }
    if (!m.translatorComment.isEmpty()) {
        po_message_set_comments(message, m.translatorComment.constData());
    }
    po_message_set_fuzzy(message, m.fuzzy ? 1 : 0);
    return message;
}

po_file_t BuildFile(const QByteArray& header, const QList<PoMessage>& messages) {
    po_file_t file = po_file_create();
    po_message_iterator_t it = po_message_iterator(file, nullptr);
    PoMessage head;
    head.str = header;
    po_message_insert(it, MakeMessage(head));
    for (const PoMessage& m : messages) {
        po_message_insert(it, MakeMessage(m));
    }
    po_message_iterator_free(it);
    return file;
}

// Copies the finished scratch file over `path` in one piece.
QString Commit(const QString& scratch, const QString& path) {
    QFile in(scratch);
    QSaveFile out(path);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) {
        return QStringLiteral("cannot open %1").arg(in.isOpen() ? path : scratch);
    }
    const QByteArray bytes = in.readAll();
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        return QStringLiteral("cannot write %1").arg(path);
    }
    return QString();
}

PoMessage Copy(po_message_t message) {
    PoMessage m;
    const char* context = po_message_msgctxt(message);
    m.hasContext = context != nullptr;
    m.context = QByteArray(context);
    m.id = QByteArray(po_message_msgid(message));
    m.str = QByteArray(po_message_msgstr(message));
    m.fuzzy = po_message_is_fuzzy(message) != 0;
    m.obsolete = po_message_is_obsolete(message) != 0;
    m.plural = po_message_msgid_plural(message) != nullptr;
    // The library hands the comment lines back each ended by a line feed.
    m.translatorComment = QByteArray(po_message_comments(message));
    if (m.translatorComment.endsWith('\n')) {
        m.translatorComment.chop(1);
    }
    return m;
}

bool IsHeader(const PoMessage& m) {
    return !m.hasContext && m.id.isEmpty() && !m.obsolete;
}

// The strings are taken as UTF-8; a header naming another charset is refused.
// No header, or one without a charset, is taken as UTF-8. ASCII is a part of
// UTF-8, and tools write it for files they think hold nothing else: the
// strings are still checked as UTF-8 one by one.
bool CharsetIsUtf8(const QByteArray& header) {
    char* field = po_header_field(header.constData(), "Content-Type");
    const QByteArray type = QByteArray(field).toLower();
    std::free(field);
    const qsizetype at = type.indexOf("charset=");
    if (at < 0) {
        return true;
    }
    const QByteArray charset = type.mid(at + 8).trimmed();
    return charset == "utf-8" || charset == "utf8" || charset == "ascii" || charset == "us-ascii";
}

void CollectMessages(po_file_t file, PoReadResult& result) {
    const char* const* domains = po_file_domains(file);
    for (; domains != nullptr && *domains != nullptr; ++domains) {
        po_message_iterator_t it = po_message_iterator(file, *domains);
        while (po_message_t message = po_next_message(it)) {
            PoMessage m = Copy(message);
            if (IsHeader(m)) {
                result.header = m.str;
            } else {
                result.messages.append(std::move(m));
            }
        }
        po_message_iterator_free(it);
    }
}

// The header's charset when it names ASCII, as a match in `bytes`; the header
// is the text before the second message.
QRegularExpressionMatch AsciiCharsetInHeader(const QByteArray& bytes) {
    static const QRegularExpression kAsciiCharset(
        QStringLiteral("charset=(us-)?ascii(?=[\\\\\"\\s])"),
        QRegularExpression::CaseInsensitiveOption);
    const qsizetype second = bytes.indexOf("\nmsgid", bytes.indexOf("msgid") + 1);
    return kAsciiCharset.match(QString::fromLatin1(second < 0 ? bytes : bytes.left(second)));
}

// gettext's reader refuses a byte above 0x7F in a file whose header says
// ASCII; such a file is read from a scratch copy whose header says UTF-8.
// Empty when the file is read as it is.
QString ScratchCopyAsUtf8(const QString& path, QTemporaryFile& scratch) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    QByteArray bytes = file.readAll();
    const QRegularExpressionMatch ascii = AsciiCharsetInHeader(bytes);
    if (!ascii.hasMatch()) {
        return QString();
    }
    bytes.replace(ascii.capturedStart(), ascii.capturedLength(), "charset=UTF-8");
    if (!scratch.open() || scratch.write(bytes) != bytes.size() || !scratch.flush()) {
        return QString();
    }
    scratch.close();
    return scratch.fileName();
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The key under which the library hands a message back.
QByteArray KeyAsRead(bool obsolete, bool hasContext, const QByteArray& context,
                     const QByteArray& id) {
    return QByteArray(obsolete ? "o" : "-") + (hasContext ? "c" : "-") + context + '\0' + id;
}

// Marks the messages whose strings the file spells with a U+0000: the library
// cut them there, and the rest of each is lost.
void MarkZeros(const QList<PoScannedMessage>& scanned, QList<PoMessage>& messages) {
    QSet<QByteArray> cut;
    for (const PoScannedMessage& s : scanned) {
        if (s.HoldsZero()) {
            cut.insert(KeyAsRead(s.obsolete, s.hasContext, s.ContextAsRead(), s.IdAsRead()));
        }
    }
    for (PoMessage& m : messages) {
        m.holdsZero =
            !cut.isEmpty() && cut.contains(KeyAsRead(m.obsolete, m.hasContext, m.context, m.id));
    }
}

}  // namespace

PoReadResult ReadPoFile(const QString& path) {
    PoReadResult result;
    const QList<PoScannedMessage> scanned = ScanPoFile(FileBytes(path));
    if (NamesAnotherCharset(scanned)) {
        result.error = kOtherCharset;
        return result;
    }
    QTemporaryFile scratch(QStringLiteral("%1/lwpo-XXXXXX.po").arg(QDir::tempPath()));
    const QString asUtf8 = ScratchCopyAsUtf8(path, scratch);
    Diagnostics diagnostics;
    const DiagnosticsScope scope(diagnostics);
    po_file_t file = GuardedRead(QFile::encodeName(asUtf8.isEmpty() ? path : asUtf8).constData());
    if (file != nullptr && diagnostics.firstError.isEmpty()) {
        CollectMessages(file, result);
        MarkZeros(scanned, result.messages);
    }
    if (file != nullptr) {
        po_file_free(file);
    }
    result.droppedDuplicates = diagnostics.duplicates;
    if (file == nullptr || !diagnostics.firstError.isEmpty()) {
        result.error = diagnostics.firstError.isEmpty() ? QStringLiteral("cannot read the file")
                                                        : diagnostics.firstError;
    } else if (!CharsetIsUtf8(result.header)) {
        result.error = kOtherCharset;
    }
    result.ok = result.error.isEmpty();
    if (!result.ok) {
        result.messages.clear();
    }
    return result;
}

QString WritePoFile(const QString& path, const QByteArray& header,
                    const QList<PoMessage>& messages) {
    // The library writes by name; it writes a scratch file that replaces the
    // target only when complete.
    QTemporaryFile scratch(QStringLiteral("%1/lwpo-XXXXXX.po").arg(QDir::tempPath()));
    if (!scratch.open()) {
        return QStringLiteral("cannot create a scratch file");
    }
    scratch.close();
    Diagnostics diagnostics;
    const DiagnosticsScope scope(diagnostics);
    po_file_t file = BuildFile(header, messages);
    const bool written = GuardedWrite(file, QFile::encodeName(scratch.fileName()).constData());
    po_file_free(file);
    if (!written) {
        return diagnostics.firstError.isEmpty() ? QStringLiteral("cannot write the PO file")
                                                : diagnostics.firstError;
    }
    return Commit(scratch.fileName(), path);
}
