// Output files written whole, in place for devices and FIFOs, never over an input.
#include "output_file.hpp"

#include "platform_files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ormeda::tools {

namespace {

std::string reason(int error) {
    return std::strerror(error);
}

[[noreturn]] void fail(const std::string& path, const std::string& why) {
    throw OutputError("cannot write " + path + ": " + why);
}

// Writes all of `text` to `fd`; false with errno set on a failure.
bool writeAll(int fd, const std::string& text) {
    const char* at = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A device or a FIFO: opened and written as it is.
void writeInPlace(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(path, reason(errno));
    }
    const bool written = writeAll(fd, text);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        fail(path, reason(written ? errno : writeError));
    }
}

// The permissions a new file gets: 0666 less the process's file-creation mask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// A regular file or a new name: a temporary file in the same folder, renamed over the
// target once complete.
void writeReplacing(const std::string& target, const std::string& shown, const std::string& text,
                    mode_t mode) {
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        fail(shown, "cannot create a file beside it: " + reason(errno));
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, text);
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        fail(shown, reason(error));
    }
}

} // namespace

void writeOutputFile(const std::string& path, const std::string& text,
                     const std::vector<ProtectedInput>& inputs) {
    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (!exists && errno != ENOENT) {
        fail(path, reason(errno));
    }
    if (exists) {
        for (const ProtectedInput& input : inputs) {
            struct stat in {};
            if (::stat(input.path.c_str(), &in) == 0 && in.st_dev == target.st_dev &&
                in.st_ino == target.st_ino) {
                throw OutputError("refusing to write " + path + ": it is " + input.role + " " +
                                  input.path);
            }
        }
        if (S_ISDIR(target.st_mode)) {
            fail(path, "it is a directory");
        }
        if (!S_ISREG(target.st_mode)) {
            if (S_ISFIFO(target.st_mode) || S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode)) {
                writeInPlace(path, text);
                return;
            }
            fail(path, std::string("it is ") + fileKindName(target.st_mode));
        }
    }
    // Through a link, the file it leads to is replaced and the link kept.
    std::string resolved = path;
    if (exists) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            resolved = real;
            std::free(real);
        }
    }
    const mode_t mode = exists ? static_cast<mode_t>(target.st_mode & 07777) : newFileMode();
    writeReplacing(resolved, path, text, mode);
}

} // namespace ormeda::tools
