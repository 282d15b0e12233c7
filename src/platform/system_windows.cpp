/*
 * Implements the platform calls with the wide-character Win32 API, so names outside the system
 * code page still work. Windows errors are mapped onto errno values, so callers read one kind of
 * reason on both systems. readAccess learns by opening the file. The temporary folder is made by
 * trying random names. A full disk stands in for a full quota.
 */
#include "platform/system.h"

#include "data/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <windows.h>
#include <shellapi.h>

namespace tavrelo::platform {

const int kQuotaExceeded = ENOSPC;

int readAccess(const std::filesystem::path& file)
{
    const HANDLE h = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The sharing flags let a file that another program holds open still count as readable; any
    // failure but a missing file becomes EACCES.
    if (h == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND ? ENOENT : EACCES;
    ::CloseHandle(h);
    return 0;
}

bool canWriteInto(const std::filesystem::path& folder)
{
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::filesystem::path makeTemporaryFolder(const std::filesystem::path& parent, const std::string& prefix, int& error)
{
    std::random_device seed;
    std::mt19937 random(seed());
    const wchar_t letters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    // Up to 100 random six-character names are tried. Only a name already taken moves on to the
    // next; any other failure stops at once, and 100 clashes give EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = pathFromUtf8(prefix).wstring();
        for (int i = 0; i < 6; ++i)
            name += letters[random() % 36];
        const std::filesystem::path folder = parent / name;
        if (::CreateDirectoryW(folder.c_str(), nullptr))
            return folder;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            error = ::GetLastError() == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
            return {};
        }
    }
    error = EEXIST;
    return {};
}

std::tm localTime(std::time_t time)
{
    std::tm local{};
    ::localtime_s(&local, &time);
    return local;
}

std::vector<std::string> utf8Arguments(int argc, char** argv)
{
    // The narrow arguments are in the system's code page, which cannot hold every file name:
    // take the wide ones.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(utf8Path(std::filesystem::path(wide[i])));
    ::LocalFree(wide);
    return arguments;
}

void prepareConsole()
{
    ::SetConsoleOutputCP(CP_UTF8);
    // The text is written as bytes: no translation of line ends on the way.
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
}

std::string projDataFolder()
{
    // The folder of the running .exe, however long its path.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // GetModuleFileNameW returns the whole buffer size when it truncates, so n equal to the
        // size means retry with twice the room: 260, then 520, then 1040.
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return utf8Path(std::filesystem::path(path).parent_path());
}

}  // namespace tavrelo::platform
