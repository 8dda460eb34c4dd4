// The QR code's modules as any front end gets them: a square of a QR
// version's size with the three finder patterns where readers look for them.
// (tests/qt decodes the drawn picture with an independent reader.)
#include "app/qr_code.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/qr_picture.h"
#include "app/save_folder.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace tamlo {
namespace {

// The 7 x 7 finder pattern: a dark ring, a light ring, a dark 3 x 3 core.
bool FinderAt(const QrMatrix& code, int top, int left)
{
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 7; ++column) {
            const int ring = std::min(std::min(row, 6 - row), std::min(column, 6 - column));
            if (code.IsDark(top + row, left + column) != (ring != 1)) {
                return false;
            }
        }
    }
    return true;
}

TEST(QrCodeMatrixTest, IsAVersionSizedSquareWithItsThreeFinderPatterns)
{
    const std::string addresses[] = {"http://s.cn/1", "http://dwz.cn/abcdef", std::string(300, 'x'), "http://例子.cn/"};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        const std::optional<QrMatrix> code = QrCodeMatrix(address);
        ASSERT_TRUE(code.has_value());
        const int width = code->Width();
        EXPECT_GE(width, 21);
        EXPECT_LE(width, 177);
        EXPECT_EQ((width - 17) % 4, 0);
        EXPECT_TRUE(FinderAt(*code, 0, 0));
        EXPECT_TRUE(FinderAt(*code, 0, width - 7));
        EXPECT_TRUE(FinderAt(*code, width - 7, 0));
        EXPECT_FALSE(FinderAt(*code, width - 7, width - 7));
    }
    // A longer text needs a larger version.
    EXPECT_LT(QrCodeMatrix("http://s.cn/1")->Width(), QrCodeMatrix(std::string(300, 'x'))->Width());
}

TEST(QrCodeMatrixTest, TextTooLongForAnyVersionGivesNothing)
{
    EXPECT_FALSE(QrCodeMatrix(std::string(8000, 'x')).has_value());
}

// The picture both dialogs wrap: every module whole pixels, the quiet zone
// white, about 240 pixels for a short address and never fewer than 3 pixels
// a module for a long one.
TEST(QrPictureTest, ModulesAreWholePixelsInsideAWhiteQuietZone)
{
    const std::string addresses[] = {"http://s.cn/1", std::string(1000, 'x')};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address.size());
        const std::optional<QrMatrix> code = QrCodeMatrix(address);
        const std::optional<QrPicture> picture = QrPictureOf(address);
        ASSERT_TRUE(code.has_value() && picture.has_value());
        const int modules = code->Width() + 2 * QrQuietZoneModules;
        const int pixels = picture->pixelsPerModule;
        EXPECT_EQ(pixels, std::max(QrMinimumPixelsPerModule, QrTargetSide / modules));
        EXPECT_EQ(picture->side, modules * pixels);
        ASSERT_EQ(picture->gray.size(),
                  static_cast<std::size_t>(picture->side) * static_cast<std::size_t>(picture->side));
        int wrong = 0;
        for (int y = 0; y < picture->side; ++y) {
            for (int x = 0; x < picture->side; ++x) {
                const int row = y / pixels - QrQuietZoneModules;
                const int column = x / pixels - QrQuietZoneModules;
                const bool inCode = row >= 0 && column >= 0 && row < code->Width() && column < code->Width();
                const bool dark = inCode && code->IsDark(row, column);
                const std::uint8_t level =
                    picture->gray[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture->side) +
                                  static_cast<std::size_t>(x)];
                wrong += level != (dark ? 0 : 255) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(QrPictureOf("http://s.cn/1", 1)->side, QrCodeMatrix("http://s.cn/1")->Width() + 2 * QrQuietZoneModules);
    EXPECT_FALSE(QrPictureOf("http://s.cn/1", 0).has_value());
    EXPECT_FALSE(QrPictureOf(std::string(8000, 'x')).has_value());
}

TEST(SaveFolderTest, TheLastFolderWhileItIsOneThenPicturesThenHome)
{
    namespace fs = std::filesystem;
    const testing::TempFolder folder;
    const fs::path pictures = folder.Path() / "Pictures";
    const fs::path home = folder.Path() / "home";
    const fs::path saved = folder.Path() / "codes";
    EXPECT_EQ(ChooseSaveFolder(pictures, home), home);  // toolkits name ~/Pictures even where nobody made it
    fs::create_directories(pictures);
    EXPECT_EQ(ChooseSaveFolder(pictures, home), pictures);
    fs::create_directories(saved);
    RememberSaveFolder(saved);
    EXPECT_EQ(ChooseSaveFolder(pictures, home), saved);
    fs::remove(saved);
    EXPECT_EQ(ChooseSaveFolder(pictures, home), pictures);
}

}  // namespace
}  // namespace tamlo
