/*
 * Builds JSON text by hand, as bytes in a QByteArray. TableToJson writes the frame and AppendEntry
 * the single entries, whose texts go through AppendJsonString, which other commands use for their
 * own output too.
 */
#include "Json.h"

namespace {
constexpr char16_t kFirstPrintable = 0x20;
constexpr char16_t kLastAscii = 0x7E;

}  // namespace

void AppendJsonString(QByteArray& out, const QString& text) {
    out.append('"');
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out.append('\\').append(static_cast<char>(u));
        } else if (u >= kFirstPrintable && u <= kLastAscii) {
            out.append(static_cast<char>(u));
        } else {
            // QByteArray::number gives no leading zeros, but JSON wants four digits: a line feed
            // is "a", padded to "000a".
            out.append("\\u").append(QByteArray::number(u, 16).rightJustified(4, '0'));
        }
    }
    out.append('"');
}

namespace {
void AppendEntry(QByteArray& out, const TextEntry& entry) {
    const auto* key = reinterpret_cast<const char*>(entry.Key.data());
    // Capped, so that a KeyLength above kMaxKeyLength does not make the read go further.
    const qsizetype keyLength = qMin<qsizetype>(entry.KeyLength, TextEntry::kMaxKeyLength);
    out.append("{\"key\": \"").append(QByteArray(key, keyLength).toHex());
    out.append("\", \"text\": ");
    AppendJsonString(out, entry.Text);
    out.append('}');
}
}  // namespace

QByteArray TableToJson(DataFileKind kind, const TextTable& table) {
    QByteArray out;
    out.append("{\"kind\": ").append(QByteArray::number(static_cast<int>(kind)));
    out.append(", \"lead\": ").append(QByteArray::number(table.LeadValue));
    out.append(", \"entries\": [");
    for (int i = 0; i < table.Count(); ++i) {
        out.append(i == 0 ? "" : ", ");
        AppendEntry(out, table.At(i));
    }
    out.append("]}\n");
    return out;
}
