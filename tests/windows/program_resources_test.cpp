// The shipped programs as Windows sees them before they run: the window
// program is a GUI-subsystem program (no console window flashes up), its
// command line a console one; both carry the icon, the manifest and a version
// resource equal to --version.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tamlo {
namespace {

// One row per shipped program: its path, set by the build, the subsystem its PE optional header
// must name, and the name its version resource must give as OriginalFilename, also used as the
// trace label.
struct ShippedProgram {
    const wchar_t* path;
    WORD subsystem;
    const wchar_t* fileName;
};

const ShippedProgram Programs[] = {
    {TAMLO_WINDOW_PROGRAM, IMAGE_SUBSYSTEM_WINDOWS_GUI, L"tamlo_shorturl.exe"},
    {TAMLO_CONSOLE_PROGRAM, IMAGE_SUBSYSTEM_WINDOWS_CUI, L"tamlo_shorturl.com"},
};

// Reads one string value from the 080404B0 block only; a missing or empty value gives "(none)", so
// a mismatch prints readably.
std::wstring VersionString(const std::vector<char>& info, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\080404B0\\") + name;
    if (VerQueryValueW(info.data(), key.c_str(), &value, &length) == 0 || length == 0) {
        return L"(none)";
    }
    // The value points into `info`; it is copied up to its terminating null.
    return std::wstring(static_cast<const wchar_t*>(value));
}

// Reads the whole file and follows e_lfanew from the DOS header to the NT headers, read through
// the 64-bit layout. A missing or short file gives 0, which matches neither expected subsystem.
WORD Subsystem(const wchar_t* path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < sizeof(IMAGE_DOS_HEADER)) {
        return 0;
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
    const auto at = static_cast<std::size_t>(dos->e_lfanew);
    // Checked before the cast so the header read stays inside the vector.
    if (at + sizeof(IMAGE_NT_HEADERS64) > bytes.size()) {
        return 0;
    }
    return reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes.data() + at)->OptionalHeader.Subsystem;
}

TEST(ProgramResourcesTest, EachProgramHasItsSubsystemVersionIconAndManifest)
{
    const std::wstring version = TAMLO_VERSION;
    for (const ShippedProgram& program : Programs) {
        SCOPED_TRACE(program.fileName);
        EXPECT_EQ(Subsystem(program.path), program.subsystem);

        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(program.path, &ignored);
        // An ASSERT here ends the whole test, not only this program's round.
        ASSERT_GT(size, 0U) << "no version resource";
        std::vector<char> info(size);
        ASSERT_NE(GetFileVersionInfoW(program.path, 0, size, info.data()), 0);
        EXPECT_EQ(VersionString(info, L"FileVersion"), version);
        EXPECT_EQ(VersionString(info, L"ProductVersion"), version);
        EXPECT_EQ(VersionString(info, L"ProductName"), L"Tamlo短网址生成器");
        EXPECT_EQ(VersionString(info, L"OriginalFilename"), program.fileName);
        // rfind at position 0 is a prefix test: the description only has to start with the product
        // name.
        EXPECT_EQ(VersionString(info, L"FileDescription").rfind(L"Tamlo短网址生成器", 0), 0U);
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT fixedLength = 0;
        // The root path "\\" gives the fixed-size version block.
        ASSERT_NE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedLength), 0);
        wchar_t numbers[64] = {};
        std::swprintf(numbers, 64, L"%u.%u.%u", HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                      HIWORD(fixed->dwFileVersionLS));
        EXPECT_EQ(std::wstring(numbers), version);

        // Maps the program as data so its resources can be read without running it.
        const HMODULE module =
            LoadLibraryExW(program.path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module, nullptr);
        for (const int pixels : {16, 32, 48, 256}) {
            // Each icon is loaded without LR_SHARED, so it is destroyed after the check.
            const HANDLE icon = LoadImageW(module, L"DEFAULT_ICON", IMAGE_ICON, pixels, pixels, 0);
            EXPECT_NE(icon, nullptr) << pixels << " px";
            if (icon != nullptr) {
                DestroyIcon(static_cast<HICON>(icon));
            }
        }
        // Manifest id 1 is the one the loader reads for a program's process.
        const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
        ASSERT_NE(found, nullptr) << "no manifest";
        // The resource has no terminating null; its length comes from SizeofResource.
        const auto* text = static_cast<const char*>(LockResource(LoadResource(module, found)));
        const std::string manifest(text, SizeofResource(module, found));
        EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
        EXPECT_NE(manifest.find("PerMonitorV2"), std::string::npos);
        // Freed only after the manifest text was copied, since `text` points into the mapped
        // module.
        FreeLibrary(module);
    }
}

}  // namespace
}  // namespace tamlo
