#include "BoxProfile.h"

#include <QRegularExpression>

bool BoxProfile::Matches(const QString& fileName, int entryNo) const {
    if (HasEntryRange() && (entryNo < firstEntry || entryNo > lastEntry)) {
        return false;
    }
    const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(files),
                                  QRegularExpression::CaseInsensitiveOption);
    return glob.match(fileName).hasMatch();
}

const BoxProfile* FindBox(const QList<BoxProfile>& boxes, const QString& fileName, int entryNo) {
    for (const BoxProfile& box : boxes) {
        if (box.Matches(fileName, entryNo)) {
            return &box;
        }
    }
    return nullptr;
}
