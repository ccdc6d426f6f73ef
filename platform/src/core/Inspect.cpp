/*
 * Keeps one describer per case-folded class name and runs the matching one on request.
 */
#include "core/Inspect.h"

#include <map>
#include <mutex>

namespace ce::inspect {
namespace {

std::u16string folded(const std::u16string& s) {
    std::u16string out = s;
    // Folds ASCII letters only; an accented letter has to match exactly.
    for (auto& c : out)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return out;
}

std::mutex mutex;
std::map<std::u16string, Describer>& describers() {
    static std::map<std::u16string, Describer> map;
    return map;
}

} // namespace

void registerDescriber(const std::u16string& className, Describer describer) {
    std::lock_guard lock(mutex);
    // Registering a class again replaces its describer.
    describers()[folded(className)] = std::move(describer);
}

void describe(const std::u16string& className, HWND hwnd, nlohmann::json& state) {
    Describer d;
    {
        std::lock_guard lock(mutex);
        auto it = describers().find(folded(className));
        if (it == describers().end()) return;
        // Copied so that it runs without the mutex; a describer that itself calls describe would
        // otherwise deadlock.
        d = it->second;
    }
    d(hwnd, state);
}

} // namespace ce::inspect
