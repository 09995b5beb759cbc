/*
 * Checks the built executable from outside. Loaded as data, it must carry a version record, a
 * 48-pixel icon and a manifest that asks for common controls version 6. Started as a process, it
 * must show a visible window that, once asked to close, ends the process with exit code 0.
 */
#include "tests/win32/window_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// kinovra.exe as the build made it. KINOVRA_EXECUTABLE is its path on the build machine, which
// Wine shows as drive Z:.
namespace kinovra {
namespace {

// Prefixes the drive and turns each forward slash into a backslash, so /build/kinovra.exe becomes
// Z:\build\kinovra.exe.
std::wstring ExecutablePath()
{
    std::wstring path = L"Z:" + Wide(KINOVRA_EXECUTABLE);
    for (wchar_t& unit : path) {
        if (unit == L'/')
            unit = L'\\';
    }
    return path;
}

// Reads one string from the block named in the path. An absent or empty value gives an empty
// string. The length includes the terminating null, hence length - 1.
std::wstring VersionString(const std::vector<char>& record, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\080404B0\\") + name;
    if (!VerQueryValueW(record.data(), path.c_str(), &value, &length) || length == 0)
        return {};
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST(Executable, CarriesItsVersionRecordIconAndManifest)
{
    const std::wstring path = ExecutablePath();
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
    ASSERT_GT(size, 0U);
    std::vector<char> record(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, record.data()));
    void* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", &fixed, &length));
    const auto& version = *static_cast<const VS_FIXEDFILEINFO*>(fixed);
    EXPECT_EQ(version.dwFileVersionMS, MAKELONG(0, 2));
    EXPECT_EQ(version.dwFileVersionLS, MAKELONG(0, 1));
    EXPECT_EQ(version.dwProductVersionMS, version.dwFileVersionMS);
    EXPECT_EQ(version.dwProductVersionLS, version.dwFileVersionLS);
    EXPECT_EQ(VersionString(record, L"FileDescription"), Wide("用于在线电影的搜索和下载"));
    EXPECT_EQ(VersionString(record, L"FileVersion"), L"2.0.1.0");
    EXPECT_EQ(VersionString(record, L"ProductVersion"), L"2.0.1.0");
    EXPECT_EQ(VersionString(record, L"ProductName"), L"Kinovra");

    // Mapped only so its resources can be read; none of its code runs.
    HMODULE image = LoadLibraryExW(
        path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    auto icon = static_cast<HICON>(LoadImageW(image, L"KINOVRA", IMAGE_ICON, 48, 48, 0));
    ICONINFO info{};
    BITMAP picture{};
    // If the icon or its info is missing, picture stays zeroed and both size checks fail without
    // stopping the test. GetIconInfo hands back bitmaps of its own, and they are deleted here.
    if (icon && GetIconInfo(icon, &info)) {
        GetObjectW(info.hbmColor, sizeof picture, &picture);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    EXPECT_EQ(picture.bmWidth, 48);
    EXPECT_EQ(picture.bmHeight, 48);

    // Type 24 is the manifest resource type, and ID 1 is the manifest an executable is started
    // with.
    HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr) << "no manifest";
    // The manifest is not null-terminated, so the view takes its length from SizeofResource.
    const std::string_view manifest(
        static_cast<const char*>(LockResource(LoadResource(image, found))),
        SizeofResource(image, found));
    EXPECT_NE(manifest.find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"),
        std::string_view::npos)
        << manifest;
    FreeLibrary(image);
}

// EnumWindows callback that skips windows of other processes and hidden windows. It stores the
// first match and returns FALSE to stop the enumeration.
BOOL CALLBACK FindWindowOfProcess(HWND window, LPARAM found)
{
    auto& wanted = *reinterpret_cast<std::pair<DWORD, HWND>*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != wanted.first || !IsWindowVisible(window))
        return TRUE;
    wanted.second = window;
    return FALSE;
}

// The program as the user starts it: its window shows, and closing it ends the process with
// exit code 0.
TEST(Executable, ShowsItsWindowAndEndsWithExitCodeZeroWhenClosed)
{
    // Quoted so that spaces in the path do not split the command line.
    std::wstring commandLine = L"\"" + ExecutablePath() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
        nullptr, &startup, &process));
    // Only the process handle is needed, so the thread handle is closed at once.
    CloseHandle(process.hThread);
    // Once the program waits for input, its window is shown.
    EXPECT_EQ(WaitForInputIdle(process.hProcess, 60000), 0U);
    std::pair<DWORD, HWND> window{ process.dwProcessId, nullptr };
    EnumWindows(FindWindowOfProcess, reinterpret_cast<LPARAM>(&window));
    ASSERT_NE(window.second, nullptr);
    EXPECT_EQ(WindowText(window.second), L"Kinovra  ");
    PostMessageW(window.second, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    // Starts at 1 so that a failed GetExitCodeProcess cannot pass as exit code 0.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0U);
}

} // namespace
} // namespace kinovra
