#pragma once

#include <QString>

// A piece of plain text that every match of a regular expression contains,
// found by reading the pattern's top level: texts without it cannot match,
// and looking for it costs far less than running the expression. Anything
// the reading is not sure of gives no piece (empty) rather than a wrong one:
// alternatives at the top level, options set inside the pattern, \Q quoting,
// escapes that take arguments, braces that are not a plain count.
//
// Without `caseSensitive` the piece holds only characters whose other cases
// are exactly the plain ASCII ones or that have no case at all (kana, kanji,
// digits, punctuation), so that a search for it ignoring ASCII case finds
// every text the expression could match ignoring case; i, k and s are left
// out, as they match İ, ı, the Kelvin sign and the long s.
QString RequiredLiteral(const QString& pattern, bool caseSensitive);
