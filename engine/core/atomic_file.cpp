#include "engine/core/atomic_file.h"

#include "engine/core/user_error.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nivra {

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    throw UserError("Unable to write file \"" + path + "\": " + std::strerror(error));
}

// The folder a temporary file must live in so that rename() stays within one
// file system: the path's own folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

mode_t CurrentUmask() {
    // umask() can only be read by setting it; the program is single-threaded
    // while it writes files, so putting it straight back is safe.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Writes every byte, retrying short writes and interrupted calls. Returns 0
// or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Devices and pipes (/dev/stdout, a FIFO) cannot be replaced by a rename; they
// are written in place, as any program would.
void WriteInPlace(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        Fail(path, errno);
    }
    int error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        Fail(path, error);
    }
}

} // namespace

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
    // A symbolic link stays a link: the file it points to is what gets replaced.
    std::string target = path;
    struct stat linkInfo {};
    if (::lstat(path.c_str(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path.c_str(), resolved) != nullptr) {
            target = resolved;
        }
    }

    mode_t mode = 0666 & ~CurrentUmask();
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
            WriteInPlace(path, bytes);
            return;
        }
        // A file the user may not write stays refused, as an in-place write
        // would refuse it, even though its folder would allow the rename.
        if (S_ISREG(existing.st_mode) && ::access(target.c_str(), W_OK) != 0) {
            Fail(path, errno);
        }
        mode = existing.st_mode & 07777;
    }

    std::string temporary = FolderOf(target) + "/.nivra-write-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        Fail(path, errno);
    }
    int error = 0;
    if (::fchmod(fd, mode) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = WriteAll(fd, bytes);
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        Fail(path, error);
    }
    // Make the rename itself durable; the data is already safe, so a folder
    // that cannot be synced is no failure.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace nivra
