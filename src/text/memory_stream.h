#pragma once

// A growable file held in memory with one position for reading and writing.
// 0x00 and 0x1A act as end-of-data markers for ReadLine and for IsAtEnd(true).

#include <string>

#include "text/text.h"

namespace tamlo {

class MemoryStream {
public:
    MemoryStream() = default;

    bool WriteBytes(const Bytes& bytes);
    bool WriteText(const Text& text);
    bool SeekToStart();
    int GetLength() const;
    Bytes ReadBytes(int count);
    Text ReadLine();
    bool IsAtEnd(bool checkEndMarker = false) const;
    // Releases the bytes; the stream is empty afterwards.
    void Close();

private:
    bool Write(std::string_view bytes);

    std::string content_;
    std::size_t position_ = 0;
};

}  // namespace tamlo
