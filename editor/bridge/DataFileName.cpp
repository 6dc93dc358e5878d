/*
 * Checks a name against a fixed 13-character shape, walking the pattern, not the name, so any tail
 * passes: "0001-0002_3_4.dat" fits.
 */
#include "PackerBridge.h"

namespace {
// The pattern "dddd-dddd_d_d": a digit is 'd', every other character literal.
constexpr char kDataFileNamePattern[] = "dddd-dddd_d_d";
}  // namespace

bool IsDataFileName(const QString& name) {
    const int length = static_cast<int>(sizeof(kDataFileNamePattern)) - 1;
    for (int i = 0; i < length; ++i) {
        if (i >= name.size()) {
            return false;
        }
        const char16_t c = name.at(i).unicode();
        const char want = kDataFileNamePattern[i];
        // ASCII digits only; QChar::isDigit would also accept full-width ones.
        const bool fits = want == 'd' ? (c >= u'0' && c <= u'9') : c == char16_t(want);
        if (!fits) {
            return false;
        }
    }
    return true;
}
