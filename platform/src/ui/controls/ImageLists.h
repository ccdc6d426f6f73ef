#pragma once

#include <ce/commctrl.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ce::ui {

// The device's image lists. An image is known by the name of the picture it shows ("folder",
// "application" ...), which is what the emulator's page draws; the device keeps no pixels.
class ImageLists {
public:
    struct List {
        int cx = 0;
        int cy = 0;
        std::vector<std::string> images;
        bool deviceOwned = false; // the system image list: nobody destroys it
    };

    static ImageLists& instance();

    HIMAGELIST create(int cx, int cy, bool deviceOwned);
    bool destroy(HIMAGELIST list);
    bool exists(HIMAGELIST list) const;
    // Index −1 appends; answers the image's index, or nothing when the list or index names nothing.
    std::optional<int> put(HIMAGELIST list, int index, std::string image);
    bool remove(HIMAGELIST list, int index); // −1 removes every image
    std::optional<List> list(HIMAGELIST handle) const;
    // The picture's name at an index, or nothing (no list, no such image).
    std::optional<std::string> image(HIMAGELIST list, int index) const;

private:
    static std::uintptr_t key(HIMAGELIST h) { return reinterpret_cast<std::uintptr_t>(h); }

    mutable std::mutex mutex_;
    std::map<std::uintptr_t, List> lists_;
    std::uintptr_t next_ = 0x3000;
};

} // namespace ce::ui
