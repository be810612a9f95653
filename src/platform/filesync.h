#pragma once
// Making a written file survive a power cut. A rename is durable only once
// the renamed file's bytes and the folder entry naming it have both reached
// the disk; the page cache alone may lose either, leaving an empty file under
// the new name. Safe from any thread.
#include <filesystem>

namespace platform {

// Waits until the file's bytes are on the disk; false when they may not be.
bool SyncFile(const std::filesystem::path& file);
// Waits until the folder's entries (a rename into it) are on the disk. File
// systems that cannot sync a folder are taken as done.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace platform
