// The program's icon: the pictures the package installs are the drawing the
// window falls back to, and an installed theme icon wins over the drawing.
#include "qt/app_icon.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tamlo {
namespace {

// The share of pixels whose colour or opacity differs by more than a little
// between the two pictures (edge smoothing differs between renderers).
double DifferingShare(const QImage& first, const QImage& second)
{
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int distance = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                           std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            differing += distance > 48 ? 1 : 0;
        }
    }
    return static_cast<double>(differing) / (a.width() * a.height());
}

TEST(AppIconTest, PackagedPicturesShowTheWindowsDrawing)
{
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QString path = QStringLiteral(TAMLO_ICON_PICTURES_DIR "/%1x%1/").arg(size) +
                             QString::fromLatin1(AppIconThemeName) + ".png";
        const QImage packaged(path);
        ASSERT_FALSE(packaged.isNull()) << "missing " << path.toStdString();
        ASSERT_EQ(packaged.size(), QSize(size, size));
        const QImage drawn = DrawAppIconImage(size);
        EXPECT_LT(DifferingShare(packaged, drawn), 0.03);
        // The comparison itself tells pictures apart: a mirrored drawing
        // puts the link the other way round.
        EXPECT_GT(DifferingShare(packaged, drawn.mirrored(true, false)), 0.05);
    }
}

TEST(AppIconTest, InstalledThemeIconWinsOverTheDrawing)
{
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    const QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    // A hicolor theme whose icon is plain red, so it cannot pass for the drawing.
    const QString theme = themes.path() + QStringLiteral("/hicolor");
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/48x48/apps")));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    index.close();

    const QColor red(255, 0, 0);
    struct Case {
        const char* what;
        bool installed;
        QColor centre;
    };
    const Case cases[] = {
        {"no icon in the theme", false, QColor(DrawAppIconImage(48).pixel(2, 24))},
        {"icon in the theme", true, red},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        if (testCase.installed) {
            QImage plain(48, 48, QImage::Format_ARGB32);
            plain.fill(red);
            ASSERT_TRUE(
                plain.save(theme + QStringLiteral("/48x48/apps/") + QString::fromLatin1(AppIconThemeName) + ".png"));
        }
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
        const QImage shown = AppIcon().pixmap(48, 48).toImage();
        QIcon::setThemeSearchPaths(searchPaths);
        QIcon::setThemeName(themeName);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(QColor(shown.pixel(2, 24)), testCase.centre);
    }
}

}  // namespace
}  // namespace tamlo
