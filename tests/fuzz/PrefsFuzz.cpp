// The preference store on any file: it opens (setting a bad file aside), reads, writes and saves
// without crashing or hanging, and what it saved reads back.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/PreferenceStore.h"

namespace {
std::filesystem::path g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsole(false);
    std::string tmpl = (std::filesystem::temp_directory_path() / "sk-fuzz-prefs-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so tmpl holds the real folder name from here on.
    if (!::mkdtemp(tmpl.data())) __builtin_trap();
    g_dir = tmpl;
    // Registered after g_dir was constructed, so at exit it runs before g_dir is destroyed and can
    // still read the path.
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    // Also removes what the previous input left beside prefs.db, so inputs do not affect each
    // other.
    for (const auto& e : std::filesystem::directory_iterator(g_dir, ec))
        std::filesystem::remove_all(e.path(), ec);
    const std::string path = (g_dir / "prefs.db").string();
    // The stream is a temporary: it closes at the end of this statement, and the bytes are in the
    // file before Open reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        engine::PreferenceStore store;
        if (!store.Open(path)) return 0;
        for (const char* key : {"key", "volume", "name", "", "key1"}) {
            store.GetInt(key);
            store.GetFloat(key);
            store.GetString(key);
        }
        store.SetInt("written", 7);
        store.SetString("name", "fuzz");
        store.DeleteKey("key");
        if (!store.Save()) return 0;
    }
    engine::PreferenceStore again;
    // "key" must be gone even if the input file held it, and "name" must carry the new text over
    // an old one.
    if (!again.Open(path) || again.GetInt("written") != 7 || again.GetString("name") != "fuzz" ||
        again.HasKey("key"))
        __builtin_trap();
    return 0;
}
