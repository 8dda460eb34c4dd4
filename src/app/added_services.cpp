/*
 * Keeps the services a user added as one definition file each in a folder. Each file is read with
 * a size cap and parsed by ReadServiceDefinition, and it is refused when its name clashes with a
 * built-in service or with one already accepted. LoadAddedServices scans the folder in sorted path
 * order, so which of two same-named files wins depends on their file names; the accepted services
 * are then ordered by lower-cased name. AddDefinitionFile and RemoveAddedService both reload the
 * folder and find an existing service by name, letter case aside, before they write or remove.
 * Writes go to a ".new" neighbour that is then renamed onto the target.
 */
#include "app/added_services.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "history/history_location.h"
#include "services/definition_reader.h"
#include "services/service_table.h"
#include "text/ascii.h"

namespace tamlo {

namespace fs = std::filesystem;

namespace {

// Only the last path component goes into problem lines, wrapped in quotes.
std::string FileText(const fs::path& file) { return "“" + PathToUtf8(file.filename()) + "”"; }

// Both sides go through LowerAscii, so "Foo" and "FOO" count as one name.
bool SameName(std::string_view a, std::string_view b) { return LowerAscii(a) == LowerAscii(b); }

// The bytes of a file of at most MaxDefinitionBytes; nothing when it cannot
// be read or is larger.
std::optional<std::string> ReadSmallFile(const fs::path& file, std::string& problem)
{
    std::error_code error;
    // When the size cannot be had, for example for a missing file, the problem is "无法读取".
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        problem = "无法读取";
        return std::nullopt;
    }
    if (size > MaxDefinitionBytes) {
        problem = "文件超过 1 MiB";
        return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    std::string bytes;
    // One byte more than the cap, so that a file that grew after file_size comes back one byte too
    // long and is refused rather than silently cut.
    bytes.resize(MaxDefinitionBytes + 1);
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Only bad() counts as failure: a short read sets eof and fail, and that happens for every
    // file smaller than the buffer.
    if (stream.bad()) {
        problem = "无法读取";
        return std::nullopt;
    }
    // gcount is the number of bytes actually read, so this trims the buffer to the file's length.
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    if (bytes.size() > MaxDefinitionBytes) {  // grown since its size was read
        problem = "文件超过 1 MiB";
        return std::nullopt;
    }
    return bytes;
}

// Writes `bytes` to `file` through a neighbour, so that a half-written file
// never takes the place of the old one.
bool WriteWhole(const fs::path& file, std::string_view bytes)
{
    // "x.sxcu" becomes "x.sxcu.new" in the same folder.
    const fs::path written = fs::path(file).concat(".new");
    {
        std::ofstream stream(written, std::ios::binary | std::ios::trunc);
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        stream.close();
        // close() flushes, so a failure during either write or close shows here; the partial
        // neighbour is dropped and the target is left untouched.
        if (!stream) {
            std::error_code ignored;
            fs::remove(written, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(written, file, error);
    if (error) {
        // Windows' rename does not replace: move the old one out of the way.
        fs::remove(file, error);
        // The same error code now carries the outcome of this second rename, which the check below
        // reads.
        fs::rename(written, file, error);
    }
    if (error) {
        fs::remove(written, error);
        return false;
    }
    return true;
}

}  // namespace

// Each variable goes through AbsolutePathFromEnvironment. Elsewhere than Windows, an unusable
// XDG_CONFIG_HOME falls back to HOME with ".config" appended.
std::optional<fs::path> DefaultServiceFolder()
{
#ifdef _WIN32
    const std::optional<fs::path> base = AbsolutePathFromEnvironment("APPDATA");
#else
    std::optional<fs::path> base = AbsolutePathFromEnvironment("XDG_CONFIG_HOME");
    if (!base) {
        const std::optional<fs::path> home = AbsolutePathFromEnvironment("HOME");
        if (home) {
            base = *home / ".config";
        }
    }
#endif
    if (!base) {
        return std::nullopt;
    }
    return *base / ProgramDataFolder / "services";
}

std::string ServiceFolderHelp()
{
#ifdef _WIN32
    // Names the variable itself, not its value, so the help text is the same on every machine.
    return std::string("添加的服务保存在 %APPDATA%\\") + ProgramDataFolder + "\\services\\。\n";
#else
    const std::string folder = std::string(ProgramDataFolder) + "/services/";
    return "添加的服务保存在 $XDG_CONFIG_HOME/" + folder + "\n（未设置 XDG_CONFIG_HOME 时为 ~/.config/" + folder +
           "）。\n";
#endif
}

bool IsBuiltInServiceName(std::string_view name)
{
    return std::any_of(Services.begin(), Services.end(), [name](const ServiceEntry& service) {
        // Command-line names and keys match letter case aside; the display name must match byte
        // for byte.
        return SameName(name, service.commandLineName) || SameName(name, service.key) || name == service.displayName;
    });
}

std::string DefinitionFileName(std::string_view name)
{
    // Examples: "my url" becomes "my%20url.sxcu", ".x" becomes "%2Ex.sxcu", and ".." becomes
    // "%2E.", since the second dot follows output. A byte of 0x80 or above, or '%' itself (as
    // "%25"), is encoded too, so distinct names give distinct files.
    constexpr std::string_view Hex = "0123456789ABCDEF";
    std::string file;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // A leading dot would hide the file; percent-encoded it is plain.
        const bool keep =
            IsAsciiLetter(byte) || IsAsciiDigit(byte) || c == '-' || c == '_' || (c == '.' && !file.empty());
        if (keep) {
            file += c;
        } else {
            file += '%';
            file += Hex[byte >> 4];
            file += Hex[byte & 0xF];
        }
    }
    return file + std::string(DefinitionExtension);
}

DefinitionFileReading ReadDefinitionFile(const fs::path& file)
{
    std::string problem;
    const std::optional<std::string> bytes = ReadSmallFile(file, problem);
    if (!bytes) {
        // Each problem starts with the quoted file name and a full-width colon.
        return {std::nullopt, FileText(file) + "：" + problem};
    }
    DefinitionReading reading = ReadServiceDefinition(*bytes);
    if (!reading.definition) {
        return {std::nullopt, FileText(file) + "：" + reading.problem};
    }
    return {std::move(reading.definition), {}};
}

AddedServices LoadAddedServices(const fs::path& folder)
{
    AddedServices added;
    std::error_code error;
    std::vector<fs::path> files;
    // The scan stops quietly at the first error, a missing folder included, and keeps the files
    // found before it.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->path().extension() == DefinitionExtension) {
            files.push_back(entry->path());
        }
    }
    // Sorting fixes which duplicate stays: the earlier path is accepted, and a later one gets the
    // "已有服务使用" problem.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        DefinitionFileReading reading = ReadDefinitionFile(file);
        if (!reading.definition) {
            added.problems.push_back(std::move(reading.problem));
            continue;
        }
        const std::string& name = reading.definition->name;
        const bool taken = IsBuiltInServiceName(name) || std::any_of(added.services.begin(), added.services.end(),
                                                                     [&name](const AddedService& other) {
                                                                         return SameName(other.definition.name, name);
                                                                     });
        if (taken) {
            added.problems.push_back(FileText(file) + "：Name：名称 “" + name + "” 已有服务使用");
            continue;
        }
        added.services.push_back({std::move(*reading.definition), file});
    }
    // Equal names letter case aside never both get here, so this only orders by lower-cased name.
    std::stable_sort(added.services.begin(), added.services.end(), [](const AddedService& a, const AddedService& b) {
        return LowerAscii(a.definition.name) < LowerAscii(b.definition.name);
    });
    return added;
}

AddingOutcome AddDefinitionFile(const fs::path& source, const fs::path& folder, bool replace)
{
    std::string problem;
    const std::optional<std::string> bytes = ReadSmallFile(source, problem);
    if (!bytes) {
        return {std::nullopt, FileText(source) + "：" + problem};
    }
    const DefinitionReading reading = ReadServiceDefinition(*bytes);
    if (!reading.definition) {
        return {std::nullopt, FileText(source) + "：" + reading.problem};
    }
    const std::string& name = reading.definition->name;
    if (IsBuiltInServiceName(name)) {
        return {std::nullopt, "名称 “" + name + "” 是内置服务的名称"};
    }
    // Only definitions that load count as present: a refused file in the folder does not hold its
    // name.
    const AddedServices present = LoadAddedServices(folder);
    const auto same =
        std::find_if(present.services.begin(), present.services.end(),
                     [&name](const AddedService& other) { return SameName(other.definition.name, name); });
    if (same != present.services.end() && !replace) {
        return {std::nullopt, "已有名为 “" + same->definition.name + "” 的服务（用 --replace 替换）"};
    }
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path target = folder / DefinitionFileName(name);
    if (error || !WriteWhole(target, *bytes)) {
        return {std::nullopt, "无法写入 " + PathToUtf8(target)};
    }
    // The one it replaces may have been kept under another file name.
    if (same != present.services.end() && same->file != target) {
        // An error here is not reported; the adding still succeeds.
        fs::remove(same->file, error);
    }
    // The name as read from the new file, in its own letter case.
    return {name, {}};
}

std::string RemoveAddedService(const fs::path& folder, std::string_view name)
{
    if (IsBuiltInServiceName(name)) {
        return "内置服务不能删除";
    }
    // Only a service that loads can be found, so a refused file cannot be removed by name.
    const AddedServices present = LoadAddedServices(folder);
    const auto found =
        std::find_if(present.services.begin(), present.services.end(),
                     [name](const AddedService& service) { return SameName(service.definition.name, name); });
    if (found == present.services.end()) {
        return "没有名为 “" + std::string(name) + "” 的服务";
    }
    std::error_code error;
    // remove gives false when nothing was removed, so a file that vanished after the scan is
    // reported as well.
    if (!fs::remove(found->file, error) || error) {
        return "无法删除 " + PathToUtf8(found->file);
    }
    return {};
}

}  // namespace tamlo
