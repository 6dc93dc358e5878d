#pragma once

#include "GlossaryMatcher.h"
#include "TextChecks.h"
#include "TextTable.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

// The glossary's checks of a changed text against its original: a preferred
// term of the original none of whose translations was used (term), a
// forbidden translation used (forbidden), a term to keep as it is that the
// translation dropped (untranslated-term). Equal texts have none.

CheckKinds CheckGlossaryText(const GlossaryMatcher& matcher, QStringView original,
                             QStringView current);

// The glossary's problems of every changed entry of a table paired with its
// usable original, in entry order, checked on the pool's threads; nothing
// when the counts differ or the glossary is empty.
QList<EntryProblem> CheckGlossaryTables(const GlossaryMatcher& matcher, const TextTable& original,
                                        const TextTable& current);

// A work folder's glossary as the checks use it: a matcher when it has terms;
// when glossary.tbx does not read, none and why.
struct FolderGlossary {
    std::shared_ptr<const GlossaryMatcher> matcher;
    QString unreadable;  // "PATH:LINE: REASON"; empty when it read or is not there
};
FolderGlossary LoadFolderGlossary(const QString& workFolder);

// "用語集を読めません（用語のチェックはしません）:" and the file, line and
// reason, as the editor tells it.
QString GlossaryNotCheckedText(const QString& unreadable);
