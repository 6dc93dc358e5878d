#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Translation memories as TMX 1.4 files, the exchange format of translation
// tools: one <tu> per pair, a <tuv> per language, the text in its <seg>.

// The <prop> type naming the data file and entry a pair came from, "file:no".
inline constexpr char kTmxSourceProp[] = "x-lorewright-source";

struct TmxUnit {
    QString source;
    QString target;
    QString place;  // the x-lorewright-source property; empty: none

    bool operator==(const TmxUnit&) const = default;
};

// Whether XML 1.0 can carry `text`: no control characters but tab, LF and CR,
// no lone surrogate, no U+FFFE or U+FFFF.
bool IsXmlText(const QString& text);

// The TMX document of `units`. Units whose texts XML cannot carry are left
// out; their count goes to `skipped`.
QByteArray WriteTmx(const QList<TmxUnit>& units, const QString& sourceLanguage,
                    const QString& targetLanguage, int* skipped = nullptr);

struct TmxRead {
    bool ok = false;
    QString error;  // why the file was refused, in English for the log
    QList<TmxUnit> units;
};

// The primary subtag of a language tag, lowercased: "en" for "en-US".
QString PrimaryLanguage(const QString& tag);

// Reads the units of a TMX document: in each <tu> the <tuv> whose xml:lang
// has the primary subtag of `sourceLanguage` gives the source, the one of
// `targetLanguage` the target; a <tu> without both is passed over. Refused:
// malformed XML, a root other than <tmx>, and a document with units none of
// which holds both languages.
TmxRead ParseTmx(const QByteArray& bytes, const QString& sourceLanguage,
                 const QString& targetLanguage);
TmxRead ReadTmxFile(const QString& path, const QString& sourceLanguage,
                    const QString& targetLanguage);
