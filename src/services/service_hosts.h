#pragma once

// The three shortening services, reached over plain HTTP on port 80. They are
// built in on purpose: the program offers no setting for them.

namespace tamlo {

inline constexpr const char* TamloServiceHost = "tamlo.cn";
inline constexpr const char* BaiduServiceHost = "dwz.cn";
inline constexpr const char* BailuServiceHost = "bailu.cn";

}  // namespace tamlo
