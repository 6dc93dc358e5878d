// The bytes as a glossary, read both as TBX and as CSV. A refused file names
// why and leaves the glossary as it was; a read one writes and reads back as
// the same terms through our own writer (TBX keeps what XML can carry), and
// every term found in a source points inside it and at a known term.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "Glossary.h"
#include "GlossaryMatcher.h"
#include "Require.h"
#include "Tmx.h"

namespace {
// Each probe is a pass of the matcher: the first few sources are enough.
constexpr int kProbedTerms = 4;

bool IsXmlTerm(const GlossaryTerm& term) {
    if (!IsXmlText(term.source) || !IsXmlText(term.note)) {
        return false;
    }
    for (const QString& target : term.targets) {
        if (!IsXmlText(target)) {
            return false;
        }
    }
    return true;
}

void CheckRefused(const GlossaryRead& read, const Glossary& glossary) {
    LW_REQUIRE(!read.reason.isEmpty() && read.line >= 0);
    LW_REQUIRE(glossary.Terms().isEmpty());
}

void CheckMatches(const Glossary& glossary) {
    const GlossaryMatcher matcher(glossary);
    const QList<GlossaryTerm>& terms = glossary.Terms();
    for (int i = 0; i < terms.size() && i < kProbedTerms; ++i) {
        const QString& text = terms[i].source;
        for (const TermMatch& m : matcher.FindInOriginal(text)) {
            LW_REQUIRE(m.term >= 0 && m.term < terms.size());
            LW_REQUIRE(m.at >= 0 && m.length > 0 && m.at + m.length <= text.size());
        }
    }
}

void CheckTbx(const QByteArray& bytes) {
    Glossary glossary;
    const GlossaryRead read = ParseTbx(bytes, &glossary);
    if (!read.ok) {
        CheckRefused(read, glossary);
        return;
    }
    Glossary carried;
    for (const GlossaryTerm& term : glossary.Terms()) {
        if (IsXmlTerm(term)) {
            carried.Put(term);
        }
    }
    Glossary again;
    LW_REQUIRE(ParseTbx(WriteTbx(glossary), &again).ok);
    LW_REQUIRE(again.Terms() == carried.Terms());
    CheckMatches(glossary);
}

void CheckCsv(const QByteArray& bytes) {
    Glossary glossary;
    const GlossaryRead read = ParseGlossaryCsv(bytes, &glossary);
    if (!read.ok) {
        CheckRefused(read, glossary);
        return;
    }
    Glossary again;
    LW_REQUIRE(ParseGlossaryCsv(WriteGlossaryCsv(glossary), &again).ok);
    LW_REQUIRE(again.Terms() == glossary.Terms());
    CheckMatches(glossary);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    CheckTbx(bytes);
    CheckCsv(bytes);
    return 0;
}
