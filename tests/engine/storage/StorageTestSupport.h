/*
 * Reads and writes whole files as byte strings for the storage tests; binary mode keeps line
 * endings and zero bytes unchanged, and a file that can't be opened reads as an empty string.
 */
#pragma once
#include "engine/base/Log.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace storage_test {

using test_support::ErrorLog;
using test_support::TempDir;

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

}  // namespace storage_test
