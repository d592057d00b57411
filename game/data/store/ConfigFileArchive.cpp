/*
 * Unpacks a zip archive held in memory into a map from entry name to bytes. Unpack opens it with
 * libzip, but first reads the directory a second time by hand to learn which bytes each entry
 * occupies. RefuseOverlaps checks that both readings agree and that no two entries share bytes,
 * and only then is anything inflated, under limits per entry and in total. A refused archive
 * raises std::runtime_error and yields no entries at all.
 */
#include "game/data/store/ConfigFileArchive.h"

#include <zip.h>

#include <algorithm>
#include <stdexcept>

#include "engine/base/Text.h"

namespace {

struct ArchiveCloser {
    // Discarding closes the archive without writing changes back, which suits one that is only
    // read.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

std::string ErrorText(zip_error_t* error) {
    // The text is copied before the error is released, since the string returned by libzip belongs
    // to the error.
    std::string text = zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

std::string MiB(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

[[noreturn]] void Inconsistent(const std::string& what) {
    throw std::runtime_error("the data package's directory is inconsistent: " + what);
}

// Little-endian fields of the zip records, read only inside the archive.
class Records {
public:
    explicit Records(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Fits(std::uint64_t at, std::uint64_t size) const {
        // Subtracts rather than adding at and size, which could wrap around for huge values from
        // the file. With 100 bytes, at 90 and size 20 the test is 20 <= 10, so it fails.
        return at <= bytes_.size() && size <= bytes_.size() - at;
    }
    std::uint64_t Read(std::uint64_t at, int size) const {
        if (!Fits(at, static_cast<std::uint64_t>(size))) Inconsistent("a record runs past the end");
        std::uint64_t v = 0;
        // Goes from the last byte to the first, as the lowest byte is stored first: 50 4B 01 02
        // becomes 0x02014B50, the directory signature.
        for (int i = size - 1; i >= 0; --i) v = (v << 8) | bytes_[at + static_cast<std::uint64_t>(i)];
        return v;
    }
    std::uint64_t size() const { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
};

// The bytes of the archive one entry occupies (its local header, name, extra field and data), with
// what its directory record says, to hold against what libzip read.
struct Extent {
    // The range is half open: end is the first byte behind the entry's data.
    std::uint64_t begin = 0, end = 0;
    std::uint64_t index = 0;
    std::uint64_t compressed = 0;
    std::string rawName;
};

constexpr std::uint32_t kEndSignature = 0x06054b50, kEnd64Signature = 0x06064b50,
                        kEnd64LocatorSignature = 0x07064b50, kCentralSignature = 0x02014b50,
                        kLocalSignature = 0x04034b50;
// The fixed parts of the records only; names, extra fields and comments follow them with lengths
// of their own.
constexpr std::uint64_t kEndSize = 22, kCentralSize = 46, kLocalSize = 30;

// Where the central directory starts and how many entries it holds, from the end record (or its
// zip64 form when the short one is saturated).
void FindDirectory(const Records& r, std::uint64_t& offset, std::uint64_t& count) {
    if (r.size() < kEndSize) Inconsistent("no end record");
    // A comment of up to 65535 bytes may follow the end record, so the search starts at the last
    // possible place and walks back. In a 1000-byte archive with a 10-byte comment it starts at
    // 978 and finds the record at 968.
    std::uint64_t at = r.size() - kEndSize;
    const std::uint64_t lowest = at > 0xFFFF ? at - 0xFFFF : 0;
    while (r.Read(at, 4) != kEndSignature) {
        // Tested after the comparison, so the lowest place is tried too and the position cannot
        // drop below zero.
        if (at == lowest) Inconsistent("no end record");
        --at;
    }
    count = r.Read(at + 10, 2);
    offset = r.Read(at + 16, 4);
    // A saturated field alone proves nothing, since 65535 entries is also a real count. The short
    // values stand unless the 20-byte zip64 locator lies directly ahead of the end record.
    if ((count == 0xFFFF || offset == 0xFFFFFFFF) && at >= 20 &&
        r.Read(at - 20, 4) == kEnd64LocatorSignature) {
        const std::uint64_t end64 = r.Read(at - 20 + 8, 8);
        if (r.Read(end64, 4) != kEnd64Signature) Inconsistent("a broken zip64 end record");
        count = r.Read(end64 + 32, 8);
        offset = r.Read(end64 + 48, 8);
    }
}

// Each entry's extent, in directory order. Zip64 sizes and offsets come from the entry's extra field.
std::vector<Extent> EntryExtents(const Records& r) {
    std::uint64_t at = 0, count = 0;
    FindDirectory(r, at, count);
    // Every directory record takes 46 bytes at least: a count past that is a lie.
    if (count > r.size() / kCentralSize) Inconsistent("more entries than the archive can hold");
    std::vector<Extent> out;
    // The bound above also limits this allocation: a 4600-byte archive can reserve room for 100
    // entries at most.
    out.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        if (r.Read(at, 4) != kCentralSignature) Inconsistent("a broken directory record");
        std::uint64_t compressed = r.Read(at + 20, 4), size = r.Read(at + 24, 4), local = r.Read(at + 42, 4);
        const std::uint64_t nameLength = r.Read(at + 28, 2), extraLength = r.Read(at + 30, 2),
                            commentLength = r.Read(at + 32, 2);
        const std::uint64_t extra = at + kCentralSize + nameLength;
        // The extra field is a chain of blocks, each with a 2-byte id and a 2-byte length. Every
        // step moves on by at least 4, so blocks of length zero cannot stall the loop.
        for (std::uint64_t e = extra; e + 4 <= extra + extraLength;) {
            const std::uint64_t id = r.Read(e, 2), length = r.Read(e + 2, 2);
            if (id == 0x0001) {
                std::uint64_t field = e + 4;
                // The zip64 block holds only the saturated values, in this fixed order. If just
                // the local offset is saturated, it sits in the first 8 bytes, so the position
                // advances only after a value is read. The plain size is listed to keep the places
                // right.
                for (std::uint64_t* value : {&size, &compressed, &local}) {
                    if (*value != 0xFFFFFFFF || field + 8 > e + 4 + length) continue;
                    *value = r.Read(field, 8);
                    field += 8;
                }
            }
            e += 4 + length;
        }
        if (!r.Fits(local, kLocalSize) || r.Read(local, 4) != kLocalSignature)
            Inconsistent("entry " + std::to_string(i) + " points at no local header");
        // Uses the name and extra lengths of the local header itself, which may differ from those
        // in the directory. With the header at 100, a name of 8 and no extra field, the data
        // starts at 138.
        const std::uint64_t data = local + kLocalSize + r.Read(local + 26, 2) + r.Read(local + 28, 2);
        // This check also makes the sum for the extent's end below unable to wrap.
        if (!r.Fits(data, compressed)) Inconsistent("entry " + std::to_string(i) + " runs past the end");
        std::string rawName(nameLength, '\0');
        for (std::uint64_t k = 0; k < nameLength; ++k)
            rawName[k] = static_cast<char>(r.Read(at + kCentralSize + k, 1));
        out.push_back({local, data + compressed, i, compressed, std::move(rawName)});
        // The next directory record begins behind this one's name, extra field and comment.
        at = extra + extraLength + commentLength;
    }
    return out;
}

// Entries sharing bytes let a small archive inflate one stream many times over. The extents must
// describe the entries libzip reads, or the check would be of another directory.
void RefuseOverlaps(std::vector<Extent> extents, zip_t* zip) {
    // The extents come by value because they are sorted here.
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (extents.size() != static_cast<std::size_t>(count))
        Inconsistent(std::to_string(extents.size()) + " directory records for " + std::to_string(count) +
                     " entries");
    for (const Extent& e : extents) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The raw flag asks for the name's stored bytes without conversion, the same form
        // EntryExtents copied. The valid bits are tested first because libzip sets only the fields
        // it knows.
        if (zip_stat_index(zip, e.index, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_COMP_SIZE) ||
            !(st.valid & ZIP_STAT_NAME) || st.comp_size != e.compressed || e.rawName != st.name)
            Inconsistent("entry " + std::to_string(e.index) + " reads differently from its directory record");
    }
    // Once sorted by start, comparing neighbours is enough, because an overlap anywhere shows up
    // between some adjacent pair. Equal starts go by index, which keeps the error message the same
    // from run to run.
    std::sort(extents.begin(), extents.end(), [](const Extent& a, const Extent& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.index < b.index;
    });
    for (std::size_t i = 1; i < extents.size(); ++i) {
        // Touching is allowed: [0, 50) and [50, 90) pass, while [0, 50) and [40, 90) are refused.
        if (extents[i].begin >= extents[i - 1].end) continue;
        auto name = [zip](const Extent& e) {
            const char* n = zip_get_name(zip, e.index, ZIP_FL_ENC_GUESS);
            return std::string(n ? n : "?");
        };
        throw std::runtime_error("the data package entries " + name(extents[i - 1]) + " and " +
                                 name(extents[i]) + " overlap in the archive");
    }
}

}  // namespace

std::string ConfigFileArchive::EntryName(std::string_view path) {
    // The folders go first, so a dot in a folder name is not taken for the extension. Only the
    // last dot counts: "data/unit.table.json" gives "unit.table".
    if (auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    if (auto dot = path.rfind('.'); dot != std::string_view::npos) path = path.substr(0, dot);
    return std::string(path);
}

// Returns the reason for refusal, or an empty text when the path is acceptable.
std::string ConfigFileArchive::PathProblem(std::string_view path) {
    if (!path.empty() && path.front() == '/') return "it starts with \"/\"";
    if (path.find('\\') != std::string_view::npos) return "it holds a backslash";
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return "it starts with a drive letter";
    // Looks at whole parts between slashes, so "a..b" passes and "a/.." does not. A path without a
    // further slash is taken to its end, which covers the last part.
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t slash = std::min(path.find('/', start), path.size());
        if (path.substr(start, slash - start) == "..") return "it has a \"..\" part";
        start = slash + 1;
    }
    return {};
}

std::string ConfigFileArchive::EntryText(std::span<const std::uint8_t> bytes) {
    return engine::ToUtf8(
        engine::ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

ConfigFileArchive::Entries ConfigFileArchive::Unpack(std::span<const std::uint8_t> archive) {
    // An empty buffer would open as an archive without entries and pass for a package.
    if (archive.empty()) throw std::runtime_error("the data package is empty");

    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It is borrowed, so the archive bytes must stay in
    // place until this function has closed the zip.
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (!source) throw std::runtime_error("the data package cannot be read: " + ErrorText(&error));
    std::unique_ptr<zip_t, ArchiveCloser> zip(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!zip) {
        // The archive takes over the source only when opening succeeds; after a failure it must be
        // freed here.
        zip_source_free(source);
        throw std::runtime_error("the data package is no zip archive: " + ErrorText(&error));
    }
    zip_error_fini(&error);

    // Has to run before the loop below, which is where inflating starts.
    RefuseOverlaps(EntryExtents(Records(archive)), zip.get());
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);

    Entries entries;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* path = zip_get_name(zip.get(), index, ZIP_FL_ENC_GUESS);
        if (!path)
            throw std::runtime_error("the data package has an entry without a name: " +
                                     std::string(zip_strerror(zip.get())));
        // Judges the full path, before EntryName cuts the folders off.
        if (std::string why = PathProblem(path); !why.empty())
            throw std::runtime_error("the data package entry " + std::string(path) + " is refused: " + why);
        // Declared inside the loop, so each entry is closed before the next one opens and before
        // the archive itself goes.
        std::unique_ptr<zip_file_t, EntryCloser> file(zip_fopen_index(zip.get(), index, 0));
        if (!file)
            throw std::runtime_error("the data package entry " + std::string(path) +
                                     " cannot be opened: " + zip_strerror(zip.get()));
        // Read in chunks and count what really comes out, not the sizes the archive claims.
        auto content = std::make_shared<std::vector<std::uint8_t>>();
        std::uint8_t chunk[64 * 1024];
        for (;;) {
            zip_int64_t n = zip_fread(file.get(), chunk, sizeof chunk);
            if (n < 0)
                throw std::runtime_error("the data package entry " + std::string(path) +
                                         " cannot be read: " + zip_file_strerror(file.get()));
            if (n == 0) break;
            const auto got = static_cast<std::uint64_t>(n);
            // Checked before the chunk is appended, so the stored content does not pass the limit;
            // a size exactly at the limit is accepted.
            if (content->size() + got > kMaxEntryBytes)
                throw std::runtime_error("the data package entry " + std::string(path) +
                                         " inflates to more than " + MiB(kMaxEntryBytes));
            if (total + got > kMaxTotalBytes)
                throw std::runtime_error("the data package inflates to more than " + MiB(kMaxTotalBytes));
            total += got;
            content->insert(content->end(), chunk, chunk + n);
        }
        // Folder and extension are not part of the key, so "a/x.json" and "b/x.txt" both land on
        // "x" and the later one in the archive stays. Both still count towards the total.
        entries[EntryName(path)] = std::move(content);
    }
    return entries;
}
