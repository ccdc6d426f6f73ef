#include "device/emulator/TuneSession.h"

#include "config/ConfigResources.h"
#include "device/image/DeviceImage.h"
#include "device/sim/SimScript.h"
#include "device/tune/Tuner.h"
#include "kernel/Device.h"
#include "shared/CommandChannel.h"
#include "shared/LayoutName.h"
#include "shared/ServiceLayoutFile.h"
#include "shared/ServiceSettingsFile.h"
#include "shared/TextCase.h"
#include "storage/Storage.h"
#include "storage/TextCodec.h"

#include <ce/controls.h>
#include <ce/messages.h>
#include <ce/windows.h>

#include <filesystem>

namespace tapvane::emulator {
namespace {

using nlohmann::json;

// A practice text takes a few hundred key events; a tune of this many still takes seconds.
constexpr std::size_t kMaxRecordedEvents = 20'000;

json stateMessage(const char* state) {
    return {{"type", "tune"}, {"state", state}};
}

json errorMessage(const std::string& error) {
    return {{"type", "tune"}, {"state", "error"}, {"error", error}};
}

bool settingsFileExists() {
    const auto host = ce::storage::hostPath(image::kSettingsPath);
    std::error_code ec;
    return host && std::filesystem::is_regular_file(*host, ec);
}

bool isConfigurationProgram(const json& window) {
    const auto path = ce::storage::toUtf16(window.value("processPath", ""));
    return path && equalsIgnoringCase(*path, image::kConfigPath);
}

// A timeout combo box of the configuration program's Keycaps page, with the page it sits on.
struct PageCombo {
    HWND combo = nullptr;
    HWND page = nullptr;
};

void findTimeoutCombos(const json& windows, HWND parent, PageCombo& doubleClick, PageCombo& hold) {
    for (const auto& window : windows) {
        const auto handle = reinterpret_cast<HWND>(window.value("handle", std::uintptr_t{0}));
        if (isConfigurationProgram(window) && window.value("class", "") == "COMBOBOX") {
            const auto id = window.value("id", 0u);
            if (id == config::IDC_DOUBLE_CLICK_TIMEOUT) doubleClick = {handle, parent};
            if (id == config::IDC_HOLD_TIMEOUT) hold = {handle, parent};
        }
        if (const auto children = window.find("children"); children != window.end() && children->is_array())
            findTimeoutCombos(*children, handle, doubleClick, hold);
    }
}

// Chooses `value` in the combo box and ends its selection, as the user does on the phone: the page stores
// it (the settings file, then the service) and goes on showing it. False when the list has no such item.
bool chooseOnPage(const PageCombo& target, WORD id, std::uint16_t value) {
    const std::u16string text = ce::storage::toUtf16(std::to_string(value)).value_or(u"");
    const LRESULT index = SendMessageW(target.combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text.c_str()));
    if (index == CB_ERR) return false;
    SendMessageW(target.combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(target.page, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(target.combo));
    return true;
}

} // namespace

void TuneSession::request(const TuneInput& input) {
    switch (input.action) {
    case TuneAction::Start: {
        std::lock_guard lock(mutex_);
        recording_.emplace();
        publish_(stateMessage("recording"));
        return;
    }
    case TuneAction::Cancel: {
        std::lock_guard lock(mutex_);
        recording_.reset();
        publish_(stateMessage("idle"));
        return;
    }
    case TuneAction::Finish: {
        std::vector<Event> events;
        {
            std::lock_guard lock(mutex_);
            if (!recording_) return publish_(errorMessage("nothing is being recorded: press \"Start\" first"));
            events = std::move(*recording_);
            recording_.reset();
        }
        startWork([this, events = std::move(events), text = input.text]() mutable { tune(std::move(events), std::move(text)); });
        return;
    }
    case TuneAction::Store:
        startWork([this, dc = input.doubleClickTimeout, hold = input.holdTimeout] { store(dc, hold); });
        return;
    }
}

void TuneSession::keyEvent(std::uint64_t tick, std::uint8_t vk, bool down) {
    std::lock_guard lock(mutex_);
    if (!recording_) return;
    // A recording left running is let go rather than kept growing.
    if (recording_->size() == kMaxRecordedEvents) {
        recording_.reset();
        publish_(errorMessage("the recording was stopped after " + std::to_string(kMaxRecordedEvents) +
                              " key events; a practice text needs far fewer"));
        return;
    }
    recording_->push_back({tick, vk, down});
}

void TuneSession::startWork(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (ended_) return;
    if (busy_) return publish_(errorMessage("the last request is still being worked on; try again in a moment"));
    if (worker_.joinable()) worker_.join();
    busy_ = true;
    worker_ = std::thread([this, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& e) {
            publish_(errorMessage(e.what()));
        }
        std::lock_guard done(mutex_);
        busy_ = false;
    });
}

void TuneSession::join() {
    std::thread worker;
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        worker = std::move(worker_);
    }
    if (worker.joinable()) worker.join();
}

void TuneSession::tune(std::vector<Event> events, std::string text) {
    if (std::none_of(events.begin(), events.end(), [](const Event& e) { return e.down; }))
        return publish_(errorMessage("no key was pressed while recording: type the practice text, then press \"Done\""));
    publish_(stateMessage("tuning"));
    // The log as the sim's script: the wait before each event, from the first one on.
    std::vector<sim::Step> steps;
    std::string tokens;
    std::uint64_t last = events.front().tick;
    for (const Event& e : events) {
        const auto wait = static_cast<std::uint32_t>(std::min<std::uint64_t>(e.tick - last, sim::kMaxWaitMs));
        last = e.tick;
        if (wait > 0) {
            steps.push_back({sim::StepKind::Wait, wait});
            tokens += "t:" + std::to_string(wait) + " ";
        }
        steps.push_back({e.down ? sim::StepKind::KeyDown : sim::StepKind::KeyUp, e.vk});
        tokens += (e.down ? "d:" : "u:") + sim::keyName(e.vk) + " ";
    }
    if (!tokens.empty()) tokens.pop_back();

    // What the service reads: the current layout and the settings file.
    auto layout = std::make_unique<ServiceKeyLayout>();
    (void)loadLayoutFile(*layout, serviceLayoutPath());
    tune::TuneRequest request;
    loadSettingsFile(request.record, request.exceptions, image::kSettingsPath);
    if (!settingsFileExists()) return publish_(errorMessage("the device has no settings file: the service changes no key"));
    request.record.enabled = 1; // tuned as the active service types, whatever the switch says now
    request.log = tune::keyLog(steps);
    if (auto intended = ce::storage::toUtf16(text); intended && !intended->empty()) request.text = std::move(*intended);
    request.layout = layout.get();
    const tune::TuneReport report = tune::tune(request);
    publish_({{"type", "tune"}, {"state", "tuned"}, {"text", text}, {"log", tokens}, {"report", tune::reportJson(report)}});
}

void TuneSession::store(std::uint16_t doubleClickTimeout, std::uint16_t holdTimeout) {
    if (!settingsFileExists()) return publish_(errorMessage("the device has no settings file to store the timeouts in"));
    PageCombo doubleClick, hold;
    findTimeoutCombos(device_.windowTree(), nullptr, doubleClick, hold);
    const bool open = doubleClick.combo != nullptr && hold.combo != nullptr;
    {
        const auto attached = device_.attach(u"\\Windows\\tune.exe");
        if (open) {
            // Tapvane Lite keeps the record it read at its start and writes all of it with every change: it
            // stores these itself, so that it shows them and its next change keeps them.
            if (!chooseOnPage(doubleClick, config::IDC_DOUBLE_CLICK_TIMEOUT, doubleClickTimeout) ||
                !chooseOnPage(hold, config::IDC_HOLD_TIMEOUT, holdTimeout))
                return publish_(errorMessage("Tapvane Lite's Keycaps page does not list these timeouts"));
        } else {
            // As the configuration program stores a changed setting: the record into the file, then the
            // record to the service; the file's exception list stays as it is.
            SettingsRecord record;
            ServiceExceptionList exceptions;
            loadSettingsFile(record, exceptions, image::kSettingsPath);
            record.doubleClickTimeout = doubleClickTimeout;
            record.holdTimeout = holdTimeout;
            if (!saveRecord(record, image::kSettingsPath))
                return publish_(errorMessage("the settings file cannot be written (it is open elsewhere, or of a later version)"));
            const auto bytes = encode(record);
            sendCommand(0, CMD_SET_SETTINGS, kSettingsPayloadSize, bytes.data());
        }
    }
    SettingsRecord stored;
    ServiceExceptionList exceptions;
    loadSettingsFile(stored, exceptions, image::kSettingsPath);
    if (stored.doubleClickTimeout != doubleClickTimeout || stored.holdTimeout != holdTimeout)
        return publish_(errorMessage(open ? "Tapvane Lite did not store the timeouts: the phone says why"
                                          : "the settings file does not hold the stored timeouts after writing them"));
    publish_({{"type", "tune"}, {"state", "stored"}, {"doubleClickTimeout", doubleClickTimeout},
              {"holdTimeout", holdTimeout}, {"through", open ? "Tapvane Lite" : "the settings file"}});
}

} // namespace tapvane::emulator
