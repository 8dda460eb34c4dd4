/*
 * Derives a PNG file name from a short address. The scheme is dropped, and each run of other
 * characters between kept ones becomes a single dash. The stem is trimmed of dots and dashes at
 * both ends, cut to QrFileStemLimit bytes and trimmed again. An empty stem falls back to
 * QrFallbackFileName, and a Windows device name gains an underscore.
 */
#include "app/qr_file_name.h"

#include <algorithm>
#include <array>

#include "text/ascii.h"

namespace tamlo {

namespace {

// Bytes from 0x80 up are kept, so UTF-8 characters pass through whole.
bool KeptAsIs(unsigned char c) { return IsAsciiDigit(c) || IsAsciiLetter(c) || c == '.' || c == '_' || c >= 0x80; }

bool IsTrimmed(char c) { return c == '.' || c == '-'; }

std::string_view WithoutScheme(std::string_view address)
{
    const std::size_t separator = address.find("://");
    return separator == std::string_view::npos ? address : address.substr(separator + 3);
}

// Windows refuses these as a file's stem whatever follows the first dot:
// "con.png" cannot be created there.
bool IsReservedOnWindows(std::string_view stem)
{
    const std::size_t dot = stem.find('.');
    std::string head(stem.substr(0, dot));
    for (char& c : head) {
        c = static_cast<char>(UpperAscii(static_cast<unsigned char>(c)));
    }
    static constexpr std::array<std::string_view, 4> Devices = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view device : Devices) {
        if (head == device) {
            return true;
        }
    }
    // COM and LPT count only when followed by exactly one digit, as in "lpt1".
    return head.size() == 4 && (head.starts_with("COM") || head.starts_with("LPT")) &&
           IsAsciiDigit(static_cast<unsigned char>(head[3]));
}

// Cuts at most `limit` bytes without splitting a UTF-8 character.
void CutTo(std::string& text, std::size_t limit)
{
    if (text.size() <= limit) {
        return;
    }
    std::size_t end = limit;
    // Steps back over continuation bytes (10xxxxxx), so that the cut lands on the first byte of a
    // character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
}

void Trim(std::string& text)
{
    while (!text.empty() && IsTrimmed(text.back())) {
        text.pop_back();
    }
    std::size_t start = 0;
    while (start < text.size() && IsTrimmed(text[start])) {
        ++start;
    }
    text.erase(0, start);
}

}  // namespace

std::string QrFileName(std::string_view shortAddress)
{
    std::string stem;
    bool pendingDash = false;
    for (const char c : WithoutScheme(shortAddress)) {
        if (KeptAsIs(static_cast<unsigned char>(c))) {
            if (pendingDash) {
                stem += '-';
                pendingDash = false;
            }
            stem += c;
        } else {
            // A dash is owed only after something has been kept, so leading separators vanish;
            // "a.cn/x" gives "a.cn-x".
            pendingDash = !stem.empty();
        }
    }
    Trim(stem);
    CutTo(stem, QrFileStemLimit);
    // Trimmed again, because the cut can leave a dot or dash at the end.
    Trim(stem);
    if (stem.empty()) {
        return QrFallbackFileName;
    }
    if (IsReservedOnWindows(stem)) {
        // The underscore goes before the first dot, or at the end when there is no dot, so "nul"
        // becomes "nul_".
        stem.insert(std::min(stem.find('.'), stem.size()), 1, '_');  // "con.cn" -> "con_.cn"
    }
    return stem + ".png";
}

}  // namespace tamlo
