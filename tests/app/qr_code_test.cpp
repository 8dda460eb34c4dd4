// The QR code's modules as any front end gets them: a square of a QR
// version's size with the three finder patterns where readers look for them.
// (tests/qt decodes the drawn picture with an independent reader.)
#include "app/qr_code.h"

#include <algorithm>
#include <string>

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

}  // namespace
}  // namespace tamlo
