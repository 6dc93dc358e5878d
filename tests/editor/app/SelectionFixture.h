#pragma once

#include "ScopedCurrentDirectory.h"
#include "TextSelection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Data files in the six-byte-key layout, built byte by byte so that the tests
// do not depend on the writer they check: lead value 1, then per entry a key
// of six bytes (the entry's position in the first two, then 00 00 03 00, which
// marks the layout), the text length in units and the UTF-16LE text.
inline QByteArray SixByteKeyFile(const QStringList& texts, uint8_t keySalt = 0) {
    QByteArray bytes("\x01\x00\x00\x00", 4);
    for (int i = 0; i < texts.size(); ++i) {
        const char key[6] = {
            static_cast<char>((i + keySalt) & 0xFF), static_cast<char>(i >> 8), 0, 0, 3, 0};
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

// Each test works in a scratch folder made current for its length, as the
// dialog works in the edition's work folder.
class SelectionFolderTest : public ::testing::Test {
  public:
    static constexpr char kData[] = "0001-0002_3_4.dat";

  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        inside_.emplace(dir_.path());
        ASSERT_TRUE(inside_->Switched());
    }
    void TearDown() override { inside_.reset(); }

    static void Write(const QString& name, const QByteArray& bytes) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray Read(const QString& name) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << name.toStdString();
            return {};
        }
        return file.readAll();
    }
    static bool Exists(const QString& name) { return QFileInfo::exists(name); }
    static void MakeFolder(const QString& name) { ASSERT_TRUE(QDir().mkdir(name)); }

    // Writes the data file and, unless `originals` is null, its original file.
    void WritePair(const QStringList& current, const QStringList* originals) {
        Write(kData, SixByteKeyFile(current));
        if (originals != nullptr) {
            Write(QString::fromLatin1(kData) + ".org", SixByteKeyFile(*originals));
        }
    }

    QTemporaryDir dir_;
    std::optional<ScopedCurrentDirectory> inside_;
};
