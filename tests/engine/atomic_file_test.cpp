// WriteFileAtomically: the new bytes replace the target only once they are all
// written. Every write that cannot be done gives one message naming the path
// and leaves the folder exactly as it was: the old file, its mode, and no
// temporary file left behind.
//
// The tests also run as root, which ignores permission bits; there the
// protected cases use the file system's immutable flag, which binds root too,
// and are skipped only where that flag cannot be set.

#include "engine/core/atomic_file.h"

#include "engine/core/user_error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/fs.h>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;
using testing::Entries;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

const std::string kBytes = "header\r\n0.5\r\n-1.5E-7\r\n";
const std::string kOldBytes = "an operator written earlier\r\n";

mode_t ModeOf(const fs::path& p) {
    struct stat info {};
    EXPECT_EQ(::stat(p.c_str(), &info), 0) << p;
    return info.st_mode & 07777;
}

// Everything under a folder: each entry's relative path with its type, its
// mode and, for a file, its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::path& p = entry.path();
        std::string state = entry.is_symlink()     ? "link "
                            : entry.is_directory() ? "folder "
                                                   : "file ";
        state += std::to_string(ModeOf(p));
        if (entry.is_regular_file()) {
            state += " " + ReadBytes(p);
        }
        entries[fs::relative(p, folder).string()] = state;
    }
    return entries;
}

// Turns the immutable flag of a file or folder on or off.
bool SetImmutable(const fs::path& p, bool on) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Makes a file or folder unwritable for this process while it lives: by its
// permission bits for an ordinary user, by the immutable flag for root.
class WriteProtection {
public:
    explicit WriteProtection(fs::path p) : path_(std::move(p)) {
        if (::geteuid() != 0) {
            struct stat info {};
            if (::stat(path_.c_str(), &info) == 0 &&
                ::chmod(path_.c_str(), info.st_mode & 0555) == 0) {
                oldMode_ = info.st_mode & 07777;
            }
        } else {
            immutable_ = SetImmutable(path_, true);
        }
    }
    ~WriteProtection() { Lift(); }
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;

    bool Active() const { return oldMode_.has_value() || immutable_; }
    // The system's reason for a refused write: missing permission bits give
    // EACCES, the immutable flag EPERM.
    std::string Refusal() const {
        return immutable_ ? "Operation not permitted" : "Permission denied";
    }
    void Lift() {
        if (oldMode_) {
            ::chmod(path_.c_str(), *oldMode_);
            oldMode_.reset();
        }
        if (immutable_) {
            SetImmutable(path_, false);
            immutable_ = false;
        }
    }

private:
    fs::path path_;
    std::optional<mode_t> oldMode_;
    bool immutable_ = false;
};

constexpr const char* kNoProtection =
    "this file system lets root set no immutable flag (needs ext4 or similar and "
    "CAP_LINUX_IMMUTABLE), and root ignores permission bits";

// Files may grow to `bytes` only while this lives. A write beyond the limit
// fails with EFBIG, as on a full disk, for every user, root included.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

// The message of the UserError a write must end with, or empty.
std::string MessageFor(const fs::path& target, const std::string& bytes) {
    try {
        WriteFileAtomically(target.string(), bytes);
    } catch (const UserError& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error for " << target;
    return {};
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override { oldMask_ = ::umask(022); }
    void TearDown() override { ::umask(oldMask_); }

    TempFolder folder_;
    const fs::path dir_ = folder_.Path();
    mode_t oldMask_ = 022;
};

TEST_F(AtomicFileTest, NewFileHoldsExactlyTheBytesWithAnOrdinaryMode) {
    const fs::path target = dir_ / "operator.txt";
    WriteFileAtomically(target.string(), kBytes);
    EXPECT_EQ(ReadBytes(target), kBytes);
    EXPECT_EQ(ModeOf(target), 0644u);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"operator.txt"});

    ::umask(027);
    const fs::path second = dir_ / "second.txt";
    WriteFileAtomically(second.string(), "");
    EXPECT_EQ(ReadBytes(second), "");
    EXPECT_EQ(ModeOf(second), 0640u);
}

TEST_F(AtomicFileTest, BytesAreWrittenVerbatimIncludingNulAndHighBytes) {
    const std::string bytes("a\0b\xff\r\n\xe9", 7);
    const fs::path target = dir_ / "binary";
    WriteFileAtomically(target.string(), bytes);
    EXPECT_EQ(ReadBytes(target), bytes);
}

TEST_F(AtomicFileTest, ExistingFileIsReplacedAndKeepsItsMode) {
    const fs::path target = dir_ / "operator.txt";
    WriteBytes(target, std::string(5000, 'x'));
    ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
    WriteFileAtomically(target.string(), kBytes);
    EXPECT_EQ(ReadBytes(target), kBytes);
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"operator.txt"});
}

TEST_F(AtomicFileTest, RelativePathWritesIntoTheWorkingFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    WriteFileAtomically("relative.txt", kBytes);
    fs::current_path(before);
    EXPECT_EQ(ReadBytes(dir_ / "relative.txt"), kBytes);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"relative.txt"});
}

TEST_F(AtomicFileTest, SymbolicLinkStaysALinkAndItsTargetIsReplaced) {
    const fs::path real = dir_ / "real.txt";
    const fs::path link = dir_ / "link.txt";
    WriteBytes(real, "old");
    fs::create_symlink(real.filename(), link);
    WriteFileAtomically(link.string(), kBytes);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), kBytes);
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"link.txt", "real.txt"}));
}

TEST_F(AtomicFileTest, PipeIsWrittenInPlaceNotReplaced) {
    const fs::path fifo = dir_ / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = ReadBytes(fifo); });
    WriteFileAtomically(fifo.string(), kBytes);
    reader.join();
    EXPECT_EQ(received, kBytes);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// ---- Writes that fail ---------------------------------------------------------

struct FailureCase {
    const char* name;
    // Fills the test folder and returns the path to write, relative to the
    // folder (an absolute path is taken as it is).
    std::function<fs::path(const fs::path& folder)> prepare;
    // An entry of the folder made unwritable during the write, or none.
    const char* protect = nullptr;
    // Files may not grow beyond 4096 bytes during the write.
    bool limitFileSize = false;
    // The system's reason that ends the message; none when it is the
    // protection's or differs between systems.
    const char* reason = nullptr;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// More than the file-size limit, so that the limited write stops half-way.
const std::string kLargeBytes(100000, '7');

class WriteFailures : public AtomicFileTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WriteFailures, NameThePathAndLeaveTheFolderAsItWas) {
    const FailureCase& c = GetParam();
    const fs::path target = dir_ / c.prepare(dir_);
    if (target.parent_path() == "/proc" && !fs::is_directory("/proc/self")) {
        GTEST_SKIP() << "no /proc on this system";
    }
    const bool existed = fs::exists(fs::symlink_status(target));
    std::string reason = c.reason != nullptr ? c.reason : "";
    std::optional<WriteProtection> protection;
    if (c.protect != nullptr) {
        protection.emplace(dir_ / c.protect);
        if (!protection->Active()) {
            GTEST_SKIP() << kNoProtection;
        }
        reason = protection->Refusal();
    }
    const auto before = Snapshot(dir_);

    std::optional<FileSizeLimit> limit;
    if (c.limitFileSize) {
        limit.emplace(4096);
    }
    const std::string message = MessageFor(target, kLargeBytes);
    limit.reset();

    const std::string prefix = "Unable to write file \"" + target.string() + "\": ";
    if (!reason.empty()) {
        EXPECT_EQ(message, prefix + reason);
    } else {
        EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
        EXPECT_GT(message.size(), prefix.size()) << "no reason given";
    }
    EXPECT_EQ(Snapshot(dir_), before);
    EXPECT_EQ(fs::exists(fs::symlink_status(target)), existed);

    // Once the obstacle is gone the same write goes through.
    if (protection || c.limitFileSize) {
        protection.reset();
        WriteFileAtomically(target.string(), kLargeBytes);
        EXPECT_EQ(ReadBytes(target), kLargeBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AtomicFile, WriteFailures,
    ::testing::Values(FailureCase{"FolderThatDoesNotExist",
                                  [](const fs::path&) { return fs::path("missing/operator.txt"); },
                                  nullptr, false, "No such file or directory"},
                      FailureCase{"ParentThatIsAPlainFile",
                                  [](const fs::path& dir) {
                                      WriteBytes(dir / "plain.txt", kOldBytes);
                                      return fs::path("plain.txt/operator.txt");
                                  },
                                  nullptr, false, "Not a directory"},
                      FailureCase{"FolderAsTheTarget",
                                  [](const fs::path& dir) {
                                      fs::create_directory(dir / "operator.txt");
                                      WriteBytes(dir / "operator.txt" / "inside.txt", kOldBytes);
                                      return fs::path("operator.txt");
                                  },
                                  nullptr, false, "Is a directory"},
                      // The kernel's own folders take no new files, whoever asks.
                      FailureCase{
                          "FolderOfTheKernelInterface",
                          [](const fs::path&) { return fs::path("/proc/nivra-operator.txt"); }},
                      FailureCase{"ExistingFileInAFolderWithoutWriteRights",
                                  [](const fs::path& dir) {
                                      fs::create_directory(dir / "locked");
                                      WriteBytes(dir / "locked" / "operator.txt", kOldBytes);
                                      return fs::path("locked/operator.txt");
                                  },
                                  "locked"},
                      FailureCase{"NewFileInAFolderWithoutWriteRights",
                                  [](const fs::path& dir) {
                                      fs::create_directory(dir / "locked");
                                      WriteBytes(dir / "locked" / "operator.txt", kOldBytes);
                                      return fs::path("locked/new.txt");
                                  },
                                  "locked"},
                      // Refused as an in-place write would refuse it, although the folder
                      // would allow the rename.
                      FailureCase{"ReadOnlyExistingFile",
                                  [](const fs::path& dir) {
                                      WriteBytes(dir / "operator.txt", kOldBytes);
                                      return fs::path("operator.txt");
                                  },
                                  "operator.txt"},
                      FailureCase{"WriteStoppingHalfWay",
                                  [](const fs::path& dir) {
                                      WriteBytes(dir / "operator.txt", kOldBytes);
                                      return fs::path("operator.txt");
                                  },
                                  nullptr, true, "File too large"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

} // namespace
} // namespace nivra
