// Finding a file whose name was typed in any letter case on a file system
// whose names are case-sensitive.
#pragma once

#include <string>

namespace morv {

/// Resolves `name` component by component: ".", ".." and empty components stay;
/// an entry of exactly that name is taken, else the first (in byte order) whose
/// name differs only in the case of the letters a-z, else the component as typed.
std::string ResolvePath(const std::string& name);

/// True when `path` names an existing directory, exactly as typed.
bool IsExistingDirectory(const std::string& path);

}  // namespace morv
