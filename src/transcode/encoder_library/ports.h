#pragma once

#include <cstdint>
#include <string>

namespace Vidurer {

enum AccessMode : std::uint32_t { kReadAccess = 0, kWriteAccess = 1 };

/// Random access to bytes that a preset is read from or saved to.
class CPort {
public:
    virtual ~CPort() = default;

    /// Makes the port `size` bytes long.
    virtual std::uint32_t Size(std::uint32_t size) = 0;
    virtual std::uint32_t GetLength(std::uint32_t& length) const = 0;
    virtual std::uint32_t Close() = 0;
    /// Reads up to `count` bytes from `position`; `read` says how many came.
    virtual std::uint32_t Read(std::uint32_t position, std::int32_t count, void* buffer,
                               std::uint32_t& read) const = 0;
    virtual std::uint32_t Write(std::uint32_t position, std::int32_t count, const void* data) = 0;
    virtual std::uint32_t Flush() { return 0; }
    virtual bool IsSequential() const { return false; }
    /// Reads on from where the last sequential read ended; only sequential ports have it.
    virtual std::uint32_t ReadSequential(std::int32_t count, void* buffer, std::uint32_t& read);
    /// Drops every byte.
    virtual void Clear() = 0;
};

/// A read-only port over bytes that the caller keeps.
class CStaticRamFilePort : public CPort {
public:
    CStaticRamFilePort(const void* bytes, std::uint32_t size, AccessMode mode, std::uint32_t flags);

    std::uint32_t Size(std::uint32_t size) override;
    std::uint32_t GetLength(std::uint32_t& length) const override;
    std::uint32_t Close() override { return 0; }
    std::uint32_t Read(std::uint32_t position, std::int32_t count, void* buffer,
                       std::uint32_t& read) const override;
    std::uint32_t Write(std::uint32_t position, std::int32_t count, const void* data) override;
    void Clear() override { size_ = 0; }

private:
    const std::uint8_t* bytes_ = nullptr;
    std::uint32_t size_ = 0;
};

/// Reads a whole port, through a buffer of `buffer_size` bytes.
class CReadStream {
public:
    CReadStream(CPort& port, std::uint32_t byte_order, std::uint32_t buffer_size, std::uint32_t reserved,
                std::uint32_t flags);

    /// Everything from the start of the port.
    std::uint32_t ReadAll(std::string& text);

private:
    CPort& port_;
    std::uint32_t buffer_size_;
};

/// Writes a port from its start.
class CWriteStream {
public:
    CWriteStream(CPort& port, std::uint32_t byte_order, std::uint32_t buffer_size, std::uint32_t reserved,
                 std::uint32_t flags);

    /// Replaces what the port held.
    std::uint32_t WriteAll(const std::string& text);

private:
    CPort& port_;
};

}  // namespace Vidurer
