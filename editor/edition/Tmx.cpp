/*
 * Converts pairs of texts to a TMX document and back. Writing checks each unit first and leaves
 * out those XML cannot carry, while carriage returns go out as references so that they survive a
 * read. Reading is a single forward pass: ParseTmx looks for units, ReadTu collects one and
 * ReadSeg its text, each consuming input through the matching end tag so the caller resumes right
 * after it. Languages are compared by primary subtag alone. A parse error anywhere discards all
 * units read so far.
 */
#include "Tmx.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kTmxVersion = QStringLiteral("1.4");
const QString kCreationTool = QStringLiteral("Lorewright");
const QString kCreationToolVersion = QStringLiteral("1");
constexpr char16_t kNonCharacterFffe = 0xFFFE;
constexpr char16_t kNonCharacterFfff = 0xFFFF;

// Inline codes of a <seg> hold the native markup of other tools, not text.
bool IsInlineCode(QStringView name) {
    return name == QLatin1String("bpt") || name == QLatin1String("ept") ||
           name == QLatin1String("it") || name == QLatin1String("ph") ||
           name == QLatin1String("ut");
}

// A reader turns a CR written as it is into LF (and CR LF into one LF), so
// every CR goes out as a character reference and comes back unchanged.
void WriteText(QXmlStreamWriter& xml, const QString& text) {
    // The pieces lie between the CRs: "a\r\nb" splits into "a" and "\nb", written as a, the
    // reference, then LF and b.
    const QStringList lines = text.split(QChar(u'\r'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            xml.writeEntityReference(QStringLiteral("#13"));
        }
        if (!lines[i].isEmpty()) {
            xml.writeCharacters(lines[i]);
        }
    }
}

void WriteTuv(QXmlStreamWriter& xml, const QString& language, const QString& text) {
    xml.writeStartElement(QStringLiteral("tuv"));
    xml.writeAttribute(QStringLiteral("xml:lang"), language);
    xml.writeStartElement(QStringLiteral("seg"));
    WriteText(xml, text);
    xml.writeEndElement();
    xml.writeEndElement();
}

// The text of a <seg>, the reader standing on its start; inline codes skipped.
QString ReadSeg(QXmlStreamReader& xml) {
    QString text;
    // Nesting level inside inline codes, 0 outside them; text is kept only at 0. Elements that are
    // not codes, such as <hi>, leave it at 0, so their text stays.
    int codeDepth = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Inside a code every nested element counts too, whatever its name, so that the end
            // tags bring the count back to 0 exactly when the outermost code closes.
            codeDepth += IsInlineCode(xml.name()) || codeDepth > 0 ? 1 : 0;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            codeDepth = codeDepth > 0 ? codeDepth - 1 : 0;
        } else if (token == QXmlStreamReader::Characters && codeDepth == 0) {
            // Text may arrive in several tokens, split by child elements or references, hence the
            // appending.
            text += xml.text();
        }
    }
    return text;
}

// The flags tell a <seg> that is present but empty from one that is absent; an empty text still
// counts as read.
struct UnitRead {
    TmxUnit unit;
    bool hasSource = false;
    bool hasTarget = false;
};

QString TuvLanguage(const QXmlStreamReader& xml) {
    const QXmlStreamAttributes attributes = xml.attributes();
    // TMX 1.4 names it xml:lang; older files "lang".
    const QStringView lang = attributes.value(
        QStringLiteral("http://www.w3.org/XML/1998/namespace"), QStringLiteral("lang"));
    // The namespaced attribute wins and the plain one is the fallback. Reducing to the primary
    // subtag lets "en-US" in a file meet "en" from the caller.
    return PrimaryLanguage(
        (lang.isEmpty() ? attributes.value(QStringLiteral("lang")) : lang).toString());
}

// Reads one <tu>, the reader standing on its start, up to its end.
UnitRead ReadTu(QXmlStreamReader& xml, const QString& source, const QString& target) {
    UnitRead read;
    QString language;
    // Counts only the <tu> and any open <tuv>; every other element is consumed whole, end tag
    // included, by the branch that meets it. Malformed input ends the loop through atEnd(), and
    // ParseTmx reports the error.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        const QStringView name = xml.name();
        if (name == QLatin1String("tuv")) {
            // Remembered for the <seg> that follows inside this <tuv>.
            language = TuvLanguage(xml);
            ++depth;
        } else if (name == QLatin1String("seg")) {
            const QString text = ReadSeg(xml);
            // The first <seg> of a language wins and later ones are ignored. When both languages
            // share a primary subtag, the first fills the source and the second the target.
            if (language == source && !read.hasSource) {
                read.unit.source = text;
                read.hasSource = true;
            } else if (language == target && !read.hasTarget) {
                read.unit.target = text;
                read.hasTarget = true;
            }
        } else if (name == QLatin1String("prop") && xml.attributes().value(QStringLiteral(
                                                        "type")) == QLatin1String(kTmxSourceProp)) {
            read.unit.place = xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else {
            // Skipping the whole subtree keeps anything nested in notes and other properties from
            // being taken for part of the unit.
            xml.skipCurrentElement();
        }
    }
    return read;
}

}  // namespace

bool IsXmlText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') {
            return false;
        }
        if (u == kNonCharacterFffe || u == kNonCharacterFfff) {
            return false;
        }
        // A surrogate is accepted only as a high one directly followed by a low one; the pair is
        // stepped over together, so a low one met on its own is an error.
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate()) {
                return false;
            }
            ++i;
        } else if (QChar::isLowSurrogate(u)) {
            return false;
        }
    }
    return true;
}

QString PrimaryLanguage(const QString& tag) {
    // Cuts at the first hyphen or underscore: "zh_Hant-TW" becomes "zh". A tag with neither is
    // kept whole, then trimmed and lowercased.
    const qsizetype dash = tag.indexOf(QRegularExpression(QStringLiteral("[-_]")));
    return (dash < 0 ? tag : tag.left(dash)).trimmed().toLower();
}

QByteArray WriteTmx(const QList<TmxUnit>& units, const QString& sourceLanguage,
                    const QString& targetLanguage, int* skipped) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("tmx"));
    xml.writeAttribute(QStringLiteral("version"), kTmxVersion);
    // The attributes written next still belong to this element; it is closed when <body> starts.
    xml.writeEmptyElement(QStringLiteral("header"));
    xml.writeAttribute(QStringLiteral("creationtool"), kCreationTool);
    xml.writeAttribute(QStringLiteral("creationtoolversion"), kCreationToolVersion);
    xml.writeAttribute(QStringLiteral("datatype"), QStringLiteral("plaintext"));
    xml.writeAttribute(QStringLiteral("segtype"), QStringLiteral("sentence"));
    xml.writeAttribute(QStringLiteral("adminlang"), QStringLiteral("en"));
    xml.writeAttribute(QStringLiteral("srclang"), sourceLanguage);
    xml.writeAttribute(QStringLiteral("o-tmf"), kCreationTool);
    xml.writeStartElement(QStringLiteral("body"));
    int left = 0;
    for (const TmxUnit& unit : units) {
        // Checked before <tu> is opened, so a unit is written complete or not at all.
        if (!IsXmlText(unit.source) || !IsXmlText(unit.target) || !IsXmlText(unit.place)) {
            ++left;
            continue;
        }
        xml.writeStartElement(QStringLiteral("tu"));
        if (!unit.place.isEmpty()) {
            xml.writeStartElement(QStringLiteral("prop"));
            xml.writeAttribute(QStringLiteral("type"), QLatin1String(kTmxSourceProp));
            WriteText(xml, unit.place);
            xml.writeEndElement();
        }
        WriteTuv(xml, sourceLanguage, unit.source);
        WriteTuv(xml, targetLanguage, unit.target);
        xml.writeEndElement();
    }
    // Also closes <body> and <tmx>, which are still open here.
    xml.writeEndDocument();
    if (skipped != nullptr) {
        *skipped = left;
    }
    return bytes;
}

TmxRead ParseTmx(const QByteArray& bytes, const QString& sourceLanguage,
                 const QString& targetLanguage) {
    TmxRead read;
    const QString source = PrimaryLanguage(sourceLanguage);
    const QString target = PrimaryLanguage(targetLanguage);
    QXmlStreamReader xml(bytes);
    // An empty or broken input reports the parser's own error; well-formed XML with another root
    // gets the fixed message.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("tmx")) {
        read.error = xml.hasError() ? xml.errorString() : QStringLiteral("not a TMX document");
        return read;
    }
    int units = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("tu")) {
            ++units;
            // Returns with the reader on this unit's end tag, so the loop goes on with the next
            // one.
            const UnitRead unit = ReadTu(xml, source, target);
            if (unit.hasSource && unit.hasTarget) {
                read.units.append(unit.unit);
            }
        }
    }
    // A fault late in the document voids everything before it, so a caller never gets part of a
    // memory.
    if (xml.hasError()) {
        read.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        read.units.clear();
        return read;
    }
    // A document without any <tu> passes this test and is read successfully as an empty list; only
    // units that all lack one of the languages are refused.
    if (units > 0 && read.units.isEmpty()) {
        read.error = QStringLiteral("no unit holds both %1 and %2").arg(source, target);
        return read;
    }
    read.ok = true;
    return read;
}

TmxRead ReadTmxFile(const QString& path, const QString& sourceLanguage,
                    const QString& targetLanguage) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // `ok` stays false by default, so setting the error is enough to report the failure.
        TmxRead read;
        read.error = file.errorString();
        return read;
    }
    return ParseTmx(file.readAll(), sourceLanguage, targetLanguage);
}
