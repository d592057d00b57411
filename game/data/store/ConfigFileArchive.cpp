#include "game/data/store/ConfigFileArchive.h"

#include <zip.h>

#include <stdexcept>

namespace {

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::string ErrorText(zip_error_t* error) {
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

}  // namespace

std::string ConfigFileArchive::EntryName(std::string_view path) {
    if (auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    if (auto dot = path.rfind('.'); dot != std::string_view::npos) path = path.substr(0, dot);
    return std::string(path);
}

ConfigFileArchive::Entries ConfigFileArchive::Unpack(std::span<const std::uint8_t> archive) {
    // An empty buffer would open as an archive without entries and pass for a package.
    if (archive.empty()) throw std::runtime_error("the data package is empty");

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (!source) throw std::runtime_error("the data package cannot be read: " + ErrorText(&error));
    std::unique_ptr<zip_t, ArchiveCloser> zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!zip) {
        zip_source_free(source);
        throw std::runtime_error("the data package is no zip archive: " + ErrorText(&error));
    }
    zip_error_fini(&error);

    Entries entries;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* path = zip_get_name(zip.get(), index, ZIP_FL_ENC_GUESS);
        if (!path)
            throw std::runtime_error("the data package has an entry without a name: " +
                                     std::string(zip_strerror(zip.get())));
        std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(zip.get(), index, 0));
        if (!file)
            throw std::runtime_error("the data package entry " + std::string(path) +
                                     " cannot be opened: " + zip_strerror(zip.get()));
        // Read in chunks rather than trusting the size the archive claims.
        auto content = std::make_shared<std::vector<std::uint8_t>>();
        std::uint8_t chunk[64 * 1024];
        for (;;) {
            zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
            if (n < 0)
                throw std::runtime_error("the data package entry " + std::string(path) +
                                         " cannot be read: " + zip_file_strerror(file.get()));
            if (n == 0) break;
            content->insert(content->end(), chunk, chunk + n);
        }
        entries[EntryName(path)] = std::move(content);
    }
    return entries;
}
