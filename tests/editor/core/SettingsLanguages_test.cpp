/*
 * Writes small settings files, loads them and checks the two language tags, then saves and loads
 * again to see that the tags are unchanged. Each case has its own temporary folder, so no file
 * carries over to the next.
 */
#include "Settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The languages TMX files are tagged with come from the settings file, and
// saving the settings keeps what the user wrote there.
TEST(SettingsLanguagesTest, ReadWithDefaultsAndKeptOnSave) {
    struct Case {
        const char* file;
        const char* source;
        const char* target;
    };
    // A missing key, a value of spaces only and a key in another section all give the default;
    // outer spaces are trimmed, so " de " loads as "de".
    const Case cases[] = {
        {"", "en", "ja"},
        {"[Lorewright]\r\nSourceLanguage=en-US\r\nTargetLanguage=ja-JP\r\n", "en-US", "ja-JP"},
        {"[Lorewright]\r\nTargetLanguage=ko\r\n", "en", "ko"},
        {"[Lorewright]\r\nSourceLanguage=  \r\nTargetLanguage= de \r\n", "en", "de"},
        {"[Other]\r\nSourceLanguage=fr\r\n", "en", "ja"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("Lorewright.ini");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        file.close();
        EditorState state;
        // A value set beforehand must not survive: loading has to replace it even when the file
        // names no source language.
        state.SourceLanguage = "xx";
        LoadSettings(state, path);
        EXPECT_EQ(state.SourceLanguage, QString::fromLatin1(c.source)) << c.file;
        EXPECT_EQ(state.TargetLanguage, QString::fromLatin1(c.target)) << c.file;

        ASSERT_TRUE(SaveSettings(state, path));
        EditorState again;
        LoadSettings(again, path);
        EXPECT_EQ(again.SourceLanguage, state.SourceLanguage) << c.file;
        EXPECT_EQ(again.TargetLanguage, state.TargetLanguage) << c.file;
    }
}

}  // namespace
