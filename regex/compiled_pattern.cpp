#include "regex/compiled_pattern.h"

#include "regex/byte_pattern.h"
#include "regex/pcre2_memory.h"

#include <algorithm>
#include <string>
#include <type_traits>

namespace kinovra {
namespace {

constexpr std::uint32_t kSyntax =
    PCRE2_ALT_BSUX | PCRE2_MATCH_UNSET_BACKREF | PCRE2_DOLLAR_ENDONLY | PCRE2_ALLOW_EMPTY_CLASS;

// Deep backtracking over a long line needs more than the engine's own 32 KiB.
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 8 * 1024 * 1024;
// The interpreter (where JIT is not to be had) keeps its backtracking frames on the heap.
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;

constexpr std::size_t kNoStart = SIZE_MAX;
// Offsets reserved for a run at most (64 MiB); a run that finds more grows them.
constexpr std::size_t kMostReserved = 16 * 1024 * 1024;

// UTF-16 patterns run as (?C255)(?:pattern): the callout comes first in every attempt.
constexpr char kTrackerOpen[] = "(?C255)(?:";
constexpr char kTrackerClose[] = ")";

template <typename Unit> std::basic_string<Unit> Widen(std::string_view ascii)
{
    return std::basic_string<Unit>(ascii.begin(), ascii.end());
}

// Limits an attempt runs into at one starting point; any other error ends the run.
bool IsStartLimit(int result)
{
    return result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT
        || result == PCRE2_ERROR_HEAPLIMIT || result == PCRE2_ERROR_JIT_STACKLIMIT;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::size_t NextCharacter(std::string_view, std::size_t offset)
{
    return offset + 1;
}
std::size_t NextCharacter(std::u16string_view subject, std::size_t offset)
{
    if (offset + 1 < subject.size() && IsHighSurrogate(subject[offset])
        && IsLowSurrogate(subject[offset + 1]))
        return offset + 2;
    return offset + 1;
}

// Searches go on unchecked, so never from between the halves of a surrogate pair (where a match
// ending with \C may leave them).
std::size_t CharacterBoundary(std::string_view, std::size_t offset)
{
    return offset;
}
std::size_t CharacterBoundary(std::u16string_view subject, std::size_t offset)
{
    if (offset > 0 && offset < subject.size() && IsLowSurrogate(subject[offset])
        && IsHighSurrogate(subject[offset - 1]))
        return offset + 1;
    return offset;
}

template <typename Unit>
pcre2::Code<Unit> CompileCode(std::basic_string_view<Unit> pattern, std::uint32_t options,
    typename pcre2::Api<Unit>::CompileContext* context)
{
    using Api = pcre2::Api<Unit>;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // Our allocator never hands back a failure, so a null code is a rejected pattern.
    return pcre2::Code<Unit>(Api::Compile(reinterpret_cast<typename Api::Sptr>(pattern.data()),
        pattern.size(), options, &error, &errorOffset, context));
}

template <typename Unit> int CaptureCount(const typename pcre2::Api<Unit>::Code* code)
{
    std::uint32_t count = 0;
    pcre2::Api<Unit>::PatternInfo(code, PCRE2_INFO_CAPTURECOUNT, &count);
    return static_cast<int>(count);
}

// The pattern with a callout first in every attempt, JIT where it can; null when it does not
// compile. Wrapped, a pattern that compiles on its own matches exactly what it did. The few that
// cannot be wrapped (a leading (*VERB), an unended \Q or comment) get a callout before every item
// instead, the first of which comes first in every attempt.
template <typename Unit>
pcre2::Code<Unit> CompileTracked(std::basic_string_view<Unit> pattern, std::uint32_t options,
    int groupCount, typename pcre2::Api<Unit>::CompileContext* context)
{
    std::basic_string<Unit> wrapped = Widen<Unit>(kTrackerOpen);
    wrapped.append(pattern).append(Widen<Unit>(kTrackerClose));
    pcre2::Code<Unit> tracked = CompileCode<Unit>(wrapped, options, context);
    if (!tracked || CaptureCount<Unit>(tracked.get()) != groupCount)
        tracked = CompileCode(pattern, options | PCRE2_AUTO_CALLOUT, context);
    if (tracked)
        pcre2::Api<Unit>::JitCompile(tracked.get(), PCRE2_JIT_COMPLETE);
    return tracked;
}

std::uint64_t Budget(const WorkBounds& bounds, std::size_t units)
{
    const std::uint64_t perUnit = bounds.budgetPerUnit * units;
    if (bounds.budgetPerUnit != 0 && perUnit / bounds.budgetPerUnit != units)
        return UINT64_MAX;
    return bounds.budgetBase > UINT64_MAX - perUnit ? UINT64_MAX : bounds.budgetBase + perUnit;
}

// The steps a run has been charged, against its budget.
class Work
{
public:
    explicit Work(std::uint64_t budget)
        : budget_(budget)
    { }

    // False, and nothing charged, when the steps do not fit into what is left.
    bool Charge(std::uint64_t steps)
    {
        if (budget_ - spent_ < steps)
            return false;
        spent_ += steps;
        return true;
    }
    std::uint64_t Spent() const { return spent_; }

private:
    std::uint64_t budget_;
    std::uint64_t spent_ = 0;
};

// What the callout of a first search learns: each new starting point is charged, and the last one
// is where a limit was hit.
struct Tracker
{
    Work* work;
    std::uint32_t stepsPerStart;
    std::size_t start = kNoStart;
    bool outOfWork = false;
};

template <typename Unit> int OnAttempt(typename pcre2::Api<Unit>::CalloutBlock* block, void* data)
{
    auto& tracker = *static_cast<Tracker*>(data);
    // The pattern's own callouts come within the attempt ours began.
    if (block->start_match == tracker.start)
        return 0;
    tracker.start = block->start_match;
    if (tracker.work->Charge(tracker.stepsPerStart))
        return 0;
    tracker.outOfWork = true;
    return PCRE2_ERROR_CALLOUT;
}

} // namespace

// One run: its match data, contexts and JIT stack, and the work it has spent.
template <typename Unit> class Search
{
    using Api = pcre2::Api<Unit>;
    using Units = std::basic_string_view<Unit>;

public:
    Search(const CompiledPattern<Unit>& pattern, Units subject, const WorkBounds& bounds)
        : pattern_(pattern)
        , subject_(subject)
        , units_(reinterpret_cast<typename Api::Sptr>(subject.empty() ? kEmpty : subject.data()))
        , bounds_(bounds)
        , firstLimit_(std::min(bounds.firstLimit, bounds.matchLimit))
        , work_(Budget(bounds, subject.size()))
        , tracker_{ &work_, firstLimit_ }
    {
        const pcre2::GeneralContext<Unit> general(
            Api::GeneralContextCreate(pcre2::Allocate, pcre2::Free, nullptr));
        matchData_.reset(Api::MatchDataCreateFromPattern(pattern.single_.get(), general.get()));
        first_.reset(Api::MatchContextCreate(general.get()));
        again_.reset(Api::MatchContextCreate(general.get()));
        Api::SetMatchLimit(first_.get(), firstLimit_);
        Api::SetCallout(first_.get(), OnAttempt<Unit>, &tracker_);
        for (auto* context : { first_.get(), again_.get() })
            Api::SetHeapLimit(context, kHeapLimitKiB);
        // Without a stack of its own, JIT code runs on 32 KiB of the machine stack.
        jitStack_.reset(Api::JitStackCreate(kJitStackStart, kJitStackMax, general.get()));
        if (jitStack_) {
            for (auto* context : { first_.get(), again_.get() })
                Api::JitStackAssign(context, nullptr, jitStack_.get());
        }
    }

    MatchSpans Run(bool global)
    {
        MatchSpans spans;
        spans.groupCount = pattern_.groupCount_;
        ReserveOffsets(spans, global);
        int limitHits = 0;
        std::size_t offset = 0;
        while (offset <= subject_.size()) {
            Outcome outcome = SearchFrom(offset);
            // A starting point over the match limit is skipped, up to the last the bounds allow.
            if (outcome == Outcome::kLimitHit && ++limitHits < bounds_.maxLimitHits)
                outcome = Outcome::kNoMatchThere;
            if (outcome == Outcome::kNoMatchThere) {
                offset = NextCharacter(subject_, start_);
                continue;
            }
            if (outcome != Outcome::kMatched) {
                spans.end = EndOf(outcome);
                break;
            }
            const std::uint32_t* match = AppendMatch(spans);
            if (!global)
                break;
            // After an empty match the next search starts one character on.
            offset = match[1] > match[0] ? CharacterBoundary(subject_, match[1])
                                         : NextCharacter(subject_, match[1]);
        }
        spans.work = work_.Spent();
        return spans;
    }

private:
    enum class Outcome
    {
        kMatched,
        // No match begins at start_, and the search goes on after it.
        kNoMatchThere,
        // start_ needs more than the match limit.
        kLimitHit,
        kNoMoreMatches,
        kOutOfWork,
        kFailed,
    };

    // Finds the next starting point at or after offset, start_, and searches from it.
    Outcome SearchFrom(std::size_t offset)
    {
        if constexpr (std::is_same_v<Unit, char>) {
            start_ = pattern_.lead_->Find(subject_, offset);
            if (start_ == std::string_view::npos)
                return Outcome::kNoMoreMatches;
            return SearchAt(start_ + pattern_.skip_, firstLimit_);
        } else {
            // The first search goes over every starting point from offset with the first limit;
            // the callout charges each one and names the one that outgrew it.
            tracker_.start = kNoStart;
            const int result = Match(pattern_.tracked_.get(), offset, first_.get());
            if (result >= 0)
                return Outcome::kMatched;
            if (tracker_.outOfWork)
                return Outcome::kOutOfWork;
            if (result == PCRE2_ERROR_NOMATCH)
                return Outcome::kNoMoreMatches;
            if (!IsStartLimit(result))
                return Outcome::kFailed;
            start_ = tracker_.start == kNoStart ? offset : tracker_.start;
            if (firstLimit_ >= bounds_.matchLimit)
                return Outcome::kLimitHit;
            return SearchAt(start_, 2ULL * firstLimit_);
        }
    }

    // Searches from start and nowhere else (the offset limit), with limit, then with twice the
    // limit of the search before, until the match limit; each limit charged before its search.
    Outcome SearchAt(std::size_t start, std::uint64_t limit)
    {
        for (;;) {
            limit = std::min<std::uint64_t>(limit, bounds_.matchLimit);
            if (!work_.Charge(limit))
                return Outcome::kOutOfWork;
            Api::SetMatchLimit(again_.get(), static_cast<std::uint32_t>(limit));
            Api::SetOffsetLimit(again_.get(), start);
            // JIT code called directly skips pcre2_match's checks, the UTF check among them, so
            // only once the subject has been checked.
            const int result = pattern_.singleJitted_ && (!Api::kUtf || options_ != 0)
                ? Api::JitMatch(pattern_.single_.get(), units_, subject_.size(), start, options_,
                    matchData_.get(), again_.get())
                : Match(pattern_.single_.get(), start, again_.get());
            if (result >= 0)
                return Outcome::kMatched;
            if (result == PCRE2_ERROR_NOMATCH)
                return Outcome::kNoMatchThere;
            if (result == PCRE2_ERROR_MATCHLIMIT && limit < bounds_.matchLimit) {
                limit *= 2;
                continue;
            }
            return IsStartLimit(result) ? Outcome::kLimitHit : Outcome::kFailed;
        }
    }

    int Match(
        const typename Api::Code* code, std::size_t offset, typename Api::MatchContext* context)
    {
        const int result =
            Api::Match(code, units_, subject_.size(), offset, options_, matchData_.get(), context);
        // The first search checked the whole subject; checking again would cost a pass over the
        // rest of it at every search.
        options_ = PCRE2_NO_UTF_CHECK;
        return result;
    }

    // Room for the most matches the subject can hold: memory the run does not fill is never
    // touched, and the offsets are never copied or left behind in a smaller block as they grow.
    void ReserveOffsets(MatchSpans& spans, bool global) const
    {
        const std::size_t perMatch = PerMatch(spans);
        const std::size_t most = global ? subject_.size() / pattern_.minLength_ + 1 : 1;
        spans.offsets.reserve(std::min(most, kMostReserved / perMatch) * perMatch);
    }

    // Appends the offsets of the match just found; the appended offsets.
    const std::uint32_t* AppendMatch(MatchSpans& spans) const
    {
        const PCRE2_SIZE* ovector = Api::GetOvectorPointer(matchData_.get());
        const std::size_t perMatch = PerMatch(spans);
        const std::size_t first = spans.offsets.size();
        spans.offsets.resize(first + perMatch);
        std::uint32_t* offsets = spans.offsets.data() + first;
        for (std::size_t i = 0; i < perMatch; ++i)
            offsets[i] = ovector[i] == PCRE2_UNSET ? MatchSpans::kUnset
                                                   : static_cast<std::uint32_t>(ovector[i]);
        // The match began with the leading literal the code was run behind.
        offsets[0] = static_cast<std::uint32_t>(ovector[0] - pattern_.skip_);
        return offsets;
    }

    static std::size_t PerMatch(const MatchSpans& spans)
    {
        return 2 * (static_cast<std::size_t>(spans.groupCount) + 1);
    }

    // Why a run ends with an outcome other than a match or a place to go on from.
    static RunEnd EndOf(Outcome outcome)
    {
        switch (outcome) {
        case Outcome::kLimitHit:
            return RunEnd::kLimitHits;
        case Outcome::kOutOfWork:
            return RunEnd::kBudget;
        case Outcome::kFailed:
            return RunEnd::kEngineError;
        default:
            return RunEnd::kComplete;
        }
    }

    static constexpr Unit kEmpty[1] = {};

    const CompiledPattern<Unit>& pattern_;
    Units subject_;
    typename Api::Sptr units_;
    const WorkBounds& bounds_;
    std::uint32_t firstLimit_;
    Work work_;
    Tracker tracker_;
    pcre2::MatchData<Unit> matchData_;
    pcre2::MatchContext<Unit> first_;
    pcre2::MatchContext<Unit> again_;
    pcre2::JitStack<Unit> jitStack_;
    std::uint32_t options_ = 0;
    std::size_t start_ = 0;
};

template <typename Unit>
std::unique_ptr<const CompiledPattern<Unit>> CompiledPattern<Unit>::Compile(
    Units pattern, bool ignoreCase, bool multiline)
{
    using Api = pcre2::Api<Unit>;
    const pcre2::GeneralContext<Unit> general(
        Api::GeneralContextCreate(pcre2::Allocate, pcre2::Free, nullptr));
    const pcre2::CompileContext<Unit> context(Api::CompileContextCreate(general.get()));
    Api::SetNewline(context.get(), PCRE2_NEWLINE_LF);
    Api::SetCompileExtraOptions(context.get(), PCRE2_EXTRA_ALT_BSUX);
    const std::uint32_t options = kSyntax | (Api::kUtf ? PCRE2_UTF : 0U)
        | (ignoreCase ? PCRE2_CASELESS : 0U) | (multiline ? PCRE2_MULTILINE : 0U);

    std::unique_ptr<CompiledPattern> compiled(new CompiledPattern);
    if constexpr (std::is_same_v<Unit, char>) {
        // The literal search finds the leading literal, so the code takes over behind it.
        if (!FindsTheSameInBytes(Widen<char16_t>(pattern)))
            return nullptr;
        const std::string_view lead = LiteralPrefix(pattern);
        compiled->lead_.emplace(lead, ignoreCase);
        compiled->skip_ = lead.size();
    }
    compiled->single_ = CompileCode(
        pattern.substr(compiled->skip_), options | PCRE2_USE_OFFSET_LIMIT, context.get());
    if (!compiled->single_)
        return nullptr;
    compiled->groupCount_ = CaptureCount<Unit>(compiled->single_.get());
    std::uint32_t minLength = 0;
    Api::PatternInfo(compiled->single_.get(), PCRE2_INFO_MINLENGTH, &minLength);
    compiled->minLength_ = std::max<std::size_t>(compiled->skip_ + minLength, 1);
    // Where JIT is not to be had, the interpreter runs the code.
    compiled->singleJitted_ = Api::JitCompile(compiled->single_.get(), PCRE2_JIT_COMPLETE) == 0;

    if constexpr (std::is_same_v<Unit, char16_t>) {
        compiled->tracked_ = CompileTracked(pattern, options, compiled->groupCount_, context.get());
        if (!compiled->tracked_)
            return nullptr;
    }
    return compiled;
}

template <typename Unit>
MatchSpans CompiledPattern<Unit>::Run(Units subject, bool global, const WorkBounds& bounds) const
{
    return Search<Unit>(*this, subject, bounds).Run(global);
}

template class CompiledPattern<char>;
template class CompiledPattern<char16_t>;

} // namespace kinovra
