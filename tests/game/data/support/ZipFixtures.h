#pragma once
// Zip archives written byte by byte, for the ones libzip will not make: entries that share one
// deflate stream, and entries far larger than the archive, made in moments without inflating them.
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zip_fixture {

using Bytes = std::vector<std::uint8_t>;

// One deflate stream.
struct Stream {
    Bytes deflated;
    std::uint64_t size = 0;  // inflated
    std::uint32_t crc = 0;
};

// `size` zero bytes (a whole number of MiB) as raw deflate: one fully flushed block of a MiB repeated,
// which stays valid because a full flush leaves nothing for the next block to refer back to.
inline Stream Zeros(std::uint64_t size) {
    constexpr std::uint64_t kMiB = 1 << 20;
    if (size % kMiB != 0) throw std::logic_error("whole MiB only");
    const Bytes zeros(kMiB, 0);
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    auto run = [&z](const Bytes& in, int flush) {
        Bytes out(deflateBound(&z, static_cast<uLong>(in.size())) + 64);
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        if (deflate(&z, flush) == Z_STREAM_ERROR || z.avail_in != 0) throw std::runtime_error("deflate");
        out.resize(out.size() - z.avail_out);
        return out;
    };
    const Bytes block = run(zeros, Z_FULL_FLUSH);
    const Bytes last = run({}, Z_FINISH);
    deflateEnd(&z);

    Stream s;
    s.size = size;
    const std::uint32_t blockCrc =
        static_cast<std::uint32_t>(crc32(0, zeros.data(), static_cast<uInt>(kMiB)));
    for (std::uint64_t i = 0; i < size / kMiB; ++i) {
        s.deflated.insert(s.deflated.end(), block.begin(), block.end());
        s.crc = static_cast<std::uint32_t>(crc32_combine(s.crc, blockCrc, static_cast<z_off_t>(kMiB)));
    }
    s.deflated.insert(s.deflated.end(), last.begin(), last.end());
    return s;
}

// A directory record: `name` reading stream number `stream` (each stream has one local header).
// `declaredSize` replaces the inflated size the records state when it is not ~0.
struct Entry {
    std::string name;
    std::size_t stream = 0;
    std::uint64_t declaredSize = ~std::uint64_t{0};
};

inline void Put(Bytes& b, std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Streams stored one after the other, each under a local header named after its first entry, then
// the directory (sizes must stay below 4 GiB: no zip64).
inline Bytes Archive(const std::vector<Stream>& streams, const std::vector<Entry>& entries) {
    auto size32 = [](std::uint64_t v) {
        if (v >= 0xFFFFFFFF) throw std::logic_error("no zip64 here");
        return v;
    };
    auto declared = [&](const Entry& e) {
        return ~e.declaredSize ? e.declaredSize : streams.at(e.stream).size;
    };
    Bytes b;
    std::vector<std::uint64_t> offsets(streams.size(), 0);
    for (std::size_t s = 0; s < streams.size(); ++s) {
        const Entry* first = nullptr;
        for (const Entry& e : entries)
            if (e.stream == s && !first) first = &e;
        if (!first) throw std::logic_error("a stream without an entry");
        offsets[s] = b.size();
        Put(b, 0x04034b50, 4);
        Put(b, 20, 2);  // version needed
        Put(b, 0, 2);   // flags
        Put(b, 8, 2);   // deflate
        Put(b, 0, 4);   // time and date
        Put(b, streams[s].crc, 4);
        Put(b, size32(streams[s].deflated.size()), 4);
        Put(b, size32(declared(*first)), 4);
        Put(b, first->name.size(), 2);
        Put(b, 0, 2);
        b.insert(b.end(), first->name.begin(), first->name.end());
        b.insert(b.end(), streams[s].deflated.begin(), streams[s].deflated.end());
    }
    const std::uint64_t directory = b.size();
    for (const Entry& e : entries) {
        const Stream& s = streams.at(e.stream);
        Put(b, 0x02014b50, 4);
        Put(b, 20, 2);  // made by
        Put(b, 20, 2);  // needed
        Put(b, 0, 2);
        Put(b, 8, 2);
        Put(b, 0, 4);
        Put(b, s.crc, 4);
        Put(b, size32(s.deflated.size()), 4);
        Put(b, size32(declared(e)), 4);
        Put(b, e.name.size(), 2);
        Put(b, 0, 2);  // extra
        Put(b, 0, 2);  // comment
        Put(b, 0, 2);  // disk
        Put(b, 0, 2);  // internal attributes
        Put(b, 0, 4);  // external attributes
        Put(b, size32(offsets[e.stream]), 4);
        b.insert(b.end(), e.name.begin(), e.name.end());
    }
    const std::uint64_t directorySize = b.size() - directory;
    Put(b, 0x06054b50, 4);
    Put(b, 0, 2);
    Put(b, 0, 2);
    Put(b, entries.size(), 2);
    Put(b, entries.size(), 2);
    Put(b, directorySize, 4);
    Put(b, directory, 4);
    Put(b, 0, 2);
    return b;
}

}  // namespace zip_fixture
