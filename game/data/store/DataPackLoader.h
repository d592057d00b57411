#pragma once
#include <filesystem>

// Tests and headless runs: puts a package built by tools/packdata into the table store through the
// store's own package step. The release game gets its package only through the update list.
class DataPackLoader {
public:
    // Places the package in the persistent data folder under its own file name (unless a matching
    // copy is there) and runs the package step with its SHA-1, which then ends within this call.
    // Returns whether the store holds the package afterwards; a failing step has logged why.
    // Throws std::runtime_error when the package file cannot be read.
    static bool LoadBuiltPackage(const std::filesystem::path& package);
};
