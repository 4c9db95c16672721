/*
 * Writes RIFF chunks as bytes and inserts a chunk into an existing file. RiffBytes builds a tree
 * of chunks from the inside out, since a header needs the size of the finished body. AddRiffChunk
 * finds the container by walking the headers, splices the new bytes in at its end and then
 * enlarges the size fields of the containers on the way to it.
 */
#include "support/riff_writer.h"

#include <optional>
#include <stdexcept>

namespace test {

namespace {

constexpr std::size_t kHeaderSize = 8;

void PutFourCC(Bytes& out, const std::string& tag) {
    if (tag.size() != 4) throw std::invalid_argument("a RIFF tag has four characters: " + tag);
    out.insert(out.end(), tag.begin(), tag.end());
}

void PutLittleEndian32(Bytes& out, std::uint32_t value) {
    // Lowest byte first: 0x1234 becomes 34 12 00 00.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutBigEndian(Bytes& out, std::uint32_t value, int bytes) {
    // Highest byte first, in as many bytes as asked for: 1 in two bytes becomes 00 01.
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t LittleEndian32At(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes.at(at)} | std::uint32_t{bytes.at(at + 1)} << 8 |
           std::uint32_t{bytes.at(at + 2)} << 16 | std::uint32_t{bytes.at(at + 3)} << 24;
}

void SetLittleEndian32At(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string TagAt(const Bytes& bytes, std::size_t at) {
    // The iterators below are not checked as at() is, so a cut-off tag has to be caught here.
    if (at + 4 > bytes.size()) throw std::out_of_range("RIFF tag past the end");
    return {bytes.begin() + at, bytes.begin() + at + 4};
}

bool IsContainer(const std::string& id) { return id == "RIFF" || id == "LIST"; }

// The headers of the containers from the outermost to the one of the type, or nothing.
std::optional<std::vector<std::size_t>> FindContainer(const Bytes& file, std::size_t begin, std::size_t end,
                                                      const std::string& type) {
    for (std::size_t at = begin; at + kHeaderSize <= end;) {
        const std::string id = TagAt(file, at);
        const std::uint32_t size = LittleEndian32At(file, at + 4);
        if (IsContainer(id)) {
            // A container is compared before its contents, so of two nested ones of the same type
            // the outer is found.
            if (TagAt(file, at + kHeaderSize) == type) return std::vector<std::size_t>{at};
            // The contents begin after 12 bytes, the header of 8 and the type of 4, while the size
            // counts the type but not the header.
            if (auto inner = FindContainer(file, at + kHeaderSize + 4, at + kHeaderSize + size, type)) {
                inner->insert(inner->begin(), at);
                return inner;
            }
        }
        // An odd size is followed by a pad byte that it does not count: size 5 moves on by 8 + 5 +
        // 1 = 14.
        at += kHeaderSize + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace

RiffChunk RiffChunk::Data(const std::string& id, Bytes data) { return {id, {}, std::move(data), {}}; }

RiffChunk RiffChunk::Text(const std::string& id, const std::string& text) {
    Bytes data(text.begin(), text.end());
    // The zero counts in the chunk's size: "abc" gives 4.
    data.push_back(0);
    return Data(id, std::move(data));
}

RiffChunk RiffChunk::List(const std::string& type, std::vector<RiffChunk> chunks) {
    return {"LIST", type, {}, std::move(chunks)};
}

RiffChunk RiffChunk::Form(const std::string& type, std::vector<RiffChunk> chunks) {
    return {"RIFF", type, {}, std::move(chunks)};
}

Bytes RiffBytes(const RiffChunk& chunk) {
    Bytes body;
    if (IsContainer(chunk.id)) {
        PutFourCC(body, chunk.type);
        for (const RiffChunk& inner : chunk.chunks) {
            const Bytes bytes = RiffBytes(inner);
            body.insert(body.end(), bytes.begin(), bytes.end());
        }
    } else {
        body = chunk.data;
    }
    Bytes out;
    PutFourCC(out, chunk.id);
    PutLittleEndian32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
    return out;
}

Bytes AddRiffChunk(const Bytes& file, const std::string& container_type, const RiffChunk& chunk) {
    const auto path = FindContainer(file, 0, file.size(), container_type);
    if (!path) throw std::invalid_argument("no RIFF container of type " + container_type);
    const Bytes added = RiffBytes(chunk);
    const std::size_t target = path->back();
    const std::size_t insert_at = target + kHeaderSize + LittleEndian32At(file, target + 4);

    Bytes out(file.begin(), file.begin() + insert_at);
    out.insert(out.end(), added.begin(), added.end());
    out.insert(out.end(), file.begin() + insert_at, file.end());
    // The headers all lie before the insertion point, so their offsets hold in out too;
    // added.size() includes the new chunk's own header and pad byte.
    for (const std::size_t header : *path)
        SetLittleEndian32At(out, header + 4, LittleEndian32At(out, header + 4) + added.size());
    return out;
}

Bytes PixelAspectRecord(std::uint32_t numerator, std::uint32_t denominator, std::uint16_t version) {
    Bytes record;
    PutFourCC(record, "PARf");
    // Unlike RIFF's own sizes, the numbers in this record have their highest byte first.
    PutBigEndian(record, 0, 4);
    PutBigEndian(record, version, 2);
    PutBigEndian(record, 0, 2);
    PutBigEndian(record, numerator, 4);
    PutBigEndian(record, denominator, 4);
    return record;
}

}  // namespace test
