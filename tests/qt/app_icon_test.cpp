// The program's icon: the pictures the package installs are the drawing the
// window falls back to, and an installed theme icon wins over the drawing.
#include "qt/app_icon.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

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

// A hicolor theme under `themes`, with room for a 48 px icon; empty on failure.
QString MakeHicolorTheme(const QTemporaryDir& themes)
{
    QString theme = themes.path() + QStringLiteral("/hicolor");
    QFile index(theme + QStringLiteral("/index.theme"));
    if (!themes.isValid() || !QDir().mkpath(theme + QStringLiteral("/48x48/apps")) ||
        !index.open(QIODevice::WriteOnly)) {
        return {};
    }
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    return theme;
}

// The program's icon in the theme, plain red, so it cannot pass for the drawing.
bool InstallRedIcon(const QString& theme)
{
    QImage plain(48, 48, QImage::Format_ARGB32);
    plain.fill(QColor(255, 0, 0));
    return plain.save(theme + QStringLiteral("/48x48/apps/") + QString::fromLatin1(AppIconThemeName) + ".png");
}

TEST(AppIconTest, InstalledThemeIconWinsOverTheDrawing)
{
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    const QTemporaryDir themes;
    const QString theme = MakeHicolorTheme(themes);
    ASSERT_FALSE(theme.isEmpty());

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
            ASSERT_TRUE(InstallRedIcon(theme));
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

// The start paints first and looks the theme up after: until the window's
// first paint the program shows the drawing, then the theme's icon.
TEST(AppIconTest, TheThemesIconComesRightAfterTheFirstPaint)
{
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    const QIcon applicationIcon = QApplication::windowIcon();
    const QTemporaryDir themes;
    const QString theme = MakeHicolorTheme(themes);
    ASSERT_FALSE(theme.isEmpty());
    ASSERT_TRUE(InstallRedIcon(theme));
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));

    const auto centre = [] { return QColor(QApplication::windowIcon().pixmap(48, 48).toImage().pixel(2, 24)); };
    const QColor drawn(DrawAppIconImage(48).pixel(2, 24));
    QApplication::setWindowIcon(DrawnAppIcon());
    {
        QWidget window;
        window.resize(100, 100);
        UseThemeIconAfterFirstPaint(window);
        QApplication::processEvents();
        EXPECT_EQ(centre(), drawn) << "looked up before the window painted";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return centre() == QColor(255, 0, 0); }, 2000))
            << "the theme's icon did not follow the first paint";
        EXPECT_EQ(window.windowIcon().pixmap(48, 48).toImage().pixel(2, 24), QColor(255, 0, 0).rgb())
            << "the window did not take the program's new icon";
    }
    QApplication::setWindowIcon(applicationIcon);
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

}  // namespace
}  // namespace tamlo
