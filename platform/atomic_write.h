#pragma once
// Writing a whole file so that a crash leaves either the old file or the new one: a temporary
// file in the same folder, fsync, rename over the target, fsync of the folder.
#include <string>
#include <string_view>

namespace platform {

// Returns false with a reason in *error (when given) and leaves the target untouched.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error = nullptr);

}  // namespace platform
