/*
 * Turns the boxes file of a work folder into BoxProfile values and back. Reading goes from the
 * bytes through checks of the top level to one ReadBox per array element, where BoxFields hands
 * out typed values and remembers the first fault; a single faulty box makes the whole read
 * Unreadable. Writing builds the text by hand to keep key order and layout fixed, and leaves only
 * the escaping of strings to Qt's JSON writer. WriteBoxProfiles reads the existing file before it
 * replaces it.
 */
#include "BoxProfileFile.h"

#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <cmath>
#include <optional>

namespace {

// Bounds of the numbers a box takes; past them a value is a typo.
constexpr int kMaxPixels = 1'000'000;
constexpr int kMaxFontSize = 4096;
constexpr int kMaxLines = 10'000;
constexpr int kMaxEntry = 1'000'000'000;

// A key that ReadBox is to accept has to be listed here, or the box is refused before its fields
// are read.
const QStringList kKnownKeys = {u"files"_qs,  u"entries"_qs,       u"font"_qs,  u"size"_qs,
                                u"widths"_qs, u"default-width"_qs, u"width"_qs, u"lines"_qs,
                                u"wraps"_qs,  u"fixed"_qs};

// Collects the first fault of one box, named with the box's number.
class BoxFields {
  public:
    BoxFields(const QJsonObject& object, int index) : object_(object), index_(index) {}

    const QString& Error() const { return error_; }
    bool Has(const QString& key) const { return object_.contains(key); }

    QString Text(const QString& key) {
        const QJsonValue value = object_.value(key);
        if (!value.isString() || value.toString().isEmpty()) {
            Fail(key, u"空でない文字列ではありません"_qs);
            return {};
        }
        return value.toString();
    }

    // On a fault this returns 0 and records the error, so callers can read on without checking;
    // ReadBox drops the box at the end if an error was recorded.
    int Number(const QString& key, int low, int high) {
        const std::optional<int> number = WholeNumber(object_.value(key), low, high);
        if (!number) {
            Fail(key, QStringLiteral("%1 から %2 までの整数ではありません").arg(low).arg(high));
            return 0;
        }
        return *number;
    }

    bool Flag(const QString& key) {
        const QJsonValue value = object_.value(key);
        if (!value.isBool()) {
            Fail(key, u"true か false ではありません"_qs);
        }
        return value.toBool();
    }

    void Fail(const QString& key, const QString& why) {
        // Later faults are ignored, so the order of the checks in ReadBox decides which one the
        // user sees.
        if (error_.isEmpty()) {
            // Passing `key` and `why` in one arg() call fills both places at once, so a "%3"
            // inside a key from the file is not taken for a placeholder.
            error_ =
                QStringLiteral("箱 %1 の \"%2\" が読めません: %3").arg(index_ + 1).arg(key, why);
        }
    }

    static std::optional<int> WholeNumber(const QJsonValue& value, int low, int high) {
        if (!value.isDouble()) {
            return std::nullopt;
        }
        const double number = value.toDouble();
        // JSON numbers arrive as doubles: 3.0 passes as 3, 3.5 does not. The range is checked
        // before the cast, which would be undefined for a value an int cannot hold.
        if (number != std::floor(number) || number < low || number > high) {
            return std::nullopt;
        }
        return static_cast<int>(number);
    }

  private:
    QJsonObject object_;
    int index_;
    QString error_;
};

void ReadEntries(BoxFields& fields, BoxProfile& box) {
    if (!fields.Has(u"entries"_qs)) {
        return;
    }
    const QStringList ends = fields.Text(u"entries"_qs).split(u'-');
    bool firstOk = false;
    bool lastOk = false;
    box.firstEntry = ends.value(0).toInt(&firstOk);
    // A single number is a range of one: "7" gives 7 to 7, and "1-40" gives 1 to 40. "-5" splits
    // into an empty text and "5", so its first half fails, and "40-1" is refused below for running
    // backwards.
    box.lastEntry = ends.size() == 2 ? ends.value(1).toInt(&lastOk) : box.firstEntry;
    lastOk = ends.size() == 1 ? firstOk : lastOk;
    if (ends.size() > 2 || !firstOk || !lastOk || box.firstEntry < 1 ||
        box.lastEntry < box.firstEntry || box.lastEntry > kMaxEntry) {
        fields.Fail(u"entries"_qs, u"\"1-40\" の形の番号の範囲ではありません"_qs);
    }
}

void ReadMeasure(BoxFields& fields, BoxProfile& box) {
    const bool font = fields.Has(u"font"_qs) || fields.Has(u"size"_qs);
    const bool widths = fields.Has(u"widths"_qs) || fields.Has(u"default-width"_qs);
    // Equal flags mean that both ways of measuring are named, or neither. One key of a pair is
    // enough to choose it, and reading the pair then reports the missing partner: "size" alone
    // fails on "font".
    if (font == widths) {
        fields.Fail(
            u"font"_qs,
            u"\"font\" と \"size\" か、\"widths\" と \"default-width\" の一方が要ります"_qs);
        return;
    }
    if (font) {
        box.font = fields.Text(u"font"_qs);
        box.size = fields.Number(u"size"_qs, 1, kMaxFontSize);
    } else {
        box.widths = fields.Text(u"widths"_qs);
        box.defaultWidth = fields.Number(u"default-width"_qs, 0, kMaxPixels);
    }
}

void ReadFixed(BoxFields& fields, const QJsonObject& object, BoxProfile& box) {
    if (!object.contains(u"fixed"_qs)) {
        return;
    }
    const QJsonValue fixed = object.value(u"fixed"_qs);
    if (!fixed.isObject()) {
        fields.Fail(u"fixed"_qs, u"オブジェクトではありません"_qs);
        return;
    }
    const QJsonObject codes = fixed.toObject();
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        // A width of 0 is allowed, for a code that takes no room in the line.
        const std::optional<int> width = BoxFields::WholeNumber(it.value(), 0, kMaxPixels);
        if (it.key().isEmpty() || !width) {
            fields.Fail(u"fixed"_qs,
                        QStringLiteral("\"%1\" の幅が 0 から %2 までの整数ではありません")
                            .arg(it.key())
                            .arg(kMaxPixels));
            return;
        }
        box.fixed.insert(it.key(), *width);
    }
}

std::optional<BoxProfile> ReadBox(const QJsonValue& value, int index, QString& error) {
    // toObject() gives an empty object for any other value, so the fields exist early enough to
    // name the box's number in the fault below.
    BoxFields fields(value.toObject(), index);
    if (!value.isObject()) {
        fields.Fail(u"boxes"_qs, u"箱がオブジェクトではありません"_qs);
        error = fields.Error();
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    // Unknown keys are looked for before any field is read, so "widht" is reported as unknown and
    // not as a missing "width".
    for (const QString& key : object.keys()) {
        if (!kKnownKeys.contains(key)) {
            fields.Fail(key, u"知らない項目です"_qs);
        }
    }
    BoxProfile box;
    box.files = fields.Text(u"files"_qs);
    ReadEntries(fields, box);
    ReadMeasure(fields, box);
    box.width = fields.Number(u"width"_qs, 1, kMaxPixels);
    box.lines = fields.Number(u"lines"_qs, 1, kMaxLines);
    box.wraps = fields.Flag(u"wraps"_qs);
    ReadFixed(fields, object, box);
    error = fields.Error();
    return error.isEmpty() ? std::optional<BoxProfile>(box) : std::nullopt;
}

// The 1-based line of byte `offset` (QJsonParseError counts bytes).
int LineAt(const QByteArray& bytes, qsizetype offset) {
    const qsizetype end = std::clamp<qsizetype>(offset, 0, bytes.size());
    return 1 + static_cast<int>(QByteArrayView(bytes).first(end).count('\n'));
}

BoxProfileRead Unreadable(const QString& error, int line = 0) {
    BoxProfileRead read;
    read.status = BoxProfileRead::Status::Unreadable;
    read.error = error;
    read.line = line;
    return read;
}

QString FilePath(const QString& workFolder) {
    return QDir(workFolder).filePath(QString::fromLatin1(kBoxProfileFileName));
}

// A JSON string literal for `text`, escaped as Qt's JSON writer escapes.
QByteArray JsonString(const QString& text) {
    // The text goes into a one-element array, and the brackets are cut off again: ["a"] is 5
    // bytes, of which the middle 3 remain.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

void AppendBox(QByteArray& out, const BoxProfile& box) {
    QList<QByteArray> fields;
    const auto add = [&fields](const char* key, const QByteArray& value) {
        fields.append("      \"" + QByteArray(key) + "\": " + value);
    };
    add("files", JsonString(box.files));
    // A box for every entry gets no "entries" key, since ReadEntries refuses a range that starts
    // at 0 and takes a missing key as 0 and 0.
    if (box.HasEntryRange()) {
        add("entries", JsonString(QStringLiteral("%1-%2").arg(box.firstEntry).arg(box.lastEntry)));
    }
    if (box.UsesFont()) {
        add("font", JsonString(box.font));
        add("size", QByteArray::number(box.size));
    } else {
        add("widths", JsonString(box.widths));
        add("default-width", QByteArray::number(box.defaultWidth));
    }
    add("width", QByteArray::number(box.width));
    add("lines", QByteArray::number(box.lines));
    add("wraps", box.wraps ? "true" : "false");
    if (!box.fixed.isEmpty()) {
        QList<QByteArray> codes;
        // QMap iterates in key order, so the codes come out in the same order at each save.
        for (auto it = box.fixed.begin(); it != box.fixed.end(); ++it) {
            codes.append("        " + JsonString(it.key()) + ": " + QByteArray::number(it.value()));
        }
        add("fixed", "{\n" + codes.join(",\n") + "\n      }");
    }
    out += "    {\n" + fields.join(",\n") + "\n    }";
}

}  // namespace

BoxProfileRead ParseBoxProfiles(const QByteArray& bytes) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return Unreadable(parseError.errorString(), LineAt(bytes, parseError.offset));
    }
    const QJsonObject top = document.object();
    // keys() is sorted, so "boxes" stands first here whatever the order in the file. The
    // comparison also refuses a missing or an extra key.
    if (!document.isObject() || top.keys() != QStringList{u"boxes"_qs, u"version"_qs}) {
        return Unreadable(u"\"version\" と \"boxes\" だけを持つオブジェクトではありません"_qs);
    }
    // With both bounds at the version, the result is that number or nothing, and an empty optional
    // never equals a number. A version written as a string is refused as well.
    if (BoxFields::WholeNumber(top.value(u"version"_qs), kBoxProfileVersion, kBoxProfileVersion) !=
        kBoxProfileVersion) {
        return Unreadable(
            QStringLiteral("\"version\" が %1 ではありません").arg(kBoxProfileVersion));
    }
    if (!top.value(u"boxes"_qs).isArray()) {
        return Unreadable(u"\"boxes\" が配列ではありません"_qs);
    }
    BoxProfileRead read;
    read.status = BoxProfileRead::Status::Read;
    const QJsonArray boxes = top.value(u"boxes"_qs).toArray();
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        QString error;
        const std::optional<BoxProfile> box = ReadBox(boxes.at(i), static_cast<int>(i), error);
        if (!box) {
            return Unreadable(error);
        }
        read.boxes.append(*box);
    }
    return read;
}

BoxProfileRead ReadBoxProfiles(const QString& workFolder) {
    QFile file(FilePath(workFolder));
    if (!file.exists()) {
        // The default status is Missing, which WriteBoxProfiles accepts, so the first save can
        // create the file.
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return Unreadable(file.errorString());
    }
    return ParseBoxProfiles(file.readAll());
}

QByteArray SerializeBoxProfiles(const QList<BoxProfile>& boxes) {
    QByteArray out =
        "{\n  \"version\": " + QByteArray::number(kBoxProfileVersion) + ",\n  \"boxes\": [";
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        out += i == 0 ? "\n" : ",\n";
        AppendBox(out, boxes[i]);
    }
    // An empty list closes on the same line as "boxes": [].
    out += boxes.isEmpty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

BoxProfileWrite WriteBoxProfiles(const QString& workFolder, const QList<BoxProfile>& boxes) {
    if (ReadBoxProfiles(workFolder).status == BoxProfileRead::Status::Unreadable) {
        return BoxProfileWrite::Unreadable;
    }
    return SaveFileSafely(FilePath(workFolder), SerializeBoxProfiles(boxes))
               ? BoxProfileWrite::Written
               : BoxProfileWrite::Failed;
}
