#pragma once

#include <QStringList>

// "glossary": the edition's glossary (glossary.tbx of the work folder) from
// the command line: list, add, remove, import and export.
int GlossaryCommand(const QString& command, QStringList args);
