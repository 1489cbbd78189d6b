/*
 * Reads and replaces whole files through raw POSIX calls, reporting failure as text instead of
 * throwing error codes at the caller. Reading opens first and then judges the opened descriptor,
 * so the path cannot change between check and use. Writing fills a temporary neighbour, flushes
 * and closes it, and only then renames it into place, so a failure before the rename leaves the
 * old file as it was. Both sides use WhatStandsAt to word their refusals, and Fd closes the
 * descriptor on every early return.
 */
#include "platform/core/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace hw::files {
namespace {

std::string Errno(int e) { return std::generic_category().message(e); }

// The empty string means a regular file, so callers can test the result with empty().
const char* Kind(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Hands the descriptor to the caller; the -1 left behind keeps the destructor from closing it
    // again.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

}  // namespace

std::string WhatStandsAt(const std::filesystem::path& path) {
    struct stat ls {};
    // lstat looks at the entry itself, so a link is seen as a link; the stat below then follows it
    // to its target.
    if (lstat(path.c_str(), &ls) != 0) return "";
    if (!S_ISLNK(ls.st_mode)) return Kind(ls.st_mode);
    struct stat st {};
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    if (stat(path.c_str(), &st) != 0) return "a link that leads nowhere";
    if (S_ISREG(st.st_mode)) return "";
    return "a link to " + (ec ? std::string("something") : target.string()) + ", " + Kind(st.st_mode);
}

ReadResult ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    ReadResult r;
    // Non-blocking, so that opening a FIFO returns at once; fstat of what was opened decides.
    Fd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        // Saved at once, because the system calls inside WhatStandsAt can overwrite errno.
        const int e = errno;
        if (e == ENOENT) {
            // ENOENT also comes from a link whose target is gone. WhatStandsAt tells the two
            // apart: text means NotAFile, an empty result means Missing.
            const std::string what = WhatStandsAt(path);
            r.status = what.empty() ? ReadStatus::Missing : ReadStatus::NotAFile;
            r.error = what.empty() ? path.string() + ": no such file" : path.string() + " is " + what + ", not a file";
        } else {
            r.error = path.string() + ": cannot be opened (" + Errno(e) + ")";
        }
        return r;
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) {
        r.error = path.string() + ": cannot be read (" + Errno(errno) + ")";
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        std::string what = WhatStandsAt(path);
        // The path is looked at afresh and may have changed since the open; the descriptor's own
        // mode then supplies the wording.
        if (what.empty()) what = Kind(st.st_mode);
        r.status = ReadStatus::NotAFile;
        r.error = path.string() + " is " + what + ", not a file";
        return r;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        r.status = ReadStatus::TooLarge;
        r.error = path.string() + " is too large (" + std::to_string(st.st_size) + " bytes; at most " + std::to_string(maxBytes) + ")";
        return r;
    }
    // The file may grow while it is read: never read more than the cap and one byte.
    std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        // The spare byte lets an unchanged file reach end of file without growing the buffer. With
        // a cap of 100 and a reported size of 10, the buffer goes 11, 86, 101 if data keeps
        // coming; once 101 bytes are in, the loop stops and the check below refuses the file.
        if (got == text.size()) {
            if (text.size() > maxBytes) break;
            text.resize(std::min(maxBytes + 1, text.size() * 2 + 64));
        }
        const ssize_t n = read(fd.get(), text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = path.string() + ": cannot be read (" + Errno(errno) + ")";
            return r;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) {
        r.status = ReadStatus::TooLarge;
        r.error = path.string() + " is too large (more than " + std::to_string(maxBytes) + " bytes)";
        return r;
    }
    text.resize(got);
    r.text = std::move(text);
    r.status = ReadStatus::Ok;
    return r;
}

std::string WriteReplacing(const std::filesystem::path& path, std::string_view bytes) {
    const std::string what = WhatStandsAt(path);
    // This matches the exact wording of WhatStandsAt and Kind, so the texts must change together.
    // A link to a regular file passes, and the rename replaces the link, not its target.
    if (what == "a folder" || (what.starts_with("a link to ") && what.ends_with(", a folder")))
        return path.string() + " is " + what + ", so no file can be written there";
    const std::string temp = path.string() + ".part";
    // A leftover of a cut save, or a link planted under the name: unlink removes the entry
    // itself, never what a link points at.
    if (unlink(temp.c_str()) != 0 && errno != ENOENT && errno != EISDIR)
        return "cannot remove the old " + temp + " (" + Errno(errno) + ")";
    Fd fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (fd.get() < 0) {
        const int e = errno;
        // A folder under the temporary name gets past the unlink above and makes the exclusive
        // open fail; this names it in the message.
        const std::string there = WhatStandsAt(temp);
        return "cannot make " + temp + " (" + (there.empty() ? Errno(e) : "it is " + there) + ")";
    }
    // The message is built before the call, so it holds the errno of the failed step and not that
    // of this unlink.
    const auto fail = [&](const std::string& why) {
        unlink(temp.c_str());
        return why;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("cannot write " + temp + " (" + Errno(errno) + ")");
        }
        // write may take only part of the bytes; the loop carries on from where it stopped.
        done += static_cast<std::size_t>(n);
    }
    // Flushing must come before the rename, or a crash could leave the final name on contents that
    // never reached the disk.
    if (fsync(fd.get()) != 0) return fail("cannot write " + temp + " (" + Errno(errno) + ")");
    // release comes first so that Fd does not close the same number twice, even when close reports
    // an error.
    if (close(fd.release()) != 0) return fail("cannot write " + temp + " (" + Errno(errno) + ")");
    if (rename(temp.c_str(), path.c_str()) != 0) return fail("cannot move " + temp + " to " + path.string() + " (" + Errno(errno) + ")");
    return "";
}

}  // namespace hw::files
