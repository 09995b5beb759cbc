#pragma once

// Private to regex/: the two PCRE2 libraries the service runs, behind one set of names. The 8-bit
// one reads code page 936 bytes without UTF; the 16-bit one reads UTF-16 with UTF. Built with
// PCRE2_CODE_UNIT_WIDTH=0, so both are declared.
#include <pcre2.h>

#include <memory>

namespace kinovra::pcre2 {

template <typename Unit> struct Api;

template <> struct Api<char>
{
    using Code = pcre2_code_8;
    using GeneralContext = pcre2_general_context_8;
    using CompileContext = pcre2_compile_context_8;
    using MatchContext = pcre2_match_context_8;
    using MatchData = pcre2_match_data_8;
    using JitStack = pcre2_jit_stack_8;
    using CalloutBlock = pcre2_callout_block_8;
    using Sptr = PCRE2_SPTR8;
    static constexpr bool kUtf = false;

    static constexpr auto GeneralContextCreate = pcre2_general_context_create_8;
    static constexpr auto GeneralContextFree = pcre2_general_context_free_8;
    static constexpr auto CompileContextCreate = pcre2_compile_context_create_8;
    static constexpr auto CompileContextFree = pcre2_compile_context_free_8;
    static constexpr auto SetNewline = pcre2_set_newline_8;
    static constexpr auto SetCompileExtraOptions = pcre2_set_compile_extra_options_8;
    static constexpr auto Compile = pcre2_compile_8;
    static constexpr auto CodeFree = pcre2_code_free_8;
    static constexpr auto PatternInfo = pcre2_pattern_info_8;
    static constexpr auto JitCompile = pcre2_jit_compile_8;
    static constexpr auto MatchDataCreateFromPattern = pcre2_match_data_create_from_pattern_8;
    static constexpr auto MatchDataFree = pcre2_match_data_free_8;
    static constexpr auto GetOvectorPointer = pcre2_get_ovector_pointer_8;
    static constexpr auto MatchContextCreate = pcre2_match_context_create_8;
    static constexpr auto MatchContextFree = pcre2_match_context_free_8;
    static constexpr auto SetMatchLimit = pcre2_set_match_limit_8;
    static constexpr auto SetHeapLimit = pcre2_set_heap_limit_8;
    static constexpr auto SetOffsetLimit = pcre2_set_offset_limit_8;
    static constexpr auto SetCallout = pcre2_set_callout_8;
    static constexpr auto JitStackCreate = pcre2_jit_stack_create_8;
    static constexpr auto JitStackFree = pcre2_jit_stack_free_8;
    static constexpr auto JitStackAssign = pcre2_jit_stack_assign_8;
    static constexpr auto Match = pcre2_match_8;
    static constexpr auto JitMatch = pcre2_jit_match_8;
};

template <> struct Api<char16_t>
{
    using Code = pcre2_code_16;
    using GeneralContext = pcre2_general_context_16;
    using CompileContext = pcre2_compile_context_16;
    using MatchContext = pcre2_match_context_16;
    using MatchData = pcre2_match_data_16;
    using JitStack = pcre2_jit_stack_16;
    using CalloutBlock = pcre2_callout_block_16;
    using Sptr = PCRE2_SPTR16;
    static constexpr bool kUtf = true;

    static constexpr auto GeneralContextCreate = pcre2_general_context_create_16;
    static constexpr auto GeneralContextFree = pcre2_general_context_free_16;
    static constexpr auto CompileContextCreate = pcre2_compile_context_create_16;
    static constexpr auto CompileContextFree = pcre2_compile_context_free_16;
    static constexpr auto SetNewline = pcre2_set_newline_16;
    static constexpr auto SetCompileExtraOptions = pcre2_set_compile_extra_options_16;
    static constexpr auto Compile = pcre2_compile_16;
    static constexpr auto CodeFree = pcre2_code_free_16;
    static constexpr auto PatternInfo = pcre2_pattern_info_16;
    static constexpr auto JitCompile = pcre2_jit_compile_16;
    static constexpr auto MatchDataCreateFromPattern = pcre2_match_data_create_from_pattern_16;
    static constexpr auto MatchDataFree = pcre2_match_data_free_16;
    static constexpr auto GetOvectorPointer = pcre2_get_ovector_pointer_16;
    static constexpr auto MatchContextCreate = pcre2_match_context_create_16;
    static constexpr auto MatchContextFree = pcre2_match_context_free_16;
    static constexpr auto SetMatchLimit = pcre2_set_match_limit_16;
    static constexpr auto SetHeapLimit = pcre2_set_heap_limit_16;
    static constexpr auto SetOffsetLimit = pcre2_set_offset_limit_16;
    static constexpr auto SetCallout = pcre2_set_callout_16;
    static constexpr auto JitStackCreate = pcre2_jit_stack_create_16;
    static constexpr auto JitStackFree = pcre2_jit_stack_free_16;
    static constexpr auto JitStackAssign = pcre2_jit_stack_assign_16;
    static constexpr auto Match = pcre2_match_16;
    static constexpr auto JitMatch = pcre2_jit_match_16;
};

template <auto Free> struct Deleter
{
    template <typename Handle> void operator()(Handle* handle) const { Free(handle); }
};

// Owners of the handles of one library.
template <typename Unit>
using GeneralContext =
    std::unique_ptr<typename Api<Unit>::GeneralContext, Deleter<Api<Unit>::GeneralContextFree>>;
template <typename Unit>
using CompileContext =
    std::unique_ptr<typename Api<Unit>::CompileContext, Deleter<Api<Unit>::CompileContextFree>>;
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
