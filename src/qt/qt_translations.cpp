/*
 * Installs Qt's Chinese translation only once its file has loaded; a failure at either step
 * returns false.
 */
#include "qt/qt_translations.h"

#include <QCoreApplication>

namespace tamlo {

bool InstallChineseQtTranslations(QTranslator& translator, const QString& folder)
{
    if (!translator.load(QStringLiteral("qtbase_zh_CN"), folder)) {
        return false;
    }
    return QCoreApplication::installTranslator(&translator);
}

}  // namespace tamlo
