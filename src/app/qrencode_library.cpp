/*
 * Resolves the two libqrencode functions once per process and returns the same table on every
 * call. Built with the library linked in, the table is a constant holding the linked functions.
 * Otherwise Bind opens the shared library and looks up both symbols with dlsym.
 */
#include "app/qrencode_library.h"

#if !TAMLO_QRENCODE_LINKED
#include <dlfcn.h>
#endif

namespace tamlo {

namespace {

#if TAMLO_QRENCODE_LINKED
const QrencodeFunctions* Bind()
{
    static constexpr QrencodeFunctions linked{&::QRcode_encodeData, &::QRcode_free};
    return &linked;
}
#else
template <typename Pointer>
bool BindOne(void* library, const char* name, Pointer& function)
{
    // dlsym yields a void pointer, which is cast to the member's function-pointer type.
    function = reinterpret_cast<Pointer>(dlsym(library, name));
    return function != nullptr;
}

const QrencodeFunctions* Bind()
{
    // Never closed: the functions stay in use until the process ends.
    void* const library = dlopen("libqrencode.so.4", RTLD_LAZY | RTLD_LOCAL);
    // Static so the returned pointer outlives Bind; a failed lookup leaves it filled in only
    // partly and never returned.
    static QrencodeFunctions bound{};
    if (library == nullptr || !BindOne(library, "QRcode_encodeData", bound.encodeData) ||
        !BindOne(library, "QRcode_free", bound.free)) {
        return nullptr;
    }
    return &bound;
}
#endif

}  // namespace

const QrencodeFunctions* Qrencode()
{
    // Initialised by the first call only, so a nullptr from a failed load is kept and the load is
    // not retried.
    static const QrencodeFunctions* const functions = Bind();
    return functions;
}

}  // namespace tamlo
