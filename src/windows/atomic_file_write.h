#pragma once

// A file written whole or not at all: what is written goes to a new
// temporary file beside the target, in the same folder so that the last step
// is a rename on one volume, which then takes the target's place.

#include <filesystem>
#include <functional>

namespace tamlo {

// Calls `write` with the temporary's path; when it returns true, the
// temporary replaces `target` (a file there already included). When `write`
// or the replacement fails, the temporary is removed, `target` is left as it
// was and the result is false.
bool WriteFileAtomically(const std::filesystem::path& target,
                         const std::function<bool(const std::filesystem::path& temporary)>& write);

}  // namespace tamlo
