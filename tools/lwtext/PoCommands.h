#pragma once

#include <QString>

class Reporter;

// "po-export DIR OUT.po" and "po-import DIR IN.po": the edition's texts
// exchanged with translation tools as a gettext PO file.
bool IsPoCommand(const QString& command);
int PoExportCommand(Reporter& reporter, const QString& folder, const QString& poPath);
int PoImportCommand(Reporter& reporter, const QString& folder, const QString& poPath);
