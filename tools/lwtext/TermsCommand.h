#pragma once

#include <QStringList>

// "terms DIR FILE NO": the glossary's terms found in one entry's original,
// as the edit dialog lists them.
int TermsCommand(const QString& command, QStringList args);
