/*
 * Starts a Windows process so that it inherits only the caller's chosen handles. StartProcess
 * optionally builds a handle-list attribute with InheritOnly, then sets those handles inheritable
 * just for the CreateProcessW call through InheritableWhileAlive. Both helpers work on its local
 * copy of the handle vector, which outlives them.
 */
#include "tools/sample-site/child_process.h"

#include <memory>
#include <windows.h>

namespace kinovra::sample_site {
namespace {

struct AttributeListDeleter
{
    void operator()(LPPROC_THREAD_ATTRIBUTE_LIST list) const
    {
        DeleteProcThreadAttributeList(list);
        delete[] reinterpret_cast<char*>(list);
    }
};
using AttributeList = std::unique_ptr<_PROC_THREAD_ATTRIBUTE_LIST, AttributeListDeleter>;

// A list that limits what the new process inherits to handles, which must outlive it.
AttributeList InheritOnly(std::vector<void*>& handles)
{
    SIZE_T size = 0;
    // This first call only reports the size the list needs and fails by design, so its result goes
    // unchecked.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    auto* const memory = new char[size];
    auto* const list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memory);
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) {
        delete[] memory;
        return nullptr;
    }
    // From here the deleter both deletes the list and frees its memory, so a failed update needs
    // no cleanup of its own.
    AttributeList owned(list);
    if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
            handles.size() * sizeof(void*), nullptr, nullptr))
        return nullptr;
    return owned;
}

// Makes handles inheritable while it lives. Nothing else of the caller's is inheritable, so a
// process started meanwhile inherits them alone even where the system ignores a handle list.
class InheritableWhileAlive
{
public:
    explicit InheritableWhileAlive(const std::vector<void*>& handles)
        : handles_(handles)
    {
        for (void* const handle : handles_)
            SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    ~InheritableWhileAlive()
    {
        for (void* const handle : handles_)
            SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
    }
    InheritableWhileAlive(const InheritableWhileAlive&) = delete;
    InheritableWhileAlive& operator=(const InheritableWhileAlive&) = delete;

private:
    // A reference: the vector must outlive the guard, as StartProcess's local copy does.
    const std::vector<void*>& handles_;
};

} // namespace

StartedProcess StartProcess(const ProcessStart& start)
{
    // A copy, because the handle list attribute points into this vector's storage until
    // CreateProcessW returns.
    std::vector<void*> inherited = start.inherited;
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    if (start.input || start.output || start.error) {
        startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
        startup.StartupInfo.hStdInput = start.input;
        startup.StartupInfo.hStdOutput = start.output;
        startup.StartupInfo.hStdError = start.error;
    }
    AttributeList list;
    if (!inherited.empty()) {
        list = InheritOnly(inherited);
        if (!list)
            return {};
        startup.lpAttributeList = list.get();
    }
    // Destroyed before list and inherited, so the inherit flags are cleared on every return after
    // this point.
    const InheritableWhileAlive inheritable(inherited);

    // CreateProcessW may write to the command line it is given.
    std::wstring commandLine = Quoted(start.program);
    if (!start.arguments.empty())
        commandLine += L" " + start.arguments;
    PROCESS_INFORMATION started{};
    // Handles are inherited only when some were given; EXTENDED_STARTUPINFO_PRESENT marks startup
    // as a STARTUPINFOEXW even without an attribute list.
    if (!CreateProcessW(start.program.c_str(), commandLine.data(), nullptr, nullptr,
            inherited.empty() ? FALSE : TRUE, start.flags | EXTENDED_STARTUPINFO_PRESENT, nullptr,
            start.directory.empty() ? nullptr : start.directory.c_str(), &startup.StartupInfo,
            &started))
        return {};
    return { Handle(started.hProcess), Handle(started.hThread) };
}

std::wstring Quoted(const std::wstring& path)
{
    return L"\"" + path + L"\"";
}

} // namespace kinovra::sample_site
