#include "history/sqlite_library.h"

#if !TAMLO_SQLITE_LINKED
#include <dlfcn.h>
#endif

namespace tamlo {

namespace {

// One line per function: the formatter would reflow a macro list anew on each run.
// clang-format off
#define TAMLO_SQLITE_FUNCTIONS(X) \
    X(open_v2) \
    X(close_v2) \
    X(extended_result_codes) \
    X(busy_timeout) \
    X(exec) \
    X(prepare_v2) \
    X(finalize) \
    X(step) \
    X(bind_text64) \
    X(bind_int64) \
    X(column_text) \
    X(column_bytes) \
    X(column_int64) \
    X(errmsg) \
    X(errstr) \
    X(system_errno)
// clang-format on

#if TAMLO_SQLITE_LINKED
const SqliteFunctions* Bind()
{
#define TAMLO_SQLITE_LINKED_ENTRY(name) .name = &::sqlite3_##name,
    static constexpr SqliteFunctions linked{TAMLO_SQLITE_FUNCTIONS(TAMLO_SQLITE_LINKED_ENTRY)};
#undef TAMLO_SQLITE_LINKED_ENTRY
    return &linked;
}
#else
template <typename Pointer>
bool BindOne(void* library, const char* name, Pointer& function)
{
    function = reinterpret_cast<Pointer>(dlsym(library, name));
    return function != nullptr;
}

const SqliteFunctions* Bind()
{
    // Never closed: connections may stay open until the process ends.
    void* const library = dlopen(SqliteLibraryFile, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        return nullptr;
    }
    static SqliteFunctions bound{};
    bool complete = true;
#define TAMLO_SQLITE_BIND(name) complete = BindOne(library, "sqlite3_" #name, bound.name) && complete;
    TAMLO_SQLITE_FUNCTIONS(TAMLO_SQLITE_BIND)
#undef TAMLO_SQLITE_BIND
    return complete ? &bound : nullptr;
}
#endif

#undef TAMLO_SQLITE_FUNCTIONS

}  // namespace

const SqliteFunctions* Sqlite()
{
    static const SqliteFunctions* const functions = Bind();
    return functions;
}

}  // namespace tamlo
