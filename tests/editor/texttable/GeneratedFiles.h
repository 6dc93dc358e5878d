#pragma once

#include "TableFixtures.h"

#include <QString>

#include <vector>

// Data files of every layout with Japanese texts (Latin-1 for TaggedRun),
// empty texts and texts of exactly 1023 units, as bytes.
struct GeneratedFile {
    const char* name;
    DataFileKind kind;
    QByteArray bytes;
    int entries;  // as read
};

inline QString GeneratedText(int i, bool latin1) {
    if (i % 11 == 3) {
        return TextOfLength(1023);
    }
    if (i % 7 == 5) {
        return QString();
    }
    if (latin1) {
        return QStringLiteral("Ligne %1 : caf\u00e9").arg(i);
    }
    return QStringLiteral("第%1行のテキスト「こんにちは」").arg(i);
}

inline GeneratedFile GenerateFile(DataFileKind kind, int entries) {
    Bytes b;
    b.U32(kind == TaggedRun ? 0x136 : 0x11);
    for (int i = 0; i < entries; ++i) {
        // The last text is empty: the hardest end for the WordKeyed scan.
        const QString text = i == entries - 1 ? QString() : GeneratedText(i, kind == TaggedRun);
        const uint8_t n = static_cast<uint8_t>(i);
        switch (kind) {
            case WordKeyed:
                b.U32(0x10 + (i % 3) * 0x10).U32(0x20 + i).LengthAndText(text);
                break;
            case NameKeyed:
                b.Raw({i == 0 ? 1 : n}).U32(static_cast<uint32_t>(i % 5)).Repeat(i % 5, n);
                b.LengthAndText(text);
                break;
            case SixByteKey:
                b.Raw({n, 0xA1, 0xA2, 0xA3, 0x03, 0x00}).LengthAndText(text);
                break;
            case SevenByteKey:
                b.Raw({n, 0xA1, 0xA2, 0xA3, 0x02, 0x00, 0x00}).LengthAndText(text);
                break;
            default:
                b.U16(static_cast<uint16_t>(i == 0 ? 0x0142 : 0x0100 + i));
                b.Raw({0, 0, n, 1, 2, 3, 4, 5}).Units(text);
                break;
        }
    }
    // In a WordKeyed file an empty text before the end merges with the next entry.
    int read = entries;
    for (int i = 0; kind == WordKeyed && i < entries - 1; ++i) {
        read -= GeneratedText(i, false).isEmpty() ? 1 : 0;
    }
    return {"", kind, b, read};
}

inline std::vector<GeneratedFile> GeneratedFiles(int entries) {
    std::vector<GeneratedFile> files = {
        GenerateFile(WordKeyed, entries), GenerateFile(NameKeyed, entries),
        GenerateFile(SixByteKey, entries), GenerateFile(SevenByteKey, entries),
        GenerateFile(TaggedRun, entries)};
    const char* names[] = {"0001-0001_0_1.dat", "0002-0002_0_2.dat", "0003-0003_0_3.dat",
                           "0004-0004_0_4.dat", "0005-0005_0_5.dat"};
    for (size_t i = 0; i < files.size(); ++i) {
        files[i].name = names[i];
    }
    return files;
}
