/*
 * Moves the editor's state between EditorState and one section of an INI file. Loading reads each
 * stored field by key and replaces absent or unusable text with a default, so it reports no
 * failure. Saving first loads the existing file, changes the editor's own lines in memory and then
 * writes the whole, which keeps comments, foreign keys and the language tags. The window placement
 * travels as one hex string with a checksum, while numbered keys hold the column widths, setup
 * archives and search history. The forms without arguments apply the same work to the process-wide
 * state.
 */
#include "Settings.h"

#include "IniFile.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int kPlacementWords = WindowPlacement::kByteSize / 4;
constexpr int kHexPerByte = 2;
// 44 record bytes plus one checksum byte, two digits each: 90 characters.
constexpr int kPlacementHexLength = (WindowPlacement::kByteSize + 1) * kHexPerByte;
constexpr int kKeywordSlots = EditorState::kMaxSearchHistory;
// The reader's buffer holds 1,024 units with the terminator.
constexpr int kMaxValueLength = 1023;

using PlacementWords = std::array<uint32_t, kPlacementWords>;
using PlacementBytes = std::array<uint8_t, WindowPlacement::kByteSize>;

// The record's fields in their stored order.
PlacementWords ToWords(const WindowPlacement& p) {
    // This order is the file format, and FromWords must mirror it. The casts keep the bit pattern,
    // so a minX of -1 is stored as FFFFFFFF and comes back as -1.
    return {p.length,
            p.flags,
            p.showCmd,
            static_cast<uint32_t>(p.minX),
            static_cast<uint32_t>(p.minY),
            static_cast<uint32_t>(p.maxX),
            static_cast<uint32_t>(p.maxY),
            static_cast<uint32_t>(p.normalLeft),
            static_cast<uint32_t>(p.normalTop),
            static_cast<uint32_t>(p.normalRight),
            static_cast<uint32_t>(p.normalBottom)};
}

WindowPlacement FromWords(const PlacementWords& w) {
    WindowPlacement p;
    p.length = w[0];
    p.flags = w[1];
    p.showCmd = w[2];
    p.minX = static_cast<int32_t>(w[3]);
    p.minY = static_cast<int32_t>(w[4]);
    p.maxX = static_cast<int32_t>(w[5]);
    p.maxY = static_cast<int32_t>(w[6]);
    p.normalLeft = static_cast<int32_t>(w[7]);
    p.normalTop = static_cast<int32_t>(w[8]);
    p.normalRight = static_cast<int32_t>(w[9]);
    p.normalBottom = static_cast<int32_t>(w[10]);
    return p;
}

// Returns -1 for anything but an ASCII hex digit. Lower case is accepted too, although
// EncodePlacement writes upper case.
int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    return -1;
}

// Decodes `count` bytes of two hex digits each; false on a non-hex character.
bool ParseHexBytes(QStringView hex, uint8_t* out, int count) {
    // Indexes without a bounds check, so the caller must supply at least two characters per byte.
    // On a bad digit the bytes before it are already in `out`; DecodePlacement then drops the
    // whole buffer.
    for (int i = 0; i < count; ++i) {
        const int high = HexDigit(hex[i * kHexPerByte]);
        const int low = HexDigit(hex[i * kHexPerByte + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

// The integer reading of the platform: optional sign, decimal digits up to the
// first other character; nothing readable gives 0. Out-of-range values clamp.
int32_t ParseProfileInt(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    // One above the largest int32_t, so that -2147483648 can still be reached once the sign is
    // applied.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // Clamping at each digit keeps the product far inside 64 bits however long the digit run
        // is.
        value = std::min(value * 10 + (text[i].unicode() - u'0'), kLimit);
    }
    // The positive side ends one lower: 99999999999 gives 2147483647, and with a minus sign
    // -2147483648.
    value = negative ? -value : std::min(value, kLimit - 1);
    return static_cast<int32_t>(value);
}

// At most 1,023 units, without a high surrogate cut off from its partner.
QString LimitValue(const QString& value) {
    if (value.size() <= kMaxValueLength) {
        return value;
    }
    QString limited = value.left(kMaxValueLength);
    // When unit 1,023 is the first half of a surrogate pair, it goes too and 1,022 units remain.
    if (limited.back().isHighSurrogate()) {
        limited.chop(1);
    }
    return limited;
}

QString PlacementKey() {
    return QStringLiteral("WindowPlacement");
}
QString ColumnWidthKey(int i) {
    return QStringLiteral("ColumnWidth%1").arg(i);
}
// The file dialogs' folders; written only once known, so a settings file of an
// editor that never used them keeps just the keys above.
QString LastCffFolderKey() {
    return QStringLiteral("LastCffFolder");
}
QString LastCffArchiveKey() {
    return QStringLiteral("LastCffArchive");
}
QString SetupArchiveKey(int i) {
    return QStringLiteral("SetupArchive%1").arg(i);
}
QString SourceLanguageKey() {
    return QStringLiteral("SourceLanguage");
}
QString TargetLanguageKey() {
    return QStringLiteral("TargetLanguage");
}
// A language tag as the settings file gives it; the default for none.
QString LanguageValue(const IniFile& ini, const QString& section, const QString& key,
                      const QString& fallback) {
    // Value trims before it takes the quotes away, so spaces inside the quotes are still there and
    // need this second trim.
    const QString value = ini.Value(section, key).value_or(QString()).trimmed();
    return value.isEmpty() ? fallback : value;
}
// The slot is padded to three digits: slot 7 is SearchKeyword007.
QString KeywordKey(int i) {
    return QStringLiteral("SearchKeyword%1").arg(i, 3, 10, QChar(u'0'));
}

}  // namespace

QString EncodePlacement(const WindowPlacement& placement) {
    PlacementBytes bytes{};
    const PlacementWords words = ToWords(placement);
    for (int i = 0; i < kPlacementWords; ++i) {
        // Fixes the byte order whatever the machine's own: a length of 44 becomes 2C 00 00 00.
        qToLittleEndian(words[i], bytes.data() + i * 4);
    }
    QString hex;
    hex.reserve(kPlacementHexLength);
    unsigned sum = 0;
    for (uint8_t b : bytes) {
        hex += QStringLiteral("%1").arg(b, 2, 16, QChar(u'0')).toUpper();
        sum += b;
    }
    // The low byte of the sum closes the string. A record whose only non-zero field is a length of
    // 44 ends in 2C.
    hex += QStringLiteral("%1").arg(sum & 0xFF, 2, 16, QChar(u'0')).toUpper();
    return hex;
}

WindowPlacement DecodePlacement(QStringView value) {
    // Must come before the parsing, which relies on all 90 characters being there. A missing key
    // arrives as empty text and leaves here with the default record.
    if (value.size() != kPlacementHexLength) {
        return {};
    }
    PlacementBytes bytes{};
    uint8_t checksum = 0;
    if (!ParseHexBytes(value, bytes.data(), WindowPlacement::kByteSize) ||
        !ParseHexBytes(value.mid(WindowPlacement::kByteSize * kHexPerByte), &checksum, 1)) {
        return {};
    }
    unsigned sum = 0;
    for (uint8_t b : bytes) {
        sum += b;
    }
    // Catches a damaged or hand-edited record: if the first byte 2C is changed to 2D, the sum
    // rises by one and no longer matches. Bytes that merely changed places go unnoticed, since the
    // sum ignores order.
    if ((sum & 0xFF) != checksum) {
        return {};
    }
    PlacementWords words{};
    for (int i = 0; i < kPlacementWords; ++i) {
        words[i] = qFromLittleEndian<uint32_t>(bytes.data() + i * 4);
    }
    const WindowPlacement placement = FromWords(words);
    // The dialog relies on the length field being 0 (nothing stored) or 44.
    if (placement.length != 0 && placement.length != WindowPlacement::kFilledLength) {
        return {};
    }
    return placement;
}

void LoadSettings(EditorState& state, const QString& path) {
    IniFile ini;
    ini.Load(path);  // a missing or unreadable file reads as empty
    const QString section = QString::fromLatin1(kSettingsSection);
    state.ReplaceAllSameOriginal = false;
    state.SelectDialogPlacement = DecodePlacement(ini.Value(section, PlacementKey()).value_or(""));
    for (int i = 0; i < EditorState::kColumnCount; ++i) {
        // A missing or unreadable width becomes 0.
        state.SelectColumnWidths[i] =
            ParseProfileInt(ini.Value(section, ColumnWidthKey(i)).value_or(QString()));
    }
    state.LastCffFolder = ini.Value(section, LastCffFolderKey()).value_or(QString());
    state.LastCffArchive = ini.Value(section, LastCffArchiveKey()).value_or(QString());
    // Emptied first, since the loop appends and a second load would otherwise double the list.
    state.SetupArchives.clear();
    for (int i = 0; i < EditorState::kMaxSetupArchives; ++i) {
        const QString archive = ini.Value(section, SetupArchiveKey(i)).value_or(QString());
        // Gaps close up: with only slots 0 and 2 filled, the list holds two entries at 0 and 1.
        if (!archive.isEmpty()) {
            state.SetupArchives.append(archive);
        }
    }
    // A fresh record supplies the default languages, so a reload without these keys returns to
    // them instead of keeping the state's earlier tags.
    const EditorState defaults;
    state.SourceLanguage =
        LanguageValue(ini, section, SourceLanguageKey(), defaults.SourceLanguage);
    state.TargetLanguage =
        LanguageValue(ini, section, TargetLanguageKey(), defaults.TargetLanguage);
    state.SearchHistory.clear();
    for (int slot = 0; slot < kKeywordSlots; ++slot) {
        // Cut before the test for empty; an empty slot is skipped and does not end the scan, so
        // later keywords still load in slot order.
        const QString keyword = LimitValue(ini.Value(section, KeywordKey(slot)).value_or(""));
        if (!keyword.isEmpty()) {
            state.SearchHistory.append(keyword);
        }
    }
}

bool SaveSettings(const EditorState& state, const QString& path) {
    IniFile ini;
    // A file that exists but cannot be read is not overwritten: its other lines
    // would be lost.
    if (!ini.Load(path)) {
        return false;
    }
    const QString section = QString::fromLatin1(kSettingsSection);
    ini.SetValue(section, PlacementKey(), EncodePlacement(state.SelectDialogPlacement));
    for (int i = 0; i < EditorState::kColumnCount; ++i) {
        ini.SetValue(section, ColumnWidthKey(i), QString::number(state.SelectColumnWidths[i]));
    }
    // Entries beyond the last slot LoadSettings looks at are not written. The list index becomes
    // the slot number, which preserves the most-recent-first order.
    const int stored = std::min<int>(state.SearchHistory.size(), kKeywordSlots);
    for (int i = 0; i < stored; ++i) {
        ini.SetValue(section, KeywordKey(i), state.SearchHistory[i]);
    }
    // While the folder is unknown, a line already in the file is left as it is.
    if (!state.LastCffFolder.isEmpty()) {
        ini.SetValue(section, LastCffFolderKey(), state.LastCffFolder);
    }
    if (!state.LastCffArchive.isEmpty()) {
        ini.SetValue(section, LastCffArchiveKey(), state.LastCffArchive);
    }
    const int archives = std::min<int>(state.SetupArchives.size(), EditorState::kMaxSetupArchives);
    for (int i = 0; i < archives; ++i) {
        ini.SetValue(section, SetupArchiveKey(i), state.SetupArchives[i]);
    }
    // Up to here just the lines in memory have changed. Save replaces the file in one step, so a
    // failed write returns false and leaves the old settings in place.
    return ini.Save(path);
}

void LoadSettings() {
    LoadSettings(TheEditorState(), QString::fromLatin1(kSettingsFileName));
}

bool SaveSettings() {
    return SaveSettings(TheEditorState(), QString::fromLatin1(kSettingsFileName));
}
