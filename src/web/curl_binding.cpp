#include "web/curl_binding.h"

#include <cstdio>
#include <cstdlib>

#if !TAMLO_CURL_LINKED
#include <dlfcn.h>
#endif

namespace tamlo::http {

namespace {

std::atomic<MissingClientEnd> g_missingClientEnd{nullptr};

[[noreturn]] void EndForMissingClient(const char* function)
{
    if (const MissingClientEnd end = g_missingClientEnd.load()) {
        end(CurlLibraryFile, function);
    }
    std::fprintf(stderr, "cannot load %s from %s\n", function, CurlLibraryFile);
#ifdef _WIN32
    // No quick_exit in mingw-w64's C library, and no handler of ours below
    // the application: the application installs its own end.
    std::_Exit(-1);
#else
    std::quick_exit(-1);  // the shutdown step is an at_quick_exit handler
#endif
}

#if !TAMLO_CURL_LINKED
void* CurlLibrary()
{
    // Never closed: bound addresses stay in use until the process ends.
    static void* const library = dlopen(CurlLibraryFile, RTLD_LAZY | RTLD_LOCAL);
    return library;
}
#endif

}  // namespace

void InstallMissingClientEnd(MissingClientEnd end) { g_missingClientEnd.store(end); }

void* BindCurlFunction(const char* function)
{
#if TAMLO_CURL_LINKED
    // Every entry holds its linked address from the start.
    EndForMissingClient(function);
#else
    void* const library = CurlLibrary();
    void* const address = library != nullptr ? dlsym(library, function) : nullptr;
    if (address == nullptr) {
        EndForMissingClient(function);
    }
    return address;
#endif
}

#if TAMLO_CURL_LINKED
#define TAMLO_CURL_ENTRY(name) \
    {                          \
#name, &::name         \
    }
#else
#define TAMLO_CURL_ENTRY(name) \
    {                          \
#name, nullptr         \
    }
#endif

// Constant-initialised (constinit): nothing runs, so nothing can throw.
// NOLINTNEXTLINE(cert-err58-cpp)
constinit CurlFunctions curl{
    .global_init = TAMLO_CURL_ENTRY(curl_global_init),
    .global_init_mem = TAMLO_CURL_ENTRY(curl_global_init_mem),
    .global_cleanup = TAMLO_CURL_ENTRY(curl_global_cleanup),
    .easy_init = TAMLO_CURL_ENTRY(curl_easy_init),
    .easy_setopt = TAMLO_CURL_ENTRY(curl_easy_setopt),
    .easy_getinfo = TAMLO_CURL_ENTRY(curl_easy_getinfo),
    .easy_cleanup = TAMLO_CURL_ENTRY(curl_easy_cleanup),
    .multi_init = TAMLO_CURL_ENTRY(curl_multi_init),
    .multi_add_handle = TAMLO_CURL_ENTRY(curl_multi_add_handle),
    .multi_remove_handle = TAMLO_CURL_ENTRY(curl_multi_remove_handle),
    .multi_perform = TAMLO_CURL_ENTRY(curl_multi_perform),
    .multi_poll = TAMLO_CURL_ENTRY(curl_multi_poll),
    .multi_info_read = TAMLO_CURL_ENTRY(curl_multi_info_read),
    .multi_cleanup = TAMLO_CURL_ENTRY(curl_multi_cleanup),
    .url = TAMLO_CURL_ENTRY(curl_url),
    .url_set = TAMLO_CURL_ENTRY(curl_url_set),
    .url_get = TAMLO_CURL_ENTRY(curl_url_get),
    .url_cleanup = TAMLO_CURL_ENTRY(curl_url_cleanup),
    .slist_append = TAMLO_CURL_ENTRY(curl_slist_append),
    .slist_free_all = TAMLO_CURL_ENTRY(curl_slist_free_all),
    .free = TAMLO_CURL_ENTRY(curl_free),
    .getdate = TAMLO_CURL_ENTRY(curl_getdate),
};

#undef TAMLO_CURL_ENTRY

}  // namespace tamlo::http
