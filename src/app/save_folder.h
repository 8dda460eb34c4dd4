#pragma once

// Where a save dialog opens, in either window: whoever saves several QR codes
// in a run finds the folder of the last one again.

#include <filesystem>

namespace tamlo {

// The folder saved to last in this run, while it is still a folder (one
// removed since would leave the dialog wherever it likes); else `pictures`,
// when it is a folder (toolkits name ~/Pictures even where nobody made it);
// else `home`.
std::filesystem::path ChooseSaveFolder(const std::filesystem::path& pictures, const std::filesystem::path& home);

// A save into `folder` succeeded.
void RememberSaveFolder(const std::filesystem::path& folder);

}  // namespace tamlo
