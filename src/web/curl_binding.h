#pragma once

// The program's one door to libcurl: a table of the libcurl functions it
// calls, under libcurl's own names, so `curl.easy_setopt(...)` reads as the
// call it stands for.
//
// On Linux the library is loaded with dlopen by the first call, and each
// function is bound by name the first time it is called: a start that makes
// no exchange never pays for libcurl and its libraries, and a library or
// function that cannot be found ends the program with a message instead of
// stopping it before it can say anything.
//
// Where libcurl is linked in (TAMLO_LINK_AT_BUILD, the Windows build), the
// same table holds the linked functions from the start and cannot fail.

#include <curl/curl.h>

#include <atomic>

namespace tamlo::http {

#if TAMLO_CURL_LINKED
inline constexpr const char* CurlLibraryFile = "libcurl";
#else
inline constexpr const char* CurlLibraryFile = "libcurl.so.4";
#endif

// Tells the user that `function` cannot be loaded from `libraryFile` and ends
// the program; must not return. Installed by the application; without one,
// a line goes to standard error and the process ends with exit code -1.
using MissingClientEnd = void (*)(const char* libraryFile, const char* function);
void InstallMissingClientEnd(MissingClientEnd end);

// The address of `function` in libcurl, the library loaded first if need
// be. Never returns when either cannot be found.
void* BindCurlFunction(const char* function);

// One table entry: the function's name and, once bound, its address.
template <typename Pointer>
class BoundCurlAddress {
public:
    constexpr BoundCurlAddress(const char* name, Pointer linked) : name_(name), bound_(linked) {}

protected:
    Pointer Bound() const
    {
        Pointer bound = bound_.load(std::memory_order_acquire);
        if (bound == nullptr) {
            bound = reinterpret_cast<Pointer>(BindCurlFunction(name_));
            bound_.store(bound, std::memory_order_release);
        }
        return bound;
    }

private:
    const char* name_;
    mutable std::atomic<Pointer> bound_;
};

template <typename Signature>
class CurlFunction;

template <typename Result, typename... Parameters>
class CurlFunction<Result(Parameters...)> : BoundCurlAddress<Result (*)(Parameters...)> {
public:
    using BoundCurlAddress<Result (*)(Parameters...)>::BoundCurlAddress;

    Result operator()(Parameters... arguments) const { return this->Bound()(arguments...); }
};

// curl_easy_setopt and curl_easy_getinfo: fixed parameters, then one more.
template <typename Result, typename... Parameters>
class CurlFunction<Result(Parameters..., ...)> : BoundCurlAddress<Result (*)(Parameters..., ...)> {
public:
    using BoundCurlAddress<Result (*)(Parameters..., ...)>::BoundCurlAddress;

    template <typename... Rest>
    Result operator()(Parameters... arguments, Rest... rest) const
    {
        return this->Bound()(arguments..., rest...);
    }
};

// Member names are libcurl's without the "curl_" prefix.
struct CurlFunctions {
    CurlFunction<decltype(::curl_global_init)> global_init;
    CurlFunction<decltype(::curl_global_init_mem)> global_init_mem;
    CurlFunction<decltype(::curl_global_cleanup)> global_cleanup;
    CurlFunction<decltype(::curl_easy_init)> easy_init;
    CurlFunction<decltype(::curl_easy_setopt)> easy_setopt;
    CurlFunction<decltype(::curl_easy_getinfo)> easy_getinfo;
    CurlFunction<decltype(::curl_easy_cleanup)> easy_cleanup;
    CurlFunction<decltype(::curl_multi_init)> multi_init;
    CurlFunction<decltype(::curl_multi_add_handle)> multi_add_handle;
    CurlFunction<decltype(::curl_multi_remove_handle)> multi_remove_handle;
    CurlFunction<decltype(::curl_multi_perform)> multi_perform;
    CurlFunction<decltype(::curl_multi_poll)> multi_poll;
    CurlFunction<decltype(::curl_multi_info_read)> multi_info_read;
    CurlFunction<decltype(::curl_multi_cleanup)> multi_cleanup;
    CurlFunction<decltype(::curl_url)> url;
    CurlFunction<decltype(::curl_url_set)> url_set;
    CurlFunction<decltype(::curl_url_get)> url_get;
    CurlFunction<decltype(::curl_url_cleanup)> url_cleanup;
    CurlFunction<decltype(::curl_slist_append)> slist_append;
    CurlFunction<decltype(::curl_slist_free_all)> slist_free_all;
    CurlFunction<decltype(::curl_free)> free;
    CurlFunction<decltype(::curl_getdate)> getdate;
};

// Constant-initialised: usable from any static initialiser.
extern constinit CurlFunctions curl;

}  // namespace tamlo::http
