// Files and folders of SysUtils.h on POSIX. Replacing a file always goes
// through a temporary file beside the target, fsync and rename, so a crash
// or a full disk leaves either the old or the new file, never a torn one.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "SysUtils.h"

// Keeps the trailing slash. "/a/b.txt" gives "/a/", and a bare "b.txt" gives "".
std::string ExtractFilePath(const std::string& fileName) {
    size_t at = fileName.find_last_of('/');
    return at == std::string::npos ? "" : fileName.substr(0, at + 1);
}

// Unlike ExtractFilePath, the slash is dropped, except for a file in the root. "/a/b.txt" gives
// "/a", "/b.txt" gives "/", and "b.txt" gives "".
std::string ExtractFileDir(const std::string& fileName) {
    size_t at = fileName.find_last_of('/');
    if (at == std::string::npos) return "";
    if (at == 0) return "/";
    return fileName.substr(0, at);
}

std::string ExtractFileName(const std::string& fileName) {
    size_t at = fileName.find_last_of('/');
    return at == std::string::npos ? fileName : fileName.substr(at + 1);
}

// Searching for a dot or a slash finds whichever comes last, so a dot inside a folder name is
// ignored. "v1.2/readme" has no extension, "a.tar.gz" gives ".gz" and ".bashrc" gives the whole
// name.
std::string ExtractFileExt(const std::string& fileName) {
    size_t at = fileName.find_last_of("./");
    if (at == std::string::npos || fileName[at] != '.') return "";
    return fileName.substr(at);
}

// Uses the same search as ExtractFileExt. With no extension the new one is appended, so
// "v1.2/readme" with ".txt" becomes "v1.2/readme.txt".
std::string ChangeFileExt(const std::string& fileName, const std::string& ext) {
    size_t at = fileName.find_last_of("./");
    if (at == std::string::npos || fileName[at] != '.') return fileName + ext;
    return fileName.substr(0, at) + ext;
}

std::string IncludeTrailingPathDelimiter(const std::string& path) {
    if (!path.empty() && path.back() == '/') return path;
    return path + "/";
}

// Removes one slash only, and a lone "/" stays as it is so the root keeps a name.
std::string ExcludeTrailingPathDelimiter(const std::string& path) {
    if (path.size() > 1 && path.back() == '/') return path.substr(0, path.size() - 1);
    return path;
}

// Works on the text alone without asking the file system, so links are not resolved and the path
// need not exist. A relative name is first joined to the current folder. Example: "/a/b/../c/./d/"
// splits into a, b, .., c, ., d and an empty part; ".." drops b, while "." and empty parts are
// skipped, giving "/a/c/d" plus the kept trailing slash. A ".." at the root is dropped, so "/.."
// gives "/".
std::string ExpandFileName(const std::string& fileName) {
    std::string full =
        (!fileName.empty() && fileName[0] == '/') ? fileName : IncludeTrailingPathDelimiter(GetCurrentDir()) + fileName;
    std::vector<std::string> parts;
    size_t i = 0;
    // The bound includes size() so that the part after the final slash is also taken.
    while (i <= full.size()) {
        size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        std::string part = full.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string r;
    for (auto& p : parts) r += "/" + p;
    if (r.empty()) r = "/";
    // A trailing slash in the input marks a folder and is carried over to the result.
    if (full.size() > 1 && full.back() == '/') r += "/";
    return r;
}

// stat follows symbolic links, so a link to a regular file counts. An empty name is refused before
// stat is called.
bool FileExists(const std::string& fileName) {
    struct stat st;
    return !fileName.empty() && stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& dir) {
    struct stat st;
    return !dir.empty() && stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The 0777 mode is further narrowed by the process umask.
bool CreateDir(const std::string& dir) { return mkdir(dir.c_str(), 0777) == 0; }
bool RemoveDir(const std::string& dir) { return rmdir(dir.c_str()) == 0; }

// Creates missing parents first, by recursion from the top down. Example: "a/b/c/" becomes
// "a/b/c"; if only "a" exists, the call for "a/b" creates it, and then "a/b/c" is made.
bool ForceDirectories(const std::string& dir) {
    std::string d = ExcludeTrailingPathDelimiter(dir);
    if (d.empty()) return false;
    if (DirectoryExists(d)) return true;
    std::string parent = ExtractFileDir(d);
    // The parent != d test stops the recursion at the root, where ExtractFileDir("/") is "/"
    // again. A relative name has an empty parent at its top.
    if (!parent.empty() && parent != d && !ForceDirectories(parent)) return false;
    // DirectoryExists covers a folder that another thread or process created between the check
    // above and mkdir.
    return CreateDir(d) || DirectoryExists(d);
}

bool DeleteFile(const std::string& fileName) { return unlink(fileName.c_str()) == 0; }

bool RenameFile(const std::string& oldName, const std::string& newName) {
    // Like the class library: never replaces an existing file.
    if (FileExists(newName) || DirectoryExists(newName)) return false;
    return rename(oldName.c_str(), newName.c_str()) == 0;
}

// The process id tells processes apart and the atomic counter tells calls within one process
// apart, so concurrent writers pick different names. For example, "data.db" becomes
// "data.db.tmp4021_0", then "data.db.tmp4021_1".
std::string TempFileBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter++);
}

namespace {

// The process id in a name TempFileBeside made (with or without
// "-journal"), or 0 when the name is not one of those.
pid_t tempFileOwner(const std::string& name) {
    std::string n = name;
    const std::string journal = "-journal";
    // A name ending in "-journal" is judged by the part before that suffix.
    if (n.size() > journal.size() && n.compare(n.size() - journal.size(), journal.size(), journal) == 0)
        n.resize(n.size() - journal.size());
    size_t at = n.rfind(".tmp");
    // The at == 0 test refuses a name that is only ".tmp…" with no target name before it.
    if (at == std::string::npos || at == 0) return 0;
    size_t under = n.find('_', at + 4);
    // Requires ".tmp<digits>_<digits>" with at least one character on each side of the underscore.
    // "x.tmp12_3" gives 12, while "x.tmp_3" and "x.tmp12_" give 0.
    if (under == std::string::npos || under == at + 4 || under + 1 == n.size()) return 0;
    auto digits = [&](size_t from, size_t to) {
        return std::all_of(n.begin() + long(from), n.begin() + long(to), [](char c) { return c >= '0' && c <= '9'; });
    };
    // At most nine digits of process id are accepted, so the value read by atol fits in pid_t.
    if (!digits(at + 4, under) || !digits(under + 1, n.size()) || under - (at + 4) > 9) return 0;
    return pid_t(std::atol(n.substr(at + 4, under - at - 4).c_str()));
}

// Signal 0 only checks that the process exists. EPERM means it exists under another user, so it
// counts as running; errno is read only when kill failed.
bool processRuns(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

} // namespace

// Deletes temporaries whose owner process has ended. Temporaries of running processes, this one
// included, are left alone because their writes may still be under way. Returns the number of
// files deleted.
int RemoveLeftoverTempFiles(const std::string& dir) {
    int removed = 0;
    for (const std::string& name : ListFiles(dir)) {
        pid_t owner = tempFileOwner(name);
        if (owner <= 0 || processRuns(owner)) continue;
        if (DeleteFile(IncludeTrailingPathDelimiter(dir) + name)) ++removed;
    }
    return removed;
}

namespace {

// write may take fewer bytes than asked for or be interrupted by a signal, so the loop resumes
// where it stopped until all n bytes are out.
bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Copies src into a fresh temporary beside dst, synced; returns its name or
// "" on failure (nothing left behind).
std::string copyToTemp(const std::string& src, const std::string& dst, mode_t& mode) {
    int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return "";
    struct stat st;
    fstat(in, &st);
    // Only the permission bits, with setuid, setgid and sticky, are kept, so the copy can take the
    // source's mode.
    mode = st.st_mode & 07777;
    std::string tmp = TempFileBeside(dst);
    // O_EXCL makes the open fail rather than reuse a file of the same name. Mode 0600 keeps the
    // half-written copy private until fchmod gives it the source's mode.
    int out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        close(in);
        return "";
    }
    char buf[1 << 16];
    bool ok = true;
    while (true) {
        ssize_t r = read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            ok = false;
            break;
        }
        if (r == 0) break;
        if (!writeAll(out, buf, size_t(r))) {
            ok = false;
            break;
        }
    }
    close(in);
    // fsync runs before close so the bytes are on disk before any rename publishes the file. A
    // failed close also counts as failure, since a write error can surface only then.
    if (ok) ok = fchmod(out, mode) == 0 && fsync(out) == 0;
    if (close(out) != 0) ok = false;
    if (!ok) {
        unlink(tmp.c_str());
        return "";
    }
    return tmp;
}

// An fsync on the folder makes durable the rename or link that just changed its entries. The name
// is expanded first, so a bare "out.txt" syncs the current folder. Errors are ignored because the
// file data was already synced.
void syncDir(const std::string& file) {
    std::string dir = ExtractFileDir(ExpandFileName(file));
    int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

} // namespace

bool CopyFile(const std::string& src, const std::string& dst, bool failIfExists) {
    // This check only saves a needless copy when dst is already there; the link below is what
    // decides.
    if (failIfExists && FileExists(dst)) return false;
    mode_t mode;
    std::string tmp = copyToTemp(src, dst, mode);
    if (tmp.empty()) return false;
    if (failIfExists) {
        // link() refuses an existing name, so a racing writer is not lost.
        bool ok = link(tmp.c_str(), dst.c_str()) == 0;
        // The temporary name is removed either way. After a successful link, dst is the only name
        // left for the copy.
        unlink(tmp.c_str());
        if (ok) syncDir(dst);
        return ok;
    }
    // rename replaces an existing dst in one step, so readers see either the old file or the new
    // one.
    if (rename(tmp.c_str(), dst.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    syncDir(dst);
    return true;
}

// Works like CopyFile without failIfExists, but throws EInOutError instead of returning false.
void AtomicReplaceFile(const std::string& src, const std::string& dst) {
    mode_t mode;
    std::string tmp = copyToTemp(src, dst, mode);
    if (tmp.empty()) throw EInOutError("无法用 \"" + src + "\" 替换文件 \"" + dst + "\"");
    if (rename(tmp.c_str(), dst.c_str()) != 0) {
        unlink(tmp.c_str());
        throw EInOutError("无法用 \"" + src + "\" 替换文件 \"" + dst + "\"");
    }
    syncDir(dst);
}

void AtomicWriteFile(const std::string& fileName, std::string_view bytes) {
    std::string tmp = TempFileBeside(fileName);
    // The temporary gets the old file's permission bits, or 0644 for a new file. fchmod sets them
    // exactly, unaffected by the umask.
    mode_t mode = 0644;
    struct stat st;
    if (stat(fileName.c_str(), &st) == 0) mode = st.st_mode & 07777;
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw EFCreateError("无法创建文件 \"" + fileName + "\"");
    bool ok = writeAll(fd, bytes.data(), bytes.size()) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    // rename is tried only after every byte is written and synced. On any failure the temporary is
    // removed and the target stays as it was.
    if (!ok || rename(tmp.c_str(), fileName.c_str()) != 0) {
        unlink(tmp.c_str());
        throw EFCreateError("无法创建文件 \"" + fileName + "\"");
    }
    syncDir(fileName);
}

namespace {
// Why a file cannot be read whole, as TryReadFileBytes words it.
enum class TReadRefusal { None, Missing, Denied, Folder, NotAFile, TooLarge, NoMemory, Failed };

// Reads a regular file whole. The file is opened without waiting, so that
// a pipe nobody writes to cannot hold the program, and only a regular file
// is read: a pipe or a device (a link to /dev/zero) has no end to read to.
// Its size is checked against `most` before any memory is taken for it.
TReadRefusal readWhole(const std::string& fileName, int64_t most, std::string& bytes) {
    // Maps the errno of open or fstat to a refusal; any code not named here counts as Failed.
    auto from = [](int error) {
        return error == ENOENT || error == ENOTDIR ? TReadRefusal::Missing
               : error == EACCES || error == EPERM ? TReadRefusal::Denied
               : error == EISDIR                   ? TReadRefusal::Folder
                                                   : TReadRefusal::Failed;
    };
    const int fd = open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return from(errno);
    // Closes the descriptor on every return, including the returns from the catch blocks below.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st;
    if (fstat(fd, &st) != 0) return from(errno);
    if (S_ISDIR(st.st_mode)) return TReadRefusal::Folder;
    if (!S_ISREG(st.st_mode)) return TReadRefusal::NotAFile;
    // The size is checked before any allocation. With most = 1048576, a file of 1048577 bytes is
    // refused here.
    if (st.st_size > most) return TReadRefusal::TooLarge;
    // Blocking mode is restored for the reads; it was only needed so that open could not hang.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    try {
        std::string out;
        // Reserving the whole size at once makes a failed allocation show up here as NoMemory,
        // rather than partway through the reading.
        out.reserve(size_t(std::max<off_t>(st.st_size, 0)));
        char buf[1 << 16];
        for (;;) {
            const ssize_t r = read(fd, buf, sizeof buf);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return errno == EISDIR ? TReadRefusal::Folder : TReadRefusal::Failed;
            if (r == 0) break;
            // A file that grows while it is read is held to the same bound.
            if (int64_t(out.size()) + r > most) return TReadRefusal::TooLarge;
            out.append(buf, size_t(r));
        }
        // bytes is assigned only on success, so the caller's buffer is untouched after any
        // refusal.
        bytes = std::move(out);
    } catch (const std::bad_alloc&) {
        return TReadRefusal::NoMemory;
    } catch (const std::length_error&) {
        return TReadRefusal::NoMemory;
    }
    return TReadRefusal::None;
}

// Gives the text for a refusal; None gives empty text. The limit is shown in whole mebibytes,
// rounded down, so most = 50 MiB + 1 byte shows 50.
std::string refusalWords(TReadRefusal why, int64_t most) {
    switch (why) {
    case TReadRefusal::None: return {};
    case TReadRefusal::Missing: return "文件不存在。";
    case TReadRefusal::Denied: return "没有读取这个文件的权限。";
    case TReadRefusal::Folder: return "这是一个文件夹，不是文件。";
    case TReadRefusal::NotAFile: return "这不是一个普通文件。";
    case TReadRefusal::TooLarge: return "文件超过 " + std::to_string(most >> 20) + " MB，不能读入。";
    case TReadRefusal::NoMemory: return SFileOutOfMemory;
    case TReadRefusal::Failed: break;
    }
    return "读取文件时出错。";
}
} // namespace

// Missing, Denied and Folder throw the plain open message. NotAFile, TooLarge and NoMemory append
// the reason from refusalWords. A read error throws EReadError.
std::string ReadFileBytes(const std::string& fileName, int64_t most) {
    std::string out;
    const TReadRefusal why = readWhole(fileName, most, out);
    switch (why) {
    case TReadRefusal::None: return out;
    case TReadRefusal::Missing:
    case TReadRefusal::Denied:
    case TReadRefusal::Folder: throw EFOpenError("无法打开文件 \"" + fileName + "\"");
    case TReadRefusal::Failed: throw EReadError("读取数据出错");
    default: throw EFOpenError("无法打开文件 \"" + fileName + "\": " + refusalWords(why, most));
    }
}

// whyNot is set on every call, to empty text on success, so no reason from an earlier call stays
// behind. bytes changes only on success.
bool TryReadFileBytes(const std::string& fileName, std::string& bytes, std::string& whyNot, int64_t most) {
    std::string out;
    const TReadRefusal why = readWhole(fileName, most, out);
    whyNot = refusalWords(why, most);
    if (why != TReadRefusal::None) return false;
    bytes = std::move(out);
    return true;
}

// Returns the modification time in local time, or TDateTime(-1) when stat fails. Parts of a second
// are dropped.
TDateTime FileAge(const std::string& fileName) {
    struct stat st;
    if (stat(fileName.c_str(), &st) != 0) return TDateTime(-1);
    struct tm lt;
    time_t t = st.st_mtime;
    localtime_r(&t, &lt);
    // A leap second reported as 60 is clamped to 59.
    return TDateTime(EncodeDate(Word(lt.tm_year + 1900), Word(lt.tm_mon + 1), Word(lt.tm_mday)).Val +
                     EncodeTime(Word(lt.tm_hour), Word(lt.tm_min), Word(std::min(lt.tm_sec, 59)), 0).Val);
}

// Returns -1 when stat fails. Because stat follows links, a link reports its target's size.
int64_t FileSize(const std::string& fileName) {
    struct stat st;
    if (stat(fileName.c_str(), &st) != 0) return -1;
    return int64_t(st.st_size);
}

// Returns bare names, not paths, sorted by byte value. The mask is matched ignoring case. Entries
// that are neither regular files nor folders, such as sockets or broken links, are skipped, and
// folders are included only with withDirs.
std::vector<std::string> ListFiles(const std::string& dir, const std::string& mask, bool withDirs) {
    std::vector<std::string> out;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return out;
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
        std::string full = IncludeTrailingPathDelimiter(dir.empty() ? "." : dir) + name;
        // Each entry is tested with stat on its full path, so a link counts as whatever it points
        // to.
        if (DirectoryExists(full) ? withDirs : FileExists(full)) out.push_back(name);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

// Returns empty text when getcwd fails, for example on a path longer than PATH_MAX.
std::string GetCurrentDir() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

bool SetCurrentDir(const std::string& dir) { return chdir(dir.c_str()) == 0; }

namespace {
std::mutex exeDirMutex;
std::string exeDirOverride;
} // namespace

// An override set by SetExeDirForTesting wins. The lock is released before the readlink below.
std::string ExeDir() {
    {
        std::lock_guard<std::mutex> lock(exeDirMutex);
        if (!exeDirOverride.empty()) return exeDirOverride;
    }
    char buf[PATH_MAX];
    // readlink does not end the text with a NUL, so one byte is left free for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // Falls back to the current folder when the /proc link cannot be read.
    if (n <= 0) return IncludeTrailingPathDelimiter(GetCurrentDir());
    buf[n] = 0;
    return ExtractFilePath(std::string(buf));
}

void SetExeDirForTesting(const std::string& dir) {
    std::lock_guard<std::mutex> lock(exeDirMutex);
    // An empty dir clears the override. Any other dir is stored with a trailing slash, in the same
    // form ExeDir returns.
    exeDirOverride = dir.empty() ? "" : IncludeTrailingPathDelimiter(dir);
}

// mkstemp creates a file with a unique name in place of XXXXXX. The file is closed but left on
// disk, so the name stays taken until the caller deletes it. With no dir, TMPDIR is used, or else
// /tmp.
std::string GetTempFileName(const std::string& dir) {
    std::string base = dir.empty() ? (getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") : dir;
    std::string templ = IncludeTrailingPathDelimiter(base) + "rtXXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    int fd = mkstemp(buf.data());
    if (fd < 0) throw EInOutError("无法在 \"" + base + "\" 中创建临时文件");
    close(fd);
    return std::string(buf.data());
}

void Sleep(unsigned milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
