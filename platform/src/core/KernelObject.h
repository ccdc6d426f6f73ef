#pragma once

namespace ce::core {

// Anything a HANDLE can name: files, searches, events, threads, processes.
class KernelObject {
public:
    virtual ~KernelObject() = default;
};

} // namespace ce::core
