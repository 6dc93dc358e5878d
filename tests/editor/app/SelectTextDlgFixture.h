#pragma once

#include "EditorState.h"
#include "RecordingReporter.h"
#include "ScopedCurrentDirectory.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace editing_test {

// A data file in the six-byte-key layout, built byte by byte so the dialog
// tests do not lean on the writer: lead value 1, then per entry six key bytes
// (the position in the first two, then 00 00 03 00, which marks the layout),
// the text length in units and the UTF-16LE text.
inline QByteArray SixByteKeyFile(const QStringList& texts) {
    QByteArray bytes("\x01\x00\x00\x00", 4);
    for (int i = 0; i < texts.size(); ++i) {
        const char key[6] = {
            static_cast<char>(i & 0xFF), static_cast<char>((i >> 8) & 0xFF), 0, 0, 3, 0};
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
// is while the dialog runs, with the editor's state reset.
class WorkFolderTest : public ::testing::Test {
  protected:
    static constexpr char kData[] = "0001-0002_3_4.dat";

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

    void WritePair(const QStringList& current, const std::optional<QStringList>& originals) {
        WriteFile(kData, SixByteKeyFile(current));
        if (originals) {
            WriteFile(QString::fromLatin1(kData) + ".org", SixByteKeyFile(*originals));
        }
    }
    static bool Exists(const QString& name) { return QFileInfo::exists(name); }

    QTemporaryDir dir_;
    std::optional<ScopedCurrentDirectory> inside_;
    RecordingReporter reporter_;
};

}  // namespace editing_test
