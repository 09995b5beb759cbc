#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kinovra {

// Environment variables set for as long as it lives: each one it has set is put back as it was,
// unset included, when it is destroyed. Not for use while another thread reads the environment.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace kinovra
