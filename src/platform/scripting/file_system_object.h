// Scripting.FileSystemObject: registered with CreateObject by its identifier.
// GetFile(path) gives a file object with DateCreated, DateLastModified,
// DateLastAccessed (local date-times), Size (64-bit) and Type (the shell's type name).
#pragma once

namespace qm {

void RegisterFileSystemObject();  // idempotent

}  // namespace qm
