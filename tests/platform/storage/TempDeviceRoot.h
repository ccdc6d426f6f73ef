#pragma once

#include "storage/Storage.h"

#include <ce/errors.h>
#include <ce/files.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tapvane::test {

// A fresh host folder mounted as the device root for each test, removed afterwards.
class TempDeviceRoot : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tapvane-storage-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        root_ = base_ / "root";
        auto error = ce::storage::mount(root_);
        ASSERT_FALSE(error) << *error;
    }
    void TearDown() override {
        ce::storage::unmount();
        std::filesystem::remove_all(base_);
    }

    // The host folder beside the device root, for files that must stay out of the device's reach.
    std::filesystem::path outside() const { return base_; }
    const std::filesystem::path& root() const { return root_; }

    // Writes a whole file through the device's calls; false when any call fails.
    static bool putFile(const std::u16string& path, const std::string& bytes) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        return CloseHandle(h) && ok && written == bytes.size();
    }
    // Reads a whole file through the device's calls; the last error tells why when it gives nothing.
    static std::optional<std::string> getFile(const std::u16string& path) {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return std::nullopt;
        std::string bytes(GetFileSize(h, nullptr), '\0');
        DWORD read = 0;
        BOOL ok = ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        CloseHandle(h);
        if (!ok || read != bytes.size()) return std::nullopt;
        return bytes;
    }
    static std::string hostContents(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    std::filesystem::path base_;
    std::filesystem::path root_;
};

} // namespace tapvane::test
