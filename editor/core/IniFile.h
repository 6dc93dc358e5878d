#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A small INI store that reads and writes like the platform's private-profile
// functions: "[Section]" lines, then "Key=Value" lines. Writing a key changes
// its line in place and keeps every other line of the file, comments and
// unknown keys included. Section and key names compare without regard to case;
// blank lines, ";" comments and spaces around "=" are accepted on reading.
// The file is UTF-8 without a byte-order mark (a UTF-8 or UTF-16LE mark is
// accepted on reading).
class IniFile {
  public:
    // Reads `path`. A missing file gives an empty store and true; a file that
    // exists but cannot be read gives an empty store and false.
    bool Load(const QString& path);
    // Writes all lines to `path` in one piece (the old file is replaced only
    // once the new content is complete). Returns false on failure.
    bool Save(const QString& path) const;

    // The value of `key` in `section`, or nothing when either is missing.
    // Spaces around the value are dropped, and then one pair of matching
    // quotes, as the platform does; the writer quotes only the values that
    // would otherwise not read back unchanged.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // Sets `key` in `section`, adding the section and the key when missing.
    // A value cannot span lines: it is cut at its first line break.
    void SetValue(const QString& section, const QString& key, const QString& value);

    const QStringList& Lines() const { return lines_; }

  private:
    int FindSection(const QString& section) const;
    int FindKey(int sectionLine, const QString& key) const;
    int SectionEnd(int sectionLine) const;

    QStringList lines_;
};
