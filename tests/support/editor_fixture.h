// A file opened and one of its sectors read into the browser's buffer, as the
// browser leaves things when F2 starts the editor; the editor or the write-back
// is then run with scripted keys.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "edit/editor.h"
#include "model/browser_state.h"
#include "model/file_state.h"
#include "model/names.h"
#include "model/sector.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "screen/settings.h"
#include "test_env.h"
#include "viewed_target.h"

class EditorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_state();
        settings.frame_rendition = RENDITION_BLUE;
    }
    void TearDown() override {
        if (files.file_handle >= 0) dos_close(files.file_handle);
        files.file_handle = -1;
    }

    // Writes the file (named after the test), opens it as the viewed file and
    // reads the sector. The write-back checks the file at the viewed name.
    void open_sector(const std::vector<uint8_t>& bytes, int64_t sector,
                     uint16_t mode = DOS_OPEN_READ_WRITE) {
        original = bytes;
        path = write_file(::testing::UnitTest::GetInstance()->current_test_info()->name(), bytes);
        set_viewed_name(path.c_str());
        files.file_handle = dos_open(path.c_str(), mode);
        ASSERT_GE(files.file_handle, 0) << path;
        read_sector(sector);
    }

    // The browser's Read step.
    void read_sector(int64_t sector) {
        std::memset(browser.sector.bytes, 0, 256);
        browser.sector.number = sector;
        browser.sector.offset = sector * 256;
        dos_lseek(files.file_handle, browser.sector.offset, DOS_SEEK_SET);
        const int32_t n = dos_read(files.file_handle, browser.sector.bytes, 256);
        browser.sector.len = static_cast<uint16_t>(n > 0 ? n : 0);
    }

    static void queue(const std::vector<int>& codes) {
        for (int c : codes) platform::headless().push_key(c);
    }

    void run_editor(const std::vector<int>& codes) {
        queue(codes);
        edit_sector(browser.sector.bytes, viewed_target(), 0);
    }

    std::vector<uint8_t> buffer() const {
        return std::vector<uint8_t>(browser.sector.bytes, browser.sector.bytes + 256);
    }
    // The 1-based screen position of the hardware cursor.
    static int cursor_row() { return platform::video().cursor_row + 1; }
    static int cursor_col() { return platform::video().cursor_col + 1; }
    // The message area of the main screen: 19 characters at row 19, column 54.
    static std::string message() { return row_text(19, 54, 72); }

    std::string path;
    std::vector<uint8_t> original;
};
