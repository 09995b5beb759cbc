/*
 * Gives each code unit type (char, char16_t) a traits struct whose members name one PCRE2
 * library's types and functions, so code written against Api<Unit> reaches the 8-bit or the 16-bit
 * library by its unit type alone. The macro pastes the width suffix onto every name, and each
 * specialization adds kUtf, which tells callers whether to compile with UTF for that library.
 * Deleter turns a library free function into a unique_ptr deleter, and the aliases at the end pair
 * each handle type with the free function of the same width, so a handle is always released by the
 * library that made it.
 */
#pragma once

// Private to regex/: the two PCRE2 libraries the service runs, behind one set of names. The 8-bit
// one reads code page 936 bytes without UTF; the 16-bit one reads UTF-16 with UTF. Built with
// PCRE2_CODE_UNIT_WIDTH=0, so both are declared.
#include <pcre2.h>

#include <memory>

namespace kinovra::pcre2 {

// Declared but never defined: naming Api with any unit type other than char or char16_t fails to
// compile instead of reaching a wrong library.
template <typename Unit> struct Api;

// The names of one library, whose functions and types end in _<width>.
#define KINOVRA_PCRE2_NAMES(width)                                                                 \
    using Code = pcre2_code_##width;                                                               \
    using GeneralContext = pcre2_general_context_##width;                                          \
    using CompileContext = pcre2_compile_context_##width;                                          \
    using MatchContext = pcre2_match_context_##width;                                              \
    using MatchData = pcre2_match_data_##width;                                                    \
    using JitStack = pcre2_jit_stack_##width;                                                      \
    using CalloutBlock = pcre2_callout_block_##width;                                              \
    using Sptr = PCRE2_SPTR##width;                                                                \
    static constexpr auto GeneralContextCreate = pcre2_general_context_create_##width;             \
    static constexpr auto GeneralContextFree = pcre2_general_context_free_##width;                 \
    static constexpr auto CompileContextCreate = pcre2_compile_context_create_##width;             \
    static constexpr auto CompileContextFree = pcre2_compile_context_free_##width;                 \
    static constexpr auto SetNewline = pcre2_set_newline_##width;                                  \
    static constexpr auto SetCompileExtraOptions = pcre2_set_compile_extra_options_##width;        \
    static constexpr auto Compile = pcre2_compile_##width;                                         \
    static constexpr auto CodeFree = pcre2_code_free_##width;                                      \
    static constexpr auto PatternInfo = pcre2_pattern_info_##width;                                \
    static constexpr auto JitCompile = pcre2_jit_compile_##width;                                  \
    static constexpr auto MatchDataCreateFromPattern =                                             \
        pcre2_match_data_create_from_pattern_##width;                                              \
    static constexpr auto MatchDataFree = pcre2_match_data_free_##width;                           \
    static constexpr auto GetOvectorPointer = pcre2_get_ovector_pointer_##width;                   \
    static constexpr auto MatchContextCreate = pcre2_match_context_create_##width;                 \
    static constexpr auto MatchContextFree = pcre2_match_context_free_##width;                     \
    static constexpr auto SetMatchLimit = pcre2_set_match_limit_##width;                           \
    static constexpr auto SetHeapLimit = pcre2_set_heap_limit_##width;                             \
    static constexpr auto SetOffsetLimit = pcre2_set_offset_limit_##width;                         \
    static constexpr auto SetCallout = pcre2_set_callout_##width;                                  \
    static constexpr auto JitStackCreate = pcre2_jit_stack_create_##width;                         \
    static constexpr auto JitStackFree = pcre2_jit_stack_free_##width;                             \
    static constexpr auto JitStackAssign = pcre2_jit_stack_assign_##width;                         \
    static constexpr auto Match = pcre2_match_##width;                                             \
    static constexpr auto JitMatch = pcre2_jit_match_##width;

template <> struct Api<char>
{
    // Expands to the _8 names, so for instance Api<char>::Compile is pcre2_compile_8 and
    // Api<char>::Sptr is PCRE2_SPTR8.
    KINOVRA_PCRE2_NAMES(8)
    static constexpr bool kUtf = false;
};

template <> struct Api<char16_t>
{
    // Expands to the _16 names; the types differ from the 8-bit ones, so a handle of one width
    // cannot be passed to the other's functions.
    KINOVRA_PCRE2_NAMES(16)
    static constexpr bool kUtf = true;
};

#undef KINOVRA_PCRE2_NAMES

// The free function is a template argument, so the deleter holds no state and every owner of one
// handle type frees it the same way.
template <auto Free> struct Deleter
{
    // unique_ptr calls this only for a non-null pointer, so the library's free functions never
    // receive null from these owners.
    template <typename Handle> void operator()(Handle* handle) const { Free(handle); }
};

// Owners of the handles of one library.
template <typename Unit>
using GeneralContext =
    std::unique_ptr<typename Api<Unit>::GeneralContext, Deleter<Api<Unit>::GeneralContextFree>>;
template <typename Unit>
using CompileContext =
    std::unique_ptr<typename Api<Unit>::CompileContext, Deleter<Api<Unit>::CompileContextFree>>;
// A compiled pattern is freed with pcre2_code_free of its own width; mixing widths is rejected at
// compile time because the handle types differ.
template <typename Unit>
using Code = std::unique_ptr<typename Api<Unit>::Code, Deleter<Api<Unit>::CodeFree>>;
template <typename Unit>
using MatchData = std::unique_ptr<typename Api<Unit>::MatchData, Deleter<Api<Unit>::MatchDataFree>>;
template <typename Unit>
using MatchContext =
    std::unique_ptr<typename Api<Unit>::MatchContext, Deleter<Api<Unit>::MatchContextFree>>;
template <typename Unit>
using JitStack = std::unique_ptr<typename Api<Unit>::JitStack, Deleter<Api<Unit>::JitStackFree>>;

} // namespace kinovra::pcre2
