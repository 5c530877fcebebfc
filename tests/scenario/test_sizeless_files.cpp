// Files that have no size of their own: a /proc file, read whole into a copy
// that is shown read-only, and a read-only block device (a loop device set up
// with losetup -r, where the machine allows it), opened read-only.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/startup.h"
#include "model/file_state.h"
#include "screen/field.h"
#include "screen_log.h"
#include "test_env.h"

namespace {

std::string hex_pairs(const std::string& bytes, size_t n) {
    std::string out;
    char b[3];
    for (size_t i = 0; i < n && i < bytes.size(); ++i) {
        std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(bytes[i]));
        out += b;
        if (i % 2 == 1) out += ' ';
    }
    return out;
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opens path with the keys, then Esc; the screens as the program waited.
int view(const std::string& path, std::initializer_list<int> k) {
    keys(k);
    keys({KEY_ESC});
    const char* argv[] = {path.c_str()};
    return run_secview(1, argv);
}

// A loop device over a file, read-only; detached at the end. Empty when
// losetup cannot make one here (no loop support, no right to it).
class ReadOnlyLoop {
  public:
    explicit ReadOnlyLoop(const std::string& file) {
        const std::string cmd = "losetup -r -f --show '" + file + "' 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        if (p == nullptr) return;
        char line[256] = {};
        if (std::fgets(line, sizeof line, p) != nullptr) output_ = line;
        const int rc = pclose(p);
        while (!output_.empty() && (output_.back() == '\n' || output_.back() == ' '))
            output_.pop_back();
        if (rc == 0 && output_.rfind("/dev/", 0) == 0) device_ = output_;
    }
    ~ReadOnlyLoop() {
        if (!device_.empty()) (void)std::system(("losetup -d '" + device_ + "'").c_str());
    }
    const std::string& device() const { return device_; }
    const std::string& why_not() const { return output_; }

  private:
    std::string device_;
    std::string output_;
};

}  // namespace

TEST(SizelessFiles, AProcFileIsShownWholeAndReadOnly) {
    const std::string path = "/proc/version";
    const std::string bytes = contents(path);
    ASSERT_FALSE(bytes.empty());
    fresh_state();
    ScreenLog log;
    // F2, a change and F3: the copy takes no write, as a read-only file.
    EXPECT_EQ(view(path, {KEY_F2, 'A', 'B', KEY_F3, KEY_PAUSE, 'x'}), 0);
    EXPECT_FALSE(log.saw(12, 20, "Open Error=0000: File Length is 0 bytes")) << log.all();
    EXPECT_EQ(files.last_sector, static_cast<int64_t>((bytes.size() - 1) / 256));
    EXPECT_TRUE(log.saw(3, 9, hex_pairs(bytes, 16))) << log.all();
    EXPECT_TRUE(log.saw(19, 61, "READ-ONLY")) << log.all();
    EXPECT_TRUE(log.saw(19, 54, "Error on write 0005")) << log.all();
    EXPECT_EQ(contents(path), bytes);
}

TEST(SizelessFiles, AReadOnlyBlockDeviceOpensReadOnly) {
    const std::vector<uint8_t> original = pattern_bytes(64 * 1024, 11);
    const std::string image = write_file("loop.img", original);
    ReadOnlyLoop loop(image);
    if (loop.device().empty()) GTEST_SKIP() << "no loop device here: " << loop.why_not();
    fresh_state();
    ScreenLog log;
    EXPECT_EQ(view(loop.device(), {KEY_F2, 'A', 'B', KEY_F3, KEY_PAUSE, 'x'}), 0);
    EXPECT_EQ(files.last_sector, 255);
    EXPECT_TRUE(log.saw(19, 61, "READ-ONLY")) << log.all();
    EXPECT_TRUE(log.saw(19, 54, "Error on write 0005")) << log.all();
    EXPECT_EQ(read_file(image), original);
}
