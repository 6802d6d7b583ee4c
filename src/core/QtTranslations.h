#pragma once
// Qt's own texts (file choosers, context menus of text fields, standard
// buttons) in French, like the rest of the program.
class QCoreApplication;

namespace Fncts {

// Installs Qt's French translations (qtbase_fr.qm from the system's Qt
// translations folder) into app. False when they could not be found: Qt's
// texts then stay in English.
bool InstallQtTranslations(QCoreApplication& app);

} // namespace Fncts
