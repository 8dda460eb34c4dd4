#pragma once

// The file name the QR code's save dialog proposes, made from the short
// address so that saved codes tell themselves apart: "http://dwz.cn/abc"
// gives "dwz.cn-abc.png". Free of any toolkit: both front ends use it.

#include <string>
#include <string_view>

namespace tamlo {

// UTF-8 in, UTF-8 out; the scheme ("http://") is left out. The name holds
// only what both Windows and Linux accept in a file name: ASCII letters,
// digits, '.', '_', '-' and non-ASCII characters; every run of other
// characters (and of '-') becomes one '-'. It never starts or ends with
// '.' or '-', is never a name Windows reserves for a device ("con.png"), and
// its stem is at most QrFileStemLimit bytes, cut between characters. An
// address that leaves nothing gives QrFallbackFileName.
std::string QrFileName(std::string_view shortAddress);

inline constexpr std::size_t QrFileStemLimit = 80;
inline constexpr const char* QrFallbackFileName = "二维码.png";

}  // namespace tamlo
