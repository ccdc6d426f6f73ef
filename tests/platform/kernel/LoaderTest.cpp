// The library loader: libraries found by name or path, exports by ordinal and by name, attach and detach
// per process, the library's own resources, and programs bound to their imports at start or refused.
#include "DeviceFixture.h"

#include "kernel/State.h"

#include <ce/errors.h>
#include <ce/libraries.h>
#include <ce/resources.h>
#include <ce/shellexec.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace ce::kernel::test {
namespace {

using AddProc = INT_PTR (*)(INT_PTR, INT_PTR);
using CountsProc = INT_PTR (*)();

constexpr char16_t PROGRAM_PATH[] = u"\\Program Files\\Demo\\demo.exe";

INT_PTR counts(HMODULE library) {
    return reinterpret_cast<CountsProc>(GetProcAddressW(library, MAKEINTRESOURCEW(2)))();
}

// The program's import table: ordinal 1 of "test.dll" into addSlot, and an ordinal the test may change.
FARPROC addSlot = nullptr;
FARPROC secondSlot = nullptr;
ImportedProc importedProcs[] = {{1, nullptr, &addSlot}, {2, nullptr, &secondSlot}};
const ImportedLibrary imports[] = {{u"test.dll", importedProcs, 2}};

INT_PTR sumSeenByProgram = 0;
INT_PTR countsSeenByProgram = 0;
int demoEntry(HINSTANCE, LPCWSTR) {
    sumSeenByProgram = reinterpret_cast<AddProc>(addSlot)(40, 2);
    countsSeenByProgram = reinterpret_cast<CountsProc>(secondSlot)();
    return 0;
}

class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("tapvane-loader-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Windows");
        std::filesystem::create_directories(root / "Program Files" / "Demo");
        clearPrograms();
        registerProgram(PROGRAM_PATH, demoEntry, nullptr, imports);
        importedProcs[1].ordinal = 2;
        BootOptions options;
        options.root = root;
        std::string error;
        device = Device::boot(options, &error);
        ASSERT_TRUE(device) << error;
        attached = std::make_unique<Device::AttachedThread>(device->attach(u"\\Windows\\test.exe"));
    }
    void TearDown() override {
        attached.reset();
        device.reset();
        clearPrograms();
        std::filesystem::remove_all(root);
    }

    void place(const std::filesystem::path& hostFile, const std::string& deviceFolder, const std::string& name) {
        std::filesystem::copy_file(hostFile, root / deviceFolder / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void placeText(const std::string& deviceFolder, const std::string& name) {
        std::ofstream(root / deviceFolder / name) << "not a library\n";
    }
    DWORD launchDemo() {
        DWORD error = 0;
        DWORD pid = device->launch(PROGRAM_PATH, u"", &error);
        device->runUntilIdle();
        return pid != 0 ? 0 : error;
    }

    std::filesystem::path root;
    std::unique_ptr<Device> device;
    std::unique_ptr<Device::AttachedThread> attached;
};

TEST_F(LoaderTest, LoadsByNameAndPathAndFindsExportsByOrdinalAndName) {
    place(TEST_LIBRARY, "Windows", "test.dll");
    HMODULE library = LoadLibraryW(u"TEST.DLL"); // a bare name is looked for in \Windows\, in any case
    ASSERT_NE(library, nullptr) << GetLastError();
    EXPECT_EQ(LoadLibraryW(u"\\Windows\\test.dll"), library);

    auto add = reinterpret_cast<AddProc>(GetProcAddressW(library, MAKEINTRESOURCEW(1)));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(GetProcAddressW(library, u"Counts"), GetProcAddressW(library, MAKEINTRESOURCEW(2)));

    struct Missing {
        LPCWSTR name;
    } missing[] = {{MAKEINTRESOURCEW(3)}, {u"counts"}, {u"Add"}};
    for (const auto& m : missing) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddressW(library, m.name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    }

    // The library's resources belong to its own instance.
    WCHAR text[32];
    EXPECT_EQ(LoadStringW(library, 7, text, 32), 16);
    EXPECT_EQ(std::u16string(text), u"from the library");
    WCHAR path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(library, path, MAX_PATH), 0u);
    EXPECT_EQ(std::u16string(path), u"\\Windows\\test.dll");
}

TEST_F(LoaderTest, AttachesOnTheFirstLoadAndDetachesOnTheLastFree) {
    place(TEST_LIBRARY, "Windows", "test.dll");
    HMODULE library = LoadLibraryW(u"test.dll");
    ASSERT_NE(library, nullptr);
    const INT_PTR before = counts(library); // attaches and detaches of earlier tests in this host process
    ASSERT_EQ(LoadLibraryW(u"test.dll"), library);
    EXPECT_EQ(counts(library), before);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(counts(library), before);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_EQ(counts(library), before + 1);
    SetLastError(0);
    EXPECT_FALSE(FreeLibrary(library));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    ASSERT_EQ(LoadLibraryW(u"test.dll"), library);
    EXPECT_EQ(counts(library), before + 101);
    EXPECT_TRUE(FreeLibrary(library));
}

TEST_F(LoaderTest, RefusesMissingFilesNonLibrariesAndFailedAttaches) {
    placeText("Windows", "text.dll");
    place(TEST_LIBRARY_REFUSING, "Windows", "refusing.dll");
    struct Case {
        LPCWSTR name;
        DWORD error;
    } cases[] = {
        {u"absent.dll", ERROR_MOD_NOT_FOUND},
        {u"\\Windows\\absent.dll", ERROR_MOD_NOT_FOUND},
        {u"\\Windows", ERROR_MOD_NOT_FOUND}, // a folder is no library
        {u"\\Windows\\*.dll", ERROR_MOD_NOT_FOUND}, // nor is a search pattern
        {u"text.dll", ERROR_BAD_EXE_FORMAT},
        {u"refusing.dll", ERROR_DLL_INIT_FAILED},
        {u"", ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(c.name), nullptr) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
        EXPECT_EQ(GetLastError(), c.error);
    }
    SetLastError(0);
    EXPECT_EQ(GetProcAddressW(reinterpret_cast<HMODULE>(0x1234), MAKEINTRESOURCEW(1)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(LoaderTest, BindsAProgramsImportsWhenItStartsAndDetachesWhenItEnds) {
    place(TEST_LIBRARY, "Program Files/Demo", "test.dll");
    HMODULE library = LoadLibraryW(u"\\Program Files\\Demo\\test.dll");
    ASSERT_NE(library, nullptr);
    const INT_PTR before = counts(library);
    sumSeenByProgram = countsSeenByProgram = 0;
    ASSERT_EQ(launchDemo(), 0u);
    EXPECT_EQ(sumSeenByProgram, 42);
    // The program's process was attached before its entry point ran and detached when it returned.
    EXPECT_EQ(countsSeenByProgram, before + 100);
    EXPECT_EQ(counts(library), before + 101);
    FreeLibrary(library);
}

TEST_F(LoaderTest, RefusesToStartAProgramWhoseLibraryOrOrdinalIsMissing) {
    // Nowhere: neither beside the program nor in \Windows\.
    EXPECT_EQ(launchDemo(), ERROR_MOD_NOT_FOUND);
    auto refused = [&] {
        std::vector<std::string> lines;
        for (const auto& line : device->trace())
            if (line.find("start refused") != std::string::npos) lines.push_back(line);
        return lines;
    };
    ASSERT_EQ(refused().size(), 1u);
    EXPECT_NE(refused()[0].find("\\Program Files\\Demo\\demo.exe imports test.dll (error 126)"), std::string::npos);

    // In \Windows\ it is found; an ordinal the library lacks refuses the start all the same.
    place(TEST_LIBRARY, "Windows", "test.dll");
    importedProcs[1].ordinal = 5;
    sumSeenByProgram = 0;
    EXPECT_EQ(launchDemo(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(sumSeenByProgram, 0);
    ASSERT_EQ(refused().size(), 2u);
    EXPECT_NE(refused()[1].find("imports test.dll #5 (error 127)"), std::string::npos);

    // ShellExecuteEx reports the refusal as the loader's error.
    SHELLEXECUTEINFO info{};
    info.cbSize = SHELLEXECUTEINFO_DEVICE_SIZE;
    info.lpFile = PROGRAM_PATH;
    EXPECT_FALSE(ShellExecuteEx(&info));
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

    // A library beside the program comes before the one in \Windows\: here it is no library at all.
    importedProcs[1].ordinal = 2;
    placeText("Program Files/Demo", "test.dll");
    EXPECT_EQ(launchDemo(), ERROR_BAD_EXE_FORMAT);
    std::filesystem::remove(root / "Program Files/Demo/test.dll");
    EXPECT_EQ(launchDemo(), 0u);
    EXPECT_EQ(sumSeenByProgram, 42);
}

TEST_F(LoaderTest, AProgramWhoseLibraryRefusesToAttachEndsBeforeItsEntryPoint) {
    place(TEST_LIBRARY_REFUSING, "Windows", "test.dll");
    sumSeenByProgram = 0;
    DWORD pid = device->launch(PROGRAM_PATH);
    ASSERT_NE(pid, 0u);
    device->runUntilIdle();
    EXPECT_EQ(device->exitCode(pid), std::optional<DWORD>(ERROR_DLL_INIT_FAILED));
    EXPECT_EQ(sumSeenByProgram, 0);
}

} // namespace
} // namespace ce::kernel::test
