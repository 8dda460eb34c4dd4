// libcurl is loaded by the first call through the table, not at start, and
// the functions bound by name are libcurl's own: a URL set and read back
// through them comes back as libcurl normalises it.
#include <dlfcn.h>

#include <string>

#include <gtest/gtest.h>

#include "web/curl_binding.h"
#include "web/curl_handles.h"
#include "web/web_fetch.h"

namespace tamlo::http {
namespace {

bool CurlIsLoaded()
{
    void* const library = dlopen(CurlLibraryFile, RTLD_LAZY | RTLD_NOLOAD);
    if (library != nullptr) {
        dlclose(library);  // only the reference NOLOAD took
    }
    return library != nullptr;
}

TEST(CurlBindingTest, LoadedByTheFirstCallAndBoundToLibcurlsOwnFunctions)
{
    // Nothing in this test binary links libcurl: nothing has loaded it yet.
    ASSERT_FALSE(CurlIsLoaded());

    const UrlHandle url(curl.url());
    ASSERT_NE(url, nullptr);
    EXPECT_TRUE(CurlIsLoaded());

    ASSERT_EQ(curl.url_set(url.get(), CURLUPART_URL, "HTTP://Example.COM:80/a/../b?x=1", 0), CURLUE_OK);
    const CurlString whole = UrlPart(url.get(), CURLUPART_URL);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::string(whole.get()), "http://Example.COM:80/b?x=1");
    const CurlString port = UrlPart(url.get(), CURLUPART_PORT);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(std::string(port.get()), "80");

    // A variadic one: an option set on an easy handle is accepted, a wrong one refused.
    const EasyHandle easy(curl.easy_init());
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(curl.easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L), CURLE_OK);
    EXPECT_EQ(curl.easy_setopt(easy.get(), CURLOPT_LASTENTRY, 1L), CURLE_UNKNOWN_OPTION);
    long code = -1;
    EXPECT_EQ(curl.easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &code), CURLE_OK);
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace tamlo::http
