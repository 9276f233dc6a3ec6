// Reading a host export file: records of one fixed length L with no header,
// separator or line end; record k (from 1) occupies bytes (k - 1) * L to
// k * L - 1.
//
// The record count is the file length divided by L, rounded to the nearest
// whole number with an exact half going to the even number, as the host
// files have always been counted. So the count can fall short of the bytes
// (a tail shorter than half a record is ignored, and reported through
// trailingBytes()) or run past them: the last record is then shorter than L
// and is handed out padded with blanks and flagged as damaged.
//
// The file is read sequentially through one buffer of about a megabyte,
// whatever its size, never a read per record or per field. Opening never
// creates anything: a missing file in an existing folder reads as a file
// without records (missing() says so); a missing folder is error 76, a
// folder or unreadable entry in the file's place error 75.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kaldu::hostfiles {

class HostFileReader {
public:
    HostFileReader(const std::filesystem::path& file, std::int32_t recordLength);
    ~HostFileReader();
    HostFileReader(const HostFileReader&) = delete;
    HostFileReader& operator=(const HostFileReader&) = delete;

    bool missing() const noexcept { return fd_ < 0; }
    std::int64_t size() const noexcept { return size_; }
    std::int32_t recordLength() const noexcept { return length_; }
    std::int32_t recordCount() const noexcept { return count_; }
    // Bytes after the last counted record that no record reads.
    std::int64_t trailingBytes() const noexcept;

    // The next record, valid until the next call; false after the last one.
    // `padded` is true for a last record that the file holds only in part.
    // A read failure (or a file that shrinks while it is read) is error 75.
    bool next(std::string_view& record, bool& padded);
    // Number of the record last handed out (0 before the first).
    std::int32_t recordNumber() const noexcept { return number_; }

private:
    bool fill();

    std::filesystem::path path_;
    int fd_ = -1;
    std::int32_t length_ = 0;
    std::int64_t size_ = 0;
    std::int32_t count_ = 0;
    std::int32_t number_ = 0;
    std::string buffer_;
    std::size_t begin_ = 0, end_ = 0;  // unread bytes of buffer_
    std::int64_t consumed_ = 0;        // bytes of the file read into the buffer so far
};

// True when bytes read from a host file need no decoding: plain ASCII is the
// same text in Windows-1252 and in UTF-8.
inline bool isAscii(std::string_view bytes) noexcept {
    for (unsigned char c : bytes)
        if (c & 0x80)
            return false;
    return true;
}

}  // namespace kaldu::hostfiles
