#pragma once

#include "EditorState.h"
#include "ScopedCurrentDirectory.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace fixture {

// A data file in the six-byte-key layout, built byte by byte so that the tests
// do not lean on the writer they check: lead value 1, then per entry six key
// bytes (the position plus `keySalt` in the first, the position's high byte in
// the second, then 00 00 03 00, which marks the layout), the text length in
// units and the UTF-16LE text.
inline QByteArray SixByteKeyFile(const QStringList& texts, uint8_t keySalt = 0) {
    QByteArray bytes("\x01\x00\x00\x00", 4);
    for (int i = 0; i < texts.size(); ++i) {
        const char key[6] = {static_cast<char>((i + keySalt) & 0xFF),
                             static_cast<char>((i >> 8) & 0xFF),
                             0,
                             0,
                             3,
                             0};
        bytes.append(key, 6);
        const uint32_t length = static_cast<uint32_t>(texts[i].size());
        for (int b = 0; b < 4; ++b) {
            bytes.append(static_cast<char>((length >> (8 * b)) & 0xFF));
        }
        for (QChar c : texts[i]) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF));
            bytes.append(static_cast<char>(c.unicode() >> 8));
        }
    }
    return bytes;
}

inline void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray ReadFile(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << name.toStdString();
        return {};
    }
    return file.readAll();
}

// Every test works in its own scratch folder, made current as the work folder
// is while a selection is open, with the editor's state reset around it.
class WorkFolderTest : public ::testing::Test {
  public:
    static constexpr char kData[] = "0001-0002_3_4.dat";

  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        inside_.emplace(dir_.path());
        ASSERT_TRUE(inside_->Switched());
        TheEditorState() = EditorState();
    }
    void TearDown() override {
        inside_.reset();
        TheEditorState() = EditorState();
    }

    // Writes the data file and, when given, its original file.
    void WritePair(const QStringList& current, const std::optional<QStringList>& originals) {
        WriteFile(kData, SixByteKeyFile(current));
        if (originals) {
            WriteFile(QString::fromLatin1(kData) + ".org", SixByteKeyFile(*originals));
        }
    }
    static bool Exists(const QString& name) { return QFileInfo::exists(name); }

    QTemporaryDir dir_;
    std::optional<ScopedCurrentDirectory> inside_;
};

}  // namespace fixture
