/*
 * Converts paths between their Windows and Linux forms by looking up wine's conversion exports in
 * the already loaded kernel32 on every call. If the module or the export is absent, as outside
 * wine, or the conversion yields null, each function returns an empty result. Otherwise the text
 * is copied out before its buffer goes back to the heap.
 */
#include "wine_paths.h"

#include <windows.h>

namespace tamlo::testing {

namespace {

// Wine allocates the results on the process heap.
using UnixNameFunction = char*(__cdecl*)(const wchar_t*);
using DosNameFunction = wchar_t*(__cdecl*)(const char*);

FARPROC WineFunction(const char* name)
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel != nullptr ? GetProcAddress(kernel, name) : nullptr;
}

}  // namespace

std::string UnixPathOf(const std::filesystem::path& windowsPath)
{
    const auto convert =
        reinterpret_cast<UnixNameFunction>(reinterpret_cast<void*>(WineFunction("wine_get_unix_file_name")));
    if (convert == nullptr) {
        return {};
    }
    char* unixPath = convert(windowsPath.c_str());
    if (unixPath == nullptr) {
        return {};
    }
    std::string result(unixPath);
    // Freed only after result has copied the text, since result must not read released memory.
    HeapFree(GetProcessHeap(), 0, unixPath);
    return result;
}

std::filesystem::path WindowsPathOf(const std::string& unixPath)
{
    const auto convert =
        reinterpret_cast<DosNameFunction>(reinterpret_cast<void*>(WineFunction("wine_get_dos_file_name")));
    if (convert == nullptr) {
        return {};
    }
    wchar_t* dosPath = convert(unixPath.c_str());
    if (dosPath == nullptr) {
        return {};
    }
    std::filesystem::path result(dosPath);
    HeapFree(GetProcessHeap(), 0, dosPath);
    return result;
}

}  // namespace tamlo::testing
