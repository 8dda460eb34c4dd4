#pragma once

#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace tamlo {

// Qt's own texts (an edit box's menu, a dialog's buttons) in Chinese, like the
// rest of the window, whatever the user's locale. Loads qtbase_zh_CN from the
// folder into the translator and installs it; the translator must outlive the
// widgets. Where the file is missing, installs nothing and returns false: the
// window then starts with Qt's English texts.
bool InstallChineseQtTranslations(QTranslator& translator,
                                  const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

}  // namespace tamlo
