/*
 * Decides which box holds an entry, by its number and its file's name.
 */
#include "BoxProfile.h"

#include <QRegularExpression>

bool BoxProfile::Matches(const QString& fileName, int entryNo) const {
    // The range goes first, as it spares building the glob for entries outside it.
    return HoldsEntry(entryNo) && MatchesFile(fileName);
}

bool BoxProfile::MatchesFile(const QString& fileName) const {
    const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(files),
                                  QRegularExpression::CaseInsensitiveOption);
    return glob.match(fileName).hasMatch();
}

const BoxProfile* FindBox(const QList<BoxProfile>& boxes, const QString& fileName, int entryNo) {
    // Where boxes overlap, the earlier one wins.
    for (const BoxProfile& box : boxes) {
        if (box.Matches(fileName, entryNo)) {
            return &box;
        }
    }
    return nullptr;
}
