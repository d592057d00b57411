#pragma once
#include <cstddef>
#include <filesystem>

#include "engine/app/App.h"

// Tests and headless runs: puts a package built by tools/packdata into the table store through the
// store's own package step. The release game gets its package only through the update list.
class DataPackLoader {
public:
    // A package file is read only when it is a regular file of at most this size.
    static constexpr std::size_t kMaxPackageBytes = engine::kMaxDatapackBytes;

    // Places the package in the data folder (the download cache) under its own file name (unless a
    // matching copy is there) and runs the package step with its SHA-1, which then ends within this
    // call. A package that does not load leaves no copy behind. Returns whether the store holds the
    // package afterwards; a failing step has logged why. Throws std::runtime_error when the package
    // file cannot be read, is not a regular file or is larger than kMaxPackageBytes.
    static bool LoadBuiltPackage(const std::filesystem::path& package);

    // The package of a run: `given` (--datapack) when it is not empty, which must load (throws
    // std::runtime_error with the reason); else the one the build made, when there is one, whose
    // failures are only logged (the run goes on with empty tables).
    static void LoadRunPackage(const std::filesystem::path& given, const std::filesystem::path& built);
};
