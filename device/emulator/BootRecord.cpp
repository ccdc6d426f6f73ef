#include "device/emulator/BootRecord.h"

#include "device/emulator/LocalTime.h"
#include "device/image/DeviceImage.h"
#include "device/sim/SimScript.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tapvane::emulator {
namespace fs = std::filesystem;
namespace {

// A new record's folder: the boot's time, with a count after it when records of that second exist,
// so that the names still sort in the boots' order.
fs::path newRecordFolder(const fs::path& boots) {
    const std::string stamp = localTimeNow("%Y%m%d-%H%M%S");
    std::error_code ec;
    int sameSecond = 0;
    for (const auto& entry : fs::directory_iterator(boots, ec))
        if (entry.path().filename().string().starts_with(stamp)) ++sameSecond;
    if (sameSecond == 0) return boots / stamp;
    for (int n = sameSecond + 1;; ++n) {
        char count[16];
        std::snprintf(count, sizeof count, "-%02d", n);
        if (!fs::exists(boots / (stamp + count), ec)) return boots / (stamp + count);
    }
}

void keepNewest(const fs::path& boots, const fs::path& current) {
    std::error_code ec;
    std::vector<fs::path> records;
    for (const auto& entry : fs::directory_iterator(boots, ec))
        if (entry.is_directory(ec) && entry.path() != current) records.push_back(entry.path());
    // The names are times: their order is the boots' order.
    std::sort(records.begin(), records.end());
    while (records.size() + 1 > kBootsKept) {
        fs::remove_all(records.front(), ec);
        records.erase(records.begin());
    }
}

} // namespace

fs::path bootsFolder(const fs::path& root) {
    fs::path plain = root;
    if (!plain.has_filename()) plain = plain.parent_path();
    return plain.parent_path() / (plain.filename().string() + ".boots");
}

std::optional<BootRecord> saveBootRecord(const fs::path& root, std::string& error) {
    const fs::path boots = bootsFolder(root);
    const fs::path folder = newRecordFolder(boots);
    BootRecord record{folder / "device", folder / "keys"};
    std::optional<std::string> fault = image::copyDeviceRoot(root, record.device);
    std::error_code ec;
    if (!fault && !std::ofstream(record.keys, std::ios::trunc)) fault = "the key script cannot be made";
    if (fault) {
        error = "cannot save the device at boot in " + folder.string() + ": " + *fault;
        fs::remove_all(folder, ec);
        return std::nullopt;
    }
    keepNewest(boots, folder);
    return record;
}

KeyScript::KeyScript(const fs::path& file) : out_(file, std::ios::app) {}

bool KeyScript::add(std::uint64_t tick, std::uint8_t vk, bool down) {
    if (!out_) return false;
    const std::uint64_t wait = tick > last_ ? tick - last_ : 0;
    last_ = std::max(last_, tick);
    // One token lets at most kMaxWaitMs pass; a longer pause takes several.
    for (std::uint64_t left = wait; left > 0;) {
        const std::uint64_t step = std::min<std::uint64_t>(left, sim::kMaxWaitMs);
        out_ << "t:" << step << ' ';
        left -= step;
    }
    out_ << (down ? "d:" : "u:") << sim::keyName(vk) << '\n' << std::flush;
    if (!out_) return false;
    ++events_;
    return true;
}

} // namespace tapvane::emulator
