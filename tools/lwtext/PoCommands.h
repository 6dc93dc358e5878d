#pragma once

#include <QString>

class Reporter;

// "po-export DIR OUT.po" and "po-import [--fuzzy] DIR IN.po": the edition's
// texts exchanged with translation tools as a gettext PO file; --fuzzy takes
// fuzzy messages too, marking their entries for review.
bool IsPoCommand(const QString& command);
int PoExportCommand(Reporter& reporter, const QString& folder, const QString& poPath);
int PoImportCommand(Reporter& reporter, const QString& folder, const QString& poPath,
                    bool takeFuzzy = false);
