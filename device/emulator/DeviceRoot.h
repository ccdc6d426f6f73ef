// The host folder a device runs on: made on first use, kept between runs, made afresh on request.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tapvane::emulator {

enum class RootState {
    Fresh,    // nothing there yet (or an empty folder): the image must be laid out
    Existing, // a device root from an earlier run: kept as it is
};

struct PreparedRoot {
    RootState state = RootState::Fresh;
    std::string error; // one line naming the root and the fault; empty on success
};

// Makes sure `root` is a folder the device can write. With `reset`, an earlier device root there is
// removed first — but only one that is recognisably a device root (or empty), so that a mistyped
// --device never wipes an unrelated folder.
PreparedRoot prepareDeviceRoot(const std::filesystem::path& root, bool reset);

// Empties a root that was Fresh when prepared, after laying out its image failed part way, so that the
// next run makes the image again instead of booting a broken one.
void discardFreshRoot(const std::filesystem::path& root);

// True when `root` holds the files a device leaves in every root it has run on.
bool looksLikeDeviceRoot(const std::filesystem::path& root);

} // namespace tapvane::emulator
