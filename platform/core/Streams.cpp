// TStream and its memory, string and file streams.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Classes.h"
#include "SysUtils.h"

int64_t TStream::Size() {
    // Finds the size by seeking to the end and back, so any stream whose Seek reports the end gets
    // a size, and the position is left where it was.
    int64_t pos = Seek(0, soFromCurrent);
    int64_t end = Seek(0, soFromEnd);
    Seek(pos, soFromBeginning);
    return end;
}

// The base stream has a fixed size. TMemoryStream and TFileStream replace this.
void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // A short read is an error, not a partial result. A count of 0 or less never calls Read.
    if (count > 0 && Read(buffer, count) != count) throw EReadError("读取数据出错");
}

void TStream::WriteBufferSlow(const void* buffer, int64_t count) {
    // Same rule for writes: writing fewer bytes than asked throws EWriteError.
    if (count > 0 && Write(buffer, count) != count) throw EWriteError("写入数据出错");
}

int64_t TStream::CopyFrom(TStream* source, int64_t count) {
    // A count of 0 means the whole source from its start, not nothing. The source is rewound and
    // its Size is taken.
    if (count == 0) {
        source->SetPosition(0);
        count = source->Size();
    }
    int64_t done = 0;
    // Copies through a 64 KiB stack buffer. A short source throws from ReadBuffer part-way, after
    // the earlier chunks are already written.
    char buf[1 << 16];
    while (done < count) {
        int64_t n = std::min<int64_t>(count - done, int64_t(sizeof buf));
        source->ReadBuffer(buf, n);
        WriteBuffer(buf, n);
        done += n;
    }
    return done;
}

std::string TStream::ReadRest() {
    std::string out;
    char buf[1 << 16];
    while (true) {
        // Stops when Read gives 0 or less, so the result is everything from the current position
        // to the end.
        int64_t n = Read(buf, int64_t(sizeof buf));
        if (n <= 0) break;
        out.append(buf, size_t(n));
    }
    return out;
}

// ------------------------------------------------------------ TMemoryStream

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    int64_t avail = int64_t(data_.size()) - pos_;
    // A position past the end gives a negative avail, clamped to 0 bytes, so pos_ does not move.
    int64_t n = std::max<int64_t>(0, std::min(count, avail));
    if (n > 0) std::memcpy(buffer, data_.data() + pos_, size_t(n));
    pos_ += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0) return 0;
    Put(buffer, size_t(count));
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, int origin) {
    switch (origin) {
    case soFromCurrent: pos_ += offset; break;
    case soFromEnd: pos_ = int64_t(data_.size()) + offset; break;
    default: pos_ = offset; break;
    }
    // Seeking before the start clamps to 0. Seeking past the end is allowed; Read there returns 0.
    if (pos_ < 0) pos_ = 0;
    return pos_;
}

void TMemoryStream::SetSize(int64_t size) {
    data_.resize(size_t(std::max<int64_t>(size, 0)));
    // Shrinking below the position pulls the position back to the new end.
    if (pos_ > int64_t(data_.size())) pos_ = int64_t(data_.size());
}

void TMemoryStream::Clear() {
    data_.clear();
    pos_ = 0;
}

void TMemoryStream::LoadFromStream(TStream* stream) {
    // Rewinds the source, so the whole stream is loaded whatever its position, and this stream
    // starts at 0.
    stream->SetPosition(0);
    data_ = stream->ReadRest();
    pos_ = 0;
}

void TMemoryStream::SaveToStream(TStream* stream) {
    // Writes all the data from the start, whatever this stream's position, and leaves that
    // position unchanged.
    if (!data_.empty()) stream->WriteBuffer(data_.data(), int64_t(data_.size()));
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    data_ = ReadFileBytes(fileName);
    pos_ = 0;
}

bool TMemoryStream::TryLoadFromFile(const std::string& fileName, std::string& whyNot, int64_t most) {
    std::string bytes;
    if (!TryReadFileBytes(fileName, bytes, whyNot, most)) return false;
    // data_ and pos_ change only after a full read, so a failure keeps the old contents.
    data_ = std::move(bytes);
    pos_ = 0;
    return true;
}

void TMemoryStream::SaveToFile(const std::string& fileName) { AtomicWriteFile(fileName, data_); }

std::string TStringStream::ReadString(int64_t count) {
    int64_t avail = int64_t(data_.size()) - pos_;
    int64_t n = std::max<int64_t>(0, std::min(count, avail));
    std::string r = data_.substr(size_t(pos_), size_t(n));
    pos_ += n;
    return r;
}

// -------------------------------------------------------------- TFileStream

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : fileName_(fileName) {
    if (mode == fmCreate) {
        // fmCreate truncates an existing file and opens it for both reading and writing, with mode
        // 0644 before the umask.
        fd_ = open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) throw EFCreateError("无法创建文件 \"" + fileName + "\"");
        return;
    }
    // The low two bits of mode choose the access; the other bits are ignored here.
    int access = mode & 3;
    int flags = access == fmOpenWrite ? O_WRONLY : (access == fmOpenReadWrite ? O_RDWR : O_RDONLY);
    fd_ = open(fileName.c_str(), flags | O_CLOEXEC);
    struct stat st;
    // open can succeed on a directory, so a directory is closed and reported like a file that
    // cannot be opened.
    if (fd_ >= 0 && (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode))) {
        close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) throw EFOpenError("无法打开文件 \"" + fileName + "\"");
}

TFileStream::~TFileStream() {
    if (fd_ >= 0) close(fd_);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    int64_t done = 0;
    char* p = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t r = read(fd_, p + done, size_t(count - done));
        // EINTR restarts the call. End of file or another error stops the loop and returns what
        // was read; ReadBuffer turns a short count into EReadError.
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += r;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    int64_t done = 0;
    const char* p = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t w = write(fd_, p + done, size_t(count - done));
        if (w < 0 && errno == EINTR) continue;
        // A zero or failed write stops the loop with the count done so far, which WriteBufferSlow
        // reports as an error.
        if (w <= 0) break;
        done += w;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t offset, int origin) {
    int whence = origin == soFromCurrent ? SEEK_CUR : (origin == soFromEnd ? SEEK_END : SEEK_SET);
    off_t r = lseek(fd_, off_t(offset), whence);
    // A failed lseek gives -1.
    return r < 0 ? -1 : int64_t(r);
}

void TFileStream::SetSize(int64_t size) {
    if (ftruncate(fd_, off_t(size)) != 0) throw EStreamError("Stream size cannot be changed");
    // Truncating below the position moves the position to the new end.
    if (Position() > size) SetPosition(size);
}
