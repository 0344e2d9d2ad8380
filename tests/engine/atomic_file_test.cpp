#include "engine/atomic_file.h"

#include "engine/user_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

mode_t ModeOf(const fs::path& p) {
    struct stat info {};
    EXPECT_EQ(::stat(p.c_str(), &info), 0) << p;
    return info.st_mode & 07777;
}

// Root ignores permission bits, so refusals by mode cannot be provoked then.
bool RunningAsRoot() {
    return ::geteuid() == 0;
}

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "atomic-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        oldMask_ = ::umask(022);
    }
    void TearDown() override {
        ::umask(oldMask_);
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    // Every entry of the folder, so a test can see that no temporary file is left.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string MessageFor(const fs::path& target, const std::string& bytes) {
        try {
            WriteFileAtomically(target.string(), bytes);
        } catch (const UserError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no error for " << target;
        return {};
    }

    fs::path dir_;
    mode_t oldMask_ = 022;
};

const std::string kBytes = "header\r\n0.5\r\n-1.5E-7\r\n";

TEST_F(AtomicFileTest, NewFileHoldsExactlyTheBytesWithAnOrdinaryMode) {
    const fs::path target = dir_ / "operator.txt";
    WriteFileAtomically(target.string(), kBytes);
    EXPECT_EQ(ReadBytes(target), kBytes);
    EXPECT_EQ(ModeOf(target), 0644u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"operator.txt"});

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
    EXPECT_EQ(Entries(), std::vector<std::string>{"operator.txt"});
}

TEST_F(AtomicFileTest, RelativePathWritesIntoTheWorkingFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    WriteFileAtomically("relative.txt", kBytes);
    fs::current_path(before);
    EXPECT_EQ(ReadBytes(dir_ / "relative.txt"), kBytes);
    EXPECT_EQ(Entries(), std::vector<std::string>{"relative.txt"});
}

TEST_F(AtomicFileTest, MissingFolderNamesThePathAndCreatesNothing) {
    const fs::path target = dir_ / "gone" / "operator.txt";
    EXPECT_EQ(MessageFor(target, kBytes),
              "Unable to write file \"" + target.string() + "\": No such file or directory");
    EXPECT_TRUE(Entries().empty());
}

TEST_F(AtomicFileTest, ExistingFolderAtThePathIsRefusedAndLeftAlone) {
    const fs::path target = dir_ / "folder";
    fs::create_directory(target);
    WriteBytes(target / "inside", "keep");
    const std::string message = MessageFor(target, kBytes);
    EXPECT_EQ(message.rfind("Unable to write file \"" + target.string() + "\": ", 0), 0u)
        << message;
    EXPECT_EQ(ReadBytes(target / "inside"), "keep");
    EXPECT_EQ(Entries(), std::vector<std::string>{"folder"});
}

TEST_F(AtomicFileTest, FolderWithoutWriteRightsLeavesTheOldFileUntouched) {
    if (RunningAsRoot()) {
        GTEST_SKIP() << "root may write into any folder; the failed-write case below covers root";
    }
    const fs::path target = dir_ / "operator.txt";
    WriteBytes(target, "previous operator");
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    EXPECT_EQ(MessageFor(target, kBytes),
              "Unable to write file \"" + target.string() + "\": Permission denied");
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    EXPECT_EQ(ReadBytes(target), "previous operator");
    EXPECT_EQ(Entries(), std::vector<std::string>{"operator.txt"});
}

TEST_F(AtomicFileTest, ReadOnlyExistingFileIsRefusedAndUntouched) {
    if (RunningAsRoot()) {
        GTEST_SKIP() << "root may write a read-only file, as an in-place write would";
    }
    const fs::path target = dir_ / "operator.txt";
    WriteBytes(target, "previous operator");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    EXPECT_EQ(MessageFor(target, kBytes),
              "Unable to write file \"" + target.string() + "\": Permission denied");
    EXPECT_EQ(ReadBytes(target), "previous operator");
    EXPECT_EQ(ModeOf(target), 0444u);
}

// A write that stops half-way, as on a full disk: a file-size limit makes
// write() fail with EFBIG for every user, root included.
TEST_F(AtomicFileTest, WriteFailingHalfWayLeavesTheOldFileAndNoTemporary) {
    const fs::path target = dir_ / "operator.txt";
    const std::string previous = "previous operator\r\n";
    WriteBytes(target, previous);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message = MessageFor(target, std::string(100000, '7'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message, "Unable to write file \"" + target.string() + "\": File too large");
    EXPECT_EQ(ReadBytes(target), previous);
    EXPECT_EQ(Entries(), std::vector<std::string>{"operator.txt"});
}

TEST_F(AtomicFileTest, SymbolicLinkStaysALinkAndItsTargetIsReplaced) {
    const fs::path real = dir_ / "real.txt";
    const fs::path link = dir_ / "link.txt";
    WriteBytes(real, "old");
    fs::create_symlink(real.filename(), link);
    WriteFileAtomically(link.string(), kBytes);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), kBytes);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"link.txt", "real.txt"}));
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

} // namespace
} // namespace nivra
