// Exports that cannot be written: a folder that does not exist, a parent that
// is a plain file, a folder as the target, a folder without write rights and a
// read-only existing file. Each gives one message naming the path and leaves
// whatever was there untouched.
//
// The tests also run as root, which ignores permission bits; there the
// protected cases use the file system's immutable flag, which binds root too,
// and are skipped only where that flag cannot be set.

#include "engine/design_run.h"
#include "engine/operator_design.h"
#include "engine/operator_export.h"
#include "engine/spectrum_import.h"
#include "engine/user_error.h"
#include "tests/engine/robustness_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/fs.h>
#include <optional>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace nivra {
namespace {

namespace fs = std::filesystem;

const std::string kOldBytes = "an operator written earlier\r\n";

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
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

// Makes a file or folder unwritable for this process for its lifetime: by
// its permission bits for an ordinary user, by the immutable flag for root.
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

class ExportFailures : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "nivra-export-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        design_.Numbers = NumberLocale::Point();
        LoadWellSpectrumText(design_, robustness::WellText(20), "well.txt");
        LoadSeismicSpectrumText(design_, robustness::SeismicText(32), "seismic.txt");
        ASSERT_EQ(design_.OperatorInTimeSource.Count(), 64u);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The message of the one error the export must end with, or empty.
    std::string ExportMessage(const fs::path& target) {
        const OperatorDesign before = design_;
        std::string message;
        try {
            ExportOperator(design_, target.string());
            ADD_FAILURE() << "the export to " << target << " went through";
        } catch (const UserError& e) {
            message = e.what();
        }
        EXPECT_TRUE(design_ == before) << "the export changed the design";
        EXPECT_NE(message.find(target.string()), std::string::npos)
            << "message does not name the path: " << message;
        return message;
    }

    fs::path dir_;
    OperatorDesign design_;
};

TEST_F(ExportFailures, FolderThatDoesNotExist) {
    const fs::path target = dir_ / "missing" / "operator.txt";
    ExportMessage(target);
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_TRUE(Entries(dir_).empty());
}

TEST_F(ExportFailures, ParentThatIsAPlainFile) {
    WriteBytes(dir_ / "plain.txt", kOldBytes);
    ExportMessage(dir_ / "plain.txt" / "operator.txt");
    EXPECT_EQ(ReadBytes(dir_ / "plain.txt"), kOldBytes);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"plain.txt"});
}

TEST_F(ExportFailures, FolderAsTheTarget) {
    fs::create_directory(dir_ / "operator.txt");
    WriteBytes(dir_ / "operator.txt" / "inside.txt", kOldBytes);
    ExportMessage(dir_ / "operator.txt");
    ASSERT_TRUE(fs::is_directory(dir_ / "operator.txt"));
    EXPECT_EQ(ReadBytes(dir_ / "operator.txt" / "inside.txt"), kOldBytes);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"operator.txt"});
}

// The kernel's own folders take no new files, whoever asks.
TEST_F(ExportFailures, FolderOfTheKernelInterface) {
    if (!fs::is_directory("/proc/self")) {
        GTEST_SKIP() << "no /proc on this system";
    }
    ExportMessage("/proc/nivra-operator.txt");
    EXPECT_FALSE(fs::exists("/proc/nivra-operator.txt"));
}

TEST_F(ExportFailures, FolderWithoutWriteRights) {
    const fs::path folder = dir_ / "locked";
    fs::create_directory(folder);
    WriteBytes(folder / "operator.txt", kOldBytes);
    {
        WriteProtection protection(folder);
        if (!protection.Active()) {
            GTEST_SKIP() << kNoProtection;
        }
        ExportMessage(folder / "operator.txt");
        ExportMessage(folder / "new.txt");
        protection.Lift();
    }
    EXPECT_EQ(ReadBytes(folder / "operator.txt"), kOldBytes);
    // No temporary file was left behind.
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"operator.txt"});
    // Once the folder may be written again, the same export goes through.
    ExportOperator(design_, (folder / "operator.txt").string());
    EXPECT_EQ(ReadBytes(folder / "operator.txt"), BuildOperatorFile(design_));
}

TEST_F(ExportFailures, ReadOnlyExistingFile) {
    const fs::path target = dir_ / "operator.txt";
    WriteBytes(target, kOldBytes);
    {
        WriteProtection protection(target);
        if (!protection.Active()) {
            GTEST_SKIP() << kNoProtection;
        }
        ExportMessage(target);
        protection.Lift();
    }
    EXPECT_EQ(ReadBytes(target), kOldBytes);
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"operator.txt"});
    ExportOperator(design_, target.string());
    EXPECT_EQ(ReadBytes(target), BuildOperatorFile(design_));
}

} // namespace
} // namespace nivra
