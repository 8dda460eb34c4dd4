#pragma once

// The system's own reading of code page 936's two-byte characters, from which
// gbk_table.cpp builds its tables once: glibc's iconv ("GBK") on Linux,
// MultiByteToWideChar(936) on Windows. Internal to the text library.

namespace tamlo::gbk {

class SystemGbkDecoder {
public:
    SystemGbkDecoder();
    ~SystemGbkDecoder();  // NOLINT(performance-trivially-destructible): iconv's one closes its handle
    SystemGbkDecoder(const SystemGbkDecoder&) = delete;
    SystemGbkDecoder& operator=(const SystemGbkDecoder&) = delete;

    // False when the system has no code page 936.
    bool IsOpen() const;
    // The one UTF-16 unit the pair stands for, or 0 when the system leaves it
    // unassigned or reads it as anything but one character.
    char16_t DecodePair(unsigned char lead, unsigned char trail);

private:
    void* state_ = nullptr;
};

}  // namespace tamlo::gbk
