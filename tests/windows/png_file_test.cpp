// The PNG writer through the Windows Imaging Component: a picture written
// anew or over an older file is a PNG of that size, and the folder holds that
// file alone.
#include "windows/png_file.h"

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace tamlo {
namespace {

namespace fs = std::filesystem;

std::string Content(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The big-endian number at `at` of a PNG's header.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < 4; ++index) {
        value = (value << 8U) | static_cast<unsigned char>(bytes.at(at + index));
    }
    return value;
}

TEST(PngFileTest, APictureIsWrittenAnewOrOverAnOlderFileAndNothingElseStays)
{
    constexpr int Width = 7;
    constexpr int Height = 5;
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Width * Height * 4), 0x80);
    for (const bool olderFile : {false, true}) {
        SCOPED_TRACE(olderFile ? "over an older file" : "anew");
        const testing::TempFolder folder;
        const fs::path target = folder.Path() / "code.png";
        if (olderFile) {
            std::ofstream(target, std::ios::binary) << "older, longer than nothing";
        }
        ASSERT_TRUE(WritePngFile(target, Width, Height, pixels));
        const std::string png = Content(target);
        ASSERT_GE(png.size(), 24U);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(BigEndian(png, 16), static_cast<std::uint32_t>(Width));
        EXPECT_EQ(BigEndian(png, 20), static_cast<std::uint32_t>(Height));
        std::vector<fs::path> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path())) {
            names.push_back(entry.path().filename());
        }
        EXPECT_EQ(names, std::vector<fs::path>{"code.png"});
    }
}

}  // namespace
}  // namespace tamlo
