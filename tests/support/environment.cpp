#include "tests/support/environment.h"

#include <cstdlib>

namespace kinovra {
namespace {

// Sets name to value, or unsets it when value holds nothing.
void SetVariable(const std::string& name, const std::optional<std::string>& value)
{
#ifdef _WIN32
    // An empty value removes the variable on Windows, where no variable is set and empty.
    _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
#endif
}

} // namespace

ScopedEnvironment::~ScopedEnvironment()
{
    // Last set, first put back: on Windows, where names differing in case name one variable, the
    // first value saved for it is the one it ends with.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        SetVariable(it->first, it->second);
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value)
{
    const char* before = std::getenv(name.c_str());
    saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
    SetVariable(name, value);
}

} // namespace kinovra
