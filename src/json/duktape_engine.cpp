#include "json/duktape_engine.h"

#include <duktape.h>

#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "json/engine_text.h"
#include "text/code_page.h"
#include "text/text_operations.h"

namespace tamlo {

namespace {

// Duktape calls the functions below from C frames, so none of them may
// throw: the allocator answers a failure with nullptr (Duktape then collects
// garbage, retries and raises an error in the script), and the fatal handler
// jumps back to the guard around the call.

// Every allocation carries this header; the list lets a heap that suffered
// a fatal error (and so can no longer be destroyed) be freed wholesale.
struct alignas(16) BlockHeader {
    BlockHeader* prev;
    BlockHeader* next;
    std::size_t size;
};

using Clock = std::chrono::steady_clock;

struct HeapState {
    HeapState(std::size_t heapLimit, std::chrono::milliseconds callTimeLimit, bool (*refuse)(), int* probes)
        : limit(heapLimit), timeLimit(callTimeLimit), refuseAllocation(refuse), probeCalls(probes)
    {
        blocks.prev = blocks.next = &blocks;
    }
    std::size_t limit;
    std::chrono::milliseconds timeLimit;
    bool (*refuseAllocation)();
    int* probeCalls;
    std::size_t used = 0;
    BlockHeader blocks{};
    // Where the fatal handler jumps to; set only while Duktape runs.
    std::jmp_buf* escape = nullptr;
    // When the running call has used up its time; no limit between calls.
    Clock::time_point deadline = Clock::time_point::max();
};

void Link(HeapState& s, BlockHeader* b)
{
    b->prev = &s.blocks;
    b->next = s.blocks.next;
    s.blocks.next->prev = b;
    s.blocks.next = b;
}

void Unlink(BlockHeader* b)
{
    b->prev->next = b->next;
    b->next->prev = b->prev;
}

bool Refused(const HeapState& s) noexcept { return s.refuseAllocation != nullptr && s.refuseAllocation(); }

void* HeapAlloc(void* udata, duk_size_t size) noexcept
{
    auto& s = *static_cast<HeapState*>(udata);
    if (size == 0 || size > s.limit - s.used || Refused(s)) {
        return nullptr;  // Duktape collects garbage and retries, then throws RangeError
    }
    auto* b = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (b == nullptr) {
        return nullptr;
    }
    b->size = size;
    s.used += size;
    Link(s, b);
    return b + 1;
}

void HeapFree(void* udata, void* ptr) noexcept
{
    if (ptr == nullptr) {
        return;
    }
    auto& s = *static_cast<HeapState*>(udata);
    BlockHeader* b = static_cast<BlockHeader*>(ptr) - 1;
    Unlink(b);
    s.used -= b->size;
    std::free(b);
}

void* HeapRealloc(void* udata, void* ptr, duk_size_t size) noexcept
{
    if (ptr == nullptr) {
        return HeapAlloc(udata, size);
    }
    if (size == 0) {
        HeapFree(udata, ptr);
        return nullptr;
    }
    auto& s = *static_cast<HeapState*>(udata);
    BlockHeader* b = static_cast<BlockHeader*>(ptr) - 1;
    if (size > b->size && (size - b->size > s.limit - s.used || Refused(s))) {
        return nullptr;
    }
    Unlink(b);
    auto* moved = static_cast<BlockHeader*>(std::realloc(b, sizeof(BlockHeader) + size));
    if (moved == nullptr) {
        Link(s, b);
        return nullptr;
    }
    s.used = s.used - moved->size + size;
    moved->size = size;
    Link(s, moved);
    return moved + 1;
}

void FreeAllBlocks(HeapState& s)
{
    while (s.blocks.next != &s.blocks) {
        BlockHeader* b = s.blocks.next;
        Unlink(b);
        std::free(b);
    }
    s.used = 0;
}

// mingw-w64's setjmp makes longjmp unwind the stack as an exception would,
// through Duktape's frames and the noexcept handler below, which ends the
// program. With no frame given it jumps without unwinding, as on Linux.
#if defined(__MINGW64__)
#define EscapePoint(buffer) _setjmp((buffer), nullptr)
#else
#define EscapePoint(buffer) setjmp(buffer)
#endif

// Duktape's fatal handler must not return. Jump back to the guard around
// the engine call; the heap is abandoned there.
[[noreturn]] void OnFatal(void* udata, const char* /*message*/) noexcept
{
    auto& s = *static_cast<HeapState*>(udata);
    if (s.escape != nullptr) {
        std::longjmp(*s.escape, 1);
    }
    std::abort();  // unreachable: every entry into Duktape is guarded
}

duk_ret_t RaiseFatal(duk_context* ctx) noexcept
{
    duk_fatal(ctx, "fatal() called");
    return 0;
}

duk_ret_t CountProbe(duk_context* ctx) noexcept
{
    duk_memory_functions functions{};
    duk_get_memory_functions(ctx, &functions);
    ++*static_cast<HeapState*>(functions.udata)->probeCalls;
    return 0;
}

// ---- Work done inside duk_safe_call. Locals here stay trivially
// destructible: a fatal error longjmps over these frames.

struct CreateArgs {
    HeapState* state;
    duk_context* ctx;
};

struct CodeArgs {
    const char* data;
    std::size_t length;
    HeapState* state;
};

enum RunOutcome : int { kRunValue, kRunUndefined, kRunNull, kRunNotCallable, kRunError };

struct RunArgs {
    const char* name;
    std::size_t nameLength;
    int outcome;
};

duk_ret_t DefineFatal(duk_context* ctx, void* /*udata*/) noexcept
{
    duk_push_c_function(ctx, RaiseFatal, 0);
    duk_put_global_string(ctx, "fatal");
    return 0;
}

duk_ret_t DefineProbe(duk_context* ctx, void* /*udata*/) noexcept
{
    duk_push_c_function(ctx, CountProbe, 0);
    duk_put_global_string(ctx, "probe");
    return 0;
}

duk_ret_t AddCodeCall(duk_context* ctx, void* udata) noexcept
{
    const auto* args = static_cast<const CodeArgs*>(udata);
    duk_push_string(ctx, "script");
    if (duk_pcompile_lstring_filename(ctx, 0, args->data, args->length) != 0) {
        return duk_throw(ctx);
    }
    // The clock starts when the script starts: compiling takes time in
    // proportion to the text, which the size limit bounds, and cannot loop.
    args->state->deadline = Clock::now() + args->state->timeLimit;
    if (duk_pcall(ctx, 0) != 0) {
        return duk_throw(ctx);
    }
    duk_pop(ctx);
    return 0;
}

duk_ret_t RunCall(duk_context* ctx, void* udata) noexcept
{
    auto* args = static_cast<RunArgs*>(udata);
    args->outcome = kRunError;
    duk_push_global_object(ctx);
    duk_get_prop_lstring(ctx, -1, args->name, args->nameLength);
    if (!duk_is_callable(ctx, -1)) {
        args->outcome = kRunNotCallable;
        return 0;
    }
    if (duk_pcall(ctx, 0) != 0) {
        return 0;
    }
    if (duk_is_undefined(ctx, -1)) {
        args->outcome = kRunUndefined;
        return 0;
    }
    if (duk_is_null(ctx, -1)) {
        args->outcome = kRunNull;
        return 0;
    }
    // Strings as they are, numbers by ToString, the rest by the engine's
    // own conversion (which may throw: then the safe call reports it).
    duk_to_string(ctx, -1);
    args->outcome = kRunValue;
    return 1;
}

class DuktapeEngine final : public ScriptEngine {
public:
    explicit DuktapeEngine(const DuktapeOptions& options)
        : state_(options.heapLimitBytes, options.timeLimit, options.refuseAllocationForTesting,
                 options.probeCallsForTesting)
    {
    }

    ~DuktapeEngine() override
    {
        if (ctx_ != nullptr && !broken_) {
            std::jmp_buf escape;
            state_.escape = &escape;
            if (EscapePoint(escape) == 0) {
                duk_destroy_heap(ctx_);
            }
            state_.escape = nullptr;
        }
        FreeAllBlocks(state_);
    }

    DuktapeEngine(const DuktapeEngine&) = delete;
    DuktapeEngine& operator=(const DuktapeEngine&) = delete;

    bool Open(const DuktapeOptions& options)
    {
        std::jmp_buf escape;
        state_.escape = &escape;
        if (EscapePoint(escape) != 0) {
            state_.escape = nullptr;
            return false;
        }
        ctx_ = duk_create_heap(HeapAlloc, HeapRealloc, HeapFree, &state_, OnFatal);
        state_.escape = nullptr;
        if (ctx_ == nullptr) {
            return false;
        }
        if (options.defineFatalForTesting && Guarded(DefineFatal, nullptr) != DUK_EXEC_SUCCESS) {
            return false;
        }
        return options.probeCallsForTesting == nullptr || Guarded(DefineProbe, nullptr) == DUK_EXEC_SUCCESS;
    }

    Text SetLanguage(const Text& language) override
    {
        if (broken_) {
            return GbkText(UserText::ScriptException);
        }
        const Text lower = ToLowerCase(language);
        if (lower != Text("javascript") && lower != Text("jscript")) {
            return GbkText(UserText::ScriptOtherFailure);
        }
        languageChosen_ = true;
        return Text();
    }

    Text AddCode(Text code) override
    {
        if (broken_) {
            return GbkText(UserText::ScriptException);
        }
        if (!languageChosen_) {
            return GbkText(UserText::ScriptOtherFailure);
        }
        Text utf8;
        try {
            utf8 = ConvertCodePage(code, GbkCodePage, Utf8CodePage);
        } catch (const std::bad_alloc&) {
            return GbkText(UserText::ScriptException);
        }
        code = Text();  // only the engine's copy is needed from here on
        CodeArgs args{utf8.CStr(), utf8.Str().size(), &state_};
        const int rc = Guarded(AddCodeCall, &args);
        if (rc != DUK_EXEC_SUCCESS) {
            return GbkText(UserText::ScriptException);
        }
        return Text();
    }

    Text Run(const Text& procedure, Text& result) override
    {
        result = Text();
        if (broken_) {
            return GbkText(UserText::ScriptException);
        }
        if (!languageChosen_) {
            return GbkText(UserText::ScriptOtherFailure);
        }
        Text name;
        try {
            name = ConvertCodePage(procedure, GbkCodePage, Utf8CodePage);
        } catch (const std::bad_alloc&) {
            return GbkText(UserText::ScriptException);
        }
        RunArgs args{name.CStr(), name.Str().size(), kRunError};
        const int rc = Guarded(RunCall, &args);
        if (rc != DUK_EXEC_SUCCESS) {
            return GbkText(UserText::ScriptException);
        }
        switch (args.outcome) {
        case kRunUndefined: return Text();
        case kRunNull: return GbkText(UserText::ScriptResultMismatch);
        case kRunValue: {
            duk_size_t length = 0;
            const char* bytes = duk_get_lstring(ctx_, -1, &length);
            // The value leaves the stack whether or not its conversion fits in memory.
            try {
                result = EngineTextToGbk(std::string_view(bytes == nullptr ? "" : bytes, length));
            } catch (const std::bad_alloc&) {
                duk_pop(ctx_);
                return GbkText(UserText::ScriptException);
            }
            duk_pop(ctx_);
            return Text();
        }
        default: return GbkText(UserText::ScriptException);
        }
    }

private:
    // Runs `work` in duk_safe_call, which catches every script error. A
    // fatal error lands here through the longjmp of OnFatal: the heap is
    // then marked broken and never entered again. On success the one value
    // that the safe call leaves stays on the stack for the caller when the
    // work returned a value; otherwise it is popped here.
    int Guarded(duk_safe_call_function work, void* udata)
    {
        std::jmp_buf escape;
        state_.escape = &escape;
        if (EscapePoint(escape) != 0) {
            state_.escape = nullptr;
            state_.deadline = Clock::time_point::max();
            broken_ = true;
            return DUK_EXEC_ERROR;
        }
        state_.deadline = Clock::now() + state_.timeLimit;
        const duk_int_t rc = duk_safe_call(ctx_, work, udata, 0, 1);
        state_.deadline = Clock::time_point::max();
        const bool keep =
            rc == DUK_EXEC_SUCCESS && work == RunCall && static_cast<RunArgs*>(udata)->outcome == kRunValue;
        if (!keep) {
            duk_pop(ctx_);
        }
        state_.escape = nullptr;
        return static_cast<int>(rc);
    }

    HeapState state_;
    duk_context* ctx_ = nullptr;
    bool languageChosen_ = false;
    bool broken_ = false;
};

}  // namespace

// Duktape asks this every so many thousand instructions (the configuration
// in src/json/CMakeLists.txt names it). Once it answers yes, it keeps
// answering yes, so that no catch clause of the script can carry on.
extern "C" int TamloDuktapeTimedOut(void* heapUserData)
{
    const auto& s = *static_cast<const HeapState*>(heapUserData);
    return Clock::now() >= s.deadline ? 1 : 0;
}

ScriptEngineRef CreateDuktapeEngine(const DuktapeOptions& options)
{
    try {
        auto engine = std::make_shared<DuktapeEngine>(options);
        if (!engine->Open(options)) {
            return nullptr;
        }
        return engine;
    } catch (const std::bad_alloc&) {
        return nullptr;  // as a heap that could not be created
    }
}

ScriptEngineRef CreateScriptEngine() { return CreateDuktapeEngine(); }

}  // namespace tamlo
