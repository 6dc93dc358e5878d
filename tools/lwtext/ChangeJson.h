#pragma once

#include "EditionReplace.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Appends `{"file": FILE, "no": N` of one entry, left open for its fields.
void AppendEntryHead(QByteArray& out, const QString& file, int number);

// Appends `"changed": [{"file", "no", "before", "after"}, ...]` for the
// changes of the files in `written`, as the commands that rewrite texts print
// them (replace, wrap).
void AppendChanged(QByteArray& out, const QList<ReplaceChange>& changes,
                   const QStringList& written);
