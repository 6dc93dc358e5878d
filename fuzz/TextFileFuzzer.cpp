// A text file as Import reads it. The lines hold no CR LF and no zero unit, and
// written out as a text file they read back as the same lines.
#include <QBuffer>
#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Require.h"
#include "TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    QStringList lines;
    LW_REQUIRE(ReadTextFileLines(nullptr, file, lines) == 1);
    // Every line takes at least its two-unit line end.
    LW_REQUIRE(lines.size() <= static_cast<qsizetype>(size / 4));
    TextTable table;
    for (const QString& line : lines) {
        LW_REQUIRE(!line.contains(QStringLiteral("\r\n")) && !line.contains(QChar(0)));
        TextEntry entry;
        entry.Text = line;
        table.Append(entry);
    }
    QByteArray written;
    QBuffer out(&written);
    out.open(QIODevice::WriteOnly);
    LW_REQUIRE(WriteTextFile(out, table) == 1);
    out.close();
    QBuffer in(&written);
    in.open(QIODevice::ReadOnly);
    QStringList again;
    LW_REQUIRE(ReadTextFileLines(nullptr, in, again) == 1);
    LW_REQUIRE(again == lines);
    return 0;
}
