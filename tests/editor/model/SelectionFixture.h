#pragma once

#include "TextSelection.h"
#include "WorkFolderFixture.h"

#include <QDir>

using fixture::SixByteKeyFile;

// The model tests' scratch work folder, with the file helpers as members.
class SelectionFolderTest : public fixture::WorkFolderTest {
  protected:
    static void Write(const QString& name, const QByteArray& bytes) {
        fixture::WriteFile(name, bytes);
    }
    static QByteArray Read(const QString& name) { return fixture::ReadFile(name); }
    static void MakeFolder(const QString& name) { ASSERT_TRUE(QDir().mkdir(name)); }

    using fixture::WorkFolderTest::WritePair;
    // Writes the data file and, unless `originals` is null, its original file.
    void WritePair(const QStringList& current, const QStringList* originals) {
        WritePair(current,
                  originals != nullptr ? std::optional<QStringList>(*originals) : std::nullopt);
    }
};
