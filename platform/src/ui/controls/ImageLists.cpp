/*
 * Keeps one table of image lists for the whole process and puts the ImageList_* functions on top
 * of it. A list's handle is a number made up in create; the other methods turn it back into a map
 * key, so a null or unknown handle is simply a failed lookup and is never dereferenced. Each
 * method but instance holds the same mutex while it touches the table. Lookups hand out copies, so
 * callers keep no reference into the table once the lock is released.
 */
#include "ui/controls/ImageLists.h"

#include <ce/errors.h>

namespace ce::ui {

ImageLists& ImageLists::instance() {
    // Built on the first call; C++ makes this initialisation happen once even when several threads
    // arrive together.
    static ImageLists lists;
    return lists;
}

HIMAGELIST ImageLists::create(int cx, int cy, bool deviceOwned) {
    std::lock_guard lock(mutex_);
    // Handles run 0x3000, 0x3004, 0x3008 and so on. A destroyed list's number is not handed out
    // again, so an old handle does not reach a newer list.
    std::uintptr_t handle = next_;
    next_ += 4;
    lists_[handle] = List{cx, cy, {}, deviceOwned};
    return reinterpret_cast<HIMAGELIST>(handle);
}

bool ImageLists::destroy(HIMAGELIST list) {
    std::lock_guard lock(mutex_);
    auto it = lists_.find(key(list));
    if (it == lists_.end() || it->second.deviceOwned) return false;
    lists_.erase(it);
    return true;
}

bool ImageLists::exists(HIMAGELIST list) const {
    std::lock_guard lock(mutex_);
    return lists_.count(key(list)) != 0;
}

std::optional<int> ImageLists::put(HIMAGELIST list, int index, std::string image) {
    std::lock_guard lock(mutex_);
    auto it = lists_.find(key(list));
    if (it == lists_.end()) return std::nullopt;
    auto& images = it->second.images;
    // With three images a negative index stores the new one at 3 and answers 3; from there on an
    // index must name an image that already exists.
    if (index < 0) {
        images.push_back(std::move(image));
        return static_cast<int>(images.size() - 1);
    }
    if (static_cast<std::size_t>(index) >= images.size()) return std::nullopt;
    images[static_cast<std::size_t>(index)] = std::move(image);
    return index;
}

bool ImageLists::remove(HIMAGELIST list, int index) {
    std::lock_guard lock(mutex_);
    auto it = lists_.find(key(list));
    if (it == lists_.end() || it->second.deviceOwned) return false;
    auto& images = it->second.images;
    // Emptying keeps the list itself, so its handle stays valid for later puts.
    if (index < 0) {
        images.clear();
        return true;
    }
    if (static_cast<std::size_t>(index) >= images.size()) return false;
    // Later images move down by one: after removing 1 from a list of three, the former image 2
    // answers to 1.
    images.erase(images.begin() + index);
    return true;
}

std::optional<ImageLists::List> ImageLists::list(HIMAGELIST handle) const {
    std::lock_guard lock(mutex_);
    auto it = lists_.find(key(handle));
    if (it == lists_.end()) return std::nullopt;
    // The copy is a snapshot; later changes to the list do not show in it.
    return it->second;
}

std::optional<std::string> ImageLists::image(HIMAGELIST list, int index) const {
    std::lock_guard lock(mutex_);
    auto it = lists_.find(key(list));
    if (it == lists_.end() || index < 0 || static_cast<std::size_t>(index) >= it->second.images.size())
        return std::nullopt;
    return it->second.images[static_cast<std::size_t>(index)];
}

} // namespace ce::ui

using ce::ui::ImageLists;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    (void)flags;
    (void)initial;
    (void)grow;
    if (cx <= 0 || cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return ImageLists::instance().create(cx, cy, false);
}

BOOL ImageList_Destroy(HIMAGELIST list) { return ImageLists::instance().destroy(list) ? TRUE : FALSE; }

// An unknown list counts as 0, the same answer as an empty one.
int ImageList_GetImageCount(HIMAGELIST list) {
    auto l = ImageLists::instance().list(list);
    return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    auto l = ImageLists::instance().list(list);
    if (!l || !cx || !cy) return FALSE;
    *cx = l->cx;
    *cy = l->cy;
    return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    // The name carries the handle's value in decimal, so icon handle 0x10 becomes "icon:16".
    std::string name = "icon:" + std::to_string(reinterpret_cast<std::uintptr_t>(icon));
    return ImageLists::instance().put(list, index, std::move(name)).value_or(-1);
}

BOOL ImageList_Remove(HIMAGELIST list, int index) { return ImageLists::instance().remove(list, index) ? TRUE : FALSE; }
