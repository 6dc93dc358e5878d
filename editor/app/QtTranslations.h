#pragma once

class QCoreApplication;

// Installs Qt's own Japanese texts (qtbase_ja.qm from Qt's translations
// folder), so the file dialogs and the standard buttons read in Japanese like
// the rest of the editor. False when the file is not there; the editor then
// runs with Qt's English texts.
bool InstallQtTranslations(QCoreApplication& app);
