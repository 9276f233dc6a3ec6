// The fixed-length record reader of the host export files.
#include "hostfiles/HostFile.h"

#include "core/Vb.h"
#include "platform/Error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kaldu::hostfiles {

namespace {

constexpr std::size_t kBufferBytes = 1 << 20;

// The error code comes in as an argument because errno may change before the message is built.
[[noreturn]] void fail(int number, const std::filesystem::path& file, const char* what, int e) {
    throw Error(number, std::string(what) + " '" + file.string() + "': " + std::strerror(e));
}

}  // namespace

HostFileReader::HostFileReader(const std::filesystem::path& file, std::int32_t recordLength)
    : path_(file), length_(recordLength) {
    if (recordLength <= 0)
        throw Error(errnum::InvalidProcedureCall, "A host file record needs a length");
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        // errno is saved first, since the is_directory() call below makes its own system calls and
        // may overwrite it.
        const int e = errno;
        std::error_code ec;
        if (e == ENOENT && std::filesystem::is_directory(file.parent_path(), ec))
            return;  // a missing file holds no records
        fail(e == ENOENT ? errnum::PathNotFound : errnum::PathFileAccess, file, "Cannot open", e);
    }
    struct stat st {};
    // A constructor that throws never runs its destructor, so the descriptor has to be closed here
    // before fail() throws.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = errno ? errno : EISDIR;
        ::close(fd_);
        fd_ = -1;
        fail(errnum::PathFileAccess, file, "Not a readable file", e);
    }
    size_ = st.st_size;
    // With records of 100 bytes, 250 bytes give 2.5 and count as 2 records, while 350 give 3.5 and
    // count as 4, the fourth only half there.
    count_ = core::CLng(double(size_) / double(length_));
    // Whole records per buffer, so that a record never straddles two fills.
    const std::size_t perBuffer = std::max<std::size_t>(1, kBufferBytes / std::size_t(length_));
    // For a length of 300 this is 3495 records, or 1048500 bytes; a record longer than
    // kBufferBytes gets a buffer of exactly one record.
    buffer_.resize(perBuffer * std::size_t(length_));
}

HostFileReader::~HostFileReader() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::int64_t HostFileReader::trailingBytes() const noexcept {
    // At a length of 100, 250 bytes counted as 2 records leave 50 over; 350 counted as 4 cover
    // 400, more than the file has, so the result is 0.
    const std::int64_t covered = std::int64_t(count_) * length_;
    return size_ > covered ? size_ - covered : 0;
}

// Called by next() only once every buffered byte is handed out, because it overwrites the buffer
// from the start.
bool HostFileReader::fill() {
    // Only the bytes of counted records are read.
    const std::int64_t wanted = std::min<std::int64_t>(size_, std::int64_t(count_) * length_) - consumed_;
    const std::size_t chunk = std::size_t(std::min<std::int64_t>(wanted, std::int64_t(buffer_.size())));
    std::size_t got = 0;
    // read() may return fewer bytes than asked, so the loop goes on until the chunk is full;
    // stopping early could split a record.
    while (got < chunk) {
        const ssize_t n = ::read(fd_, buffer_.data() + got, chunk - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(errnum::PathFileAccess, path_, "Cannot read", errno);
        if (n == 0)
            throw Error(errnum::PathFileAccess, "The file '" + path_.string() + "' shrank while it was read");
        got += std::size_t(n);
    }
    consumed_ += std::int64_t(got);
    begin_ = 0;
    end_ = got;
    return got > 0;
}

bool HostFileReader::next(std::string_view& record, bool& padded) {
    padded = false;
    if (fd_ < 0 || number_ >= count_)
        return false;
    if (begin_ == end_ && !fill()) {
        // The count ran past the bytes: the whole record is missing.
        buffer_.assign(std::size_t(length_), ' ');
        begin_ = 0;
        end_ = buffer_.size();
        padded = true;
    }
    const std::size_t available = end_ - begin_;
    // In the 350-byte case the fourth record finds 50 bytes and gets 50 blanks. They fit because
    // the buffer is a whole number of records long.
    if (available < std::size_t(length_)) {
        // The last record, held in part: its tail reads as blanks.
        std::fill(buffer_.begin() + std::ptrdiff_t(end_), buffer_.begin() + std::ptrdiff_t(begin_ + length_),
                  ' ');
        end_ = begin_ + std::size_t(length_);
        padded = true;
    }
    record = std::string_view(buffer_.data() + begin_, std::size_t(length_));
    begin_ += std::size_t(length_);
    ++number_;
    return true;
}

}  // namespace kaldu::hostfiles
