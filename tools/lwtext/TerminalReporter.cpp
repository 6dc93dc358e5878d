/*
 * Prints a message on stderr and, when it is a Yes/No question, turns one line of input into the
 * answer; other messages return true without reading.
 */
#include "TerminalReporter.h"

#include <QByteArray>
#include <QString>

namespace {
// Message boxes end lines with CR LF; a terminal wants LF alone.
QByteArray ForTerminal(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain.toUtf8();
}

// " YES\n" is reduced to "yes" and accepted; an empty line is a No.
bool IsYes(const QByteArray& answer) {
    const QByteArray word = answer.trimmed().toLower();
    return word == "y" || word == "yes";
}
}  // namespace

bool TerminalReporter::Report(const Message& message) {
    const QByteArray caption = message.caption.toUtf8();
    if (!caption.isEmpty()) {
        std::fprintf(stderr, "%s: ", caption.constData());
    }
    std::fprintf(stderr, "%s\n", ForTerminal(message.text).constData());
    if (message.buttons != MessageButtons::YesNo) {
        return true;
    }
    if (assumeYes_) {
        std::fprintf(stderr, "[y/N] y (--yes)\n");
        return true;
    }
    std::fprintf(stderr, "[y/N] ");
    // The prompt ends without a newline, so it is pushed out before the read waits.
    std::fflush(stderr);
    char line[64] = {};
    // End of input or a read error counts as No.
    if (std::fgets(line, sizeof line, in_) == nullptr) {
        return false;
    }
    return IsYes(QByteArray(line));
}
