#include "shared/CurrentLayout.h"

#include "shared/FileFormats.h"
#include "shared/LayoutFile.h"
#include "shared/LayoutName.h"
#include "shared/TextCase.h"
#include "ui/Exception.h"

#include <ce/errors.h>
#include <ce/files.h>

namespace tapvane {

std::u16string layoutPath(std::u16string_view name) {
    std::u16string path = layoutFolder(CreateFolder::Yes);
    if (path.empty()) throw vela::IOException(GetLastError(), kLayoutSource, __LINE__);
    path += u'\\';
    path += name;
    return path;
}

void saveLayout(const KeyLayout& model, std::u16string_view name) {
    if (name.empty()) return;
    const std::u16string path = layoutPath(name);
    OutFileStream file(path);
    // The open's own error: the first write would know only of a closed handle.
    if (!file.isOpen())
        throw vela::IOException(file.openError(), openFailureReason(file.openError()), kLayoutSource, __LINE__);
    StreamWriter stream(&file);
    writeLayout(model, stream);
    stream.close(true);
}

std::u16string RegistryLayoutNameStore::loadLayoutName() {
    return readLayoutFileName(kPathBufferLength);
}

void RegistryLayoutNameStore::storeLayoutName(std::u16string_view name) {
    storeLayoutFileName(name);
}

void CurrentLayout::start() {
    selectLayout(names_.loadLayoutName());
}

void CurrentLayout::selectLayout(std::u16string_view name) {
    // The same name in other letters names the same file on the device, so it is already loaded.
    if (equalsIgnoringCase(name, name_)) return;
    name_ = std::u16string(name);
    fileState_ = {};
    std::u16string path;
    LayoutReading reading;
    try {
        names_.storeLayoutName(name_);
        path = layoutPath(name_);
        InFileStream file(path);
        if (!file.isOpen()) {
            // A file not yet made (or a name the device refuses) holds nothing to lose; one that is there
            // but will not open does.
            const DWORD error = file.openError();
            if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
            fileState_.failure = vela::IOException(error,
                                                   u"The key layout file " + quotedPath(path) +
                                                       u" cannot be opened: " + openFailureReason(error) + u".",
                                                   kLayoutSource, __LINE__);
            return;
        }
        StreamReader stream(&file);
        readLayout(model_, stream, &reading);
        stream.close();
        if (reading.version > kLayoutVersion) fileState_.laterVersion = reading.version;
        sendLoadLayout(service_, path);
    } catch (const vela::Exception& e) {
        // Not shown now: the key list says so when it is opened on this file.
        if (!path.empty() && !reading.part.empty())
            fileState_.failure = vela::IOException(e.code(),
                                                   u"The key layout file " + quotedPath(path) + u" cannot be read: " +
                                                       readFailureReason(e, reading.part) + u".",
                                                   e.sourceFile().view(), e.line());
    }
}

void sendLoadLayout(CommandSender& service, std::u16string_view path) {
    const std::u16string payload(path); // c_str() supplies the terminating zero
    service.sendCommand(0, CMD_LOAD_LAYOUT, loadLayoutPayloadSize(payload.size()), payload.c_str());
}

} // namespace tapvane
