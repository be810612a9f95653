#pragma once
// Helpers for virtual paths and member names, which are code page 932 bytes.
// Every scan steps over two-byte characters, because their second byte may be
// a letter or "\" and must never be folded or taken for a separator.
#include <filesystem>
#include <optional>
#include <string_view>

#include "qelib/tstring.h"

namespace files {

// Folds the ASCII letters a-z to A-Z; two-byte characters stay as they are.
qelib::TString FoldUpper(std::string_view cp932);

// Folds every byte a-z to A-Z, the second bytes of two-byte characters
// included: the member names of a pack with upper-case names are stored so,
// and a key must be folded the same way to find them.
qelib::TString FoldPackName(std::string_view cp932);

// The virtual path as a name on disk: UTF-8, with "\" turned into "/".
std::string DiskName(std::string_view cp932);

// True when the name is one plain file name: not empty, not "." or "..", no
// "/", "\" or ":" and no control characters. A name from game data must pass
// this before it becomes part of a file name that is written.
bool IsPlainFileName(std::string_view cp932);

// The relative path inside a folder that a UTF-8 name ("a/b/c") stands for,
// or nothing when it would leave the folder (absolute, "..", empty parts).
std::optional<std::filesystem::path> ContainedPath(std::string_view utf8);

// Position of the extension dot (a "." after the last "/"), or npos.
size_t ExtensionDot(std::string_view path);

}  // namespace files
