/*
 * Packs bytes with zlib at its fastest level and unpacks them into a buffer whose size the caller
 * already knows. Both functions hand zlib input and output in slices of at most UINT_MAX bytes,
 * since z_stream counts in uInt, and they loop while zlib makes progress. Unpacking never grows
 * its buffer, and it accepts only a stream that ends at exactly the stated size.
 */
#include "Deflate.h"

#include <algorithm>
#include <climits>
#include <new>

#include <zlib.h>

std::string DeflateBytes(std::string_view bytes) {
    z_stream z{};
    if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) throw std::bad_alloc();
    std::string out(deflateBound(&z, uLong(bytes.size())), '\0');
    // Fed and drained in parts a uInt counts.
    size_t fed = 0, room = 0;
    int rc = Z_OK;
    // Z_BUF_ERROR only means that this call made no progress, so the loop hands over more room or
    // input and calls again.
    while (rc == Z_OK || rc == Z_BUF_ERROR) {
        if (z.avail_in == 0 && fed < bytes.size()) {
            const size_t part = std::min<size_t>(bytes.size() - fed, UINT_MAX);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + fed));
            z.avail_in = uInt(part);
            fed += part;
        }
        if (z.avail_out == 0) {
            // The buffer grows only once every byte already handed out is full, and it grows by
            // half plus 64, so 1000 bytes become 1564.
            if (room == out.size()) out.resize(out.size() + out.size() / 2 + 64);
            const size_t part = std::min<size_t>(out.size() - room, UINT_MAX);
            z.next_out = reinterpret_cast<Bytef*>(out.data() + room);
            z.avail_out = uInt(part);
            room += part;
        }
        // Z_FINISH is passed only after the last slice has been handed over, because finishing
        // earlier would end the stream early.
        rc = deflate(&z, fed < bytes.size() ? Z_NO_FLUSH : Z_FINISH);
    }
    const size_t made = z.total_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::bad_alloc();
    out.resize(made);
    out.shrink_to_fit();
    return out;
}

bool InflateBytes(std::string_view packed, size_t size, std::string& out) {
    out.assign(size, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw std::bad_alloc();
    size_t given = 0, room = 0;
    unsigned char past; // a byte past `size` lands here, and fails
    int rc = Z_OK;
    // Once a byte lands in the spill slot, total_out becomes size + 1, which ends the loop, and
    // the whole check then fails.
    while (rc == Z_OK && z.total_out <= size) {
        if (z.avail_in == 0 && given < packed.size()) {
            const size_t part = std::min<size_t>(packed.size() - given, UINT_MAX);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data() + given));
            z.avail_in = uInt(part);
            given += part;
        }
        if (z.avail_out == 0) {
            if (room < size) {
                const size_t part = std::min<size_t>(size - room, UINT_MAX);
                z.next_out = reinterpret_cast<Bytef*>(out.data() + room);
                z.avail_out = uInt(part);
                room += part;
            } else {
                z.next_out = &past;
                z.avail_out = 1;
            }
        }
        // Input that ends before the stream does gives Z_BUF_ERROR.
        rc = inflate(&z, Z_NO_FLUSH);
    }
    const bool whole = rc == Z_STREAM_END && z.total_out == size;
    inflateEnd(&z);
    return whole;
}
