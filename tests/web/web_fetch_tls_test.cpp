// A service may send us on to https://: the hop is followed with the
// certificate and host name checked, and secure cookies go only there.
// The stand-in's certificates are made fresh for the run, signed by a test
// CA that the client is handed through its test-only setting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "echoed_request.h"
#include "history/temp_folder.h"
#include "stand_in_server.h"
#include "text/text_operations.h"
#include "web/cookie_jar.h"
#include "web/http_exchange.h"
#include "web/http_settings.h"
#include "web/web_fetch.h"

#ifdef _WIN32
#include "wine_paths.h"
#endif

namespace tamlo {
namespace {

namespace fs = std::filesystem;

enum Listener { kGood = 1, kWrongName = 2, kUnknownCa = 3 };

class WebFetchTlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
#ifdef _WIN32
        // Made on the Linux side before the run (a test fixture), where
        // openssl is.
        certificates_ = testing::WindowsPathOf(TEST_CERTIFICATES_DIR);
        if (!fs::exists(certificates_ / "ca.pem")) {
            return;
        }
#else
        // A fresh folder: a name of our own choosing could already be there,
        // left by another user's run or taken by a run at the same time.
        folder_ = std::make_unique<testing::TempFolder>();
        certificates_ = folder_->Path();
        if (certificates_.empty()) {
            return;
        }
        const std::string make = std::string("bash ") + MAKE_TEST_CERTIFICATES + " " + certificates_.string();
        if (std::system(make.c_str()) != 0) {
            return;
        }
#endif
        std::vector<std::string> arguments;
        for (const char* name : {"good", "wrong-name", "unknown-ca"}) {
            arguments.insert(arguments.end(),
                             {"--tls", testing::StandInPath(certificates_ / (std::string(name) + ".pem")),
                              testing::StandInPath(certificates_ / (std::string(name) + ".key"))});
        }
        server_ = std::make_unique<testing::StandInServer>(arguments);
    }
    static void TearDownTestSuite()
    {
        server_.reset();
        folder_.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(server_ && server_->IsRunning() && server_->PortAt(kUnknownCa) > 0)
            << "the TLS stand-in did not start (openssl and python3's ssl are needed)";
        http::ClearStoredCookies();
        TrustTheTestCa(true);
    }
    void TearDown() override
    {
        http::ResetExchangeSettings();
        http::ClearStoredCookies();
    }

    static void TrustTheTestCa(bool trust)
    {
        http::ExchangeSettings settings = http::CurrentExchangeSettings();
        settings.caFile = trust ? (certificates_ / "ca.pem").string() : std::string();
        http::SetExchangeSettings(settings);
    }

    // A plain-http request that the stand-in redirects to its TLS listener.
    static std::string ViaRedirect(const std::string& host, Listener listener, const std::string& path)
    {
        const std::string secure = "https://" + host + ":" + std::to_string(server_->PortAt(listener)) + path;
        return server_->UrlOnLocalhost("/redirect-to?" + secure);
    }

    static inline std::unique_ptr<testing::TempFolder> folder_;
    static inline fs::path certificates_;
    static inline std::unique_ptr<testing::StandInServer> server_;
};

struct CertificateCase {
    const char* name;
    const char* host;
    Listener listener;
    bool trustTheTestCa;
    const char* requestLine;  // "" when the exchange fails
};

void PrintTo(const CertificateCase& row, std::ostream* out) { *out << row.name; }

class CertificateTest : public WebFetchTlsTest, public ::testing::WithParamInterface<CertificateCase> {};

TEST_P(CertificateTest, RedirectToHttpsIsFollowedOnlyToAVerifiedServer)
{
    const CertificateCase& c = GetParam();
    TrustTheTestCa(c.trustTheTestCa);
    Text responseHeaders("old");
    const Bytes body = WebFetch(Text(ViaRedirect(c.host, c.listener, "/echo/secure")), Text(), Text(), nullptr, Text(),
                                &responseHeaders);

    if (std::string(c.requestLine).empty()) {
        EXPECT_EQ(body, Bytes());
        EXPECT_EQ(responseHeaders, BlankText(1024));
    } else {
        EXPECT_EQ(testing::ParseEcho(body.View()).requestLine, c.requestLine);
        EXPECT_TRUE(responseHeaders.Str().starts_with("HTTP/1.1 200 OK\r\n")) << responseHeaders.Str();
    }
}

const CertificateCase CertificateCases[] = {
    CertificateCase{"SignedByTheTestCa", "localhost", kGood, true, "GET /echo/secure HTTP/1.1"},
#ifdef _WIN32
    // With a CA file (the test-only setting) libcurl 7.88's Schannel code
    // checks the names itself and reads only DNS names: a certificate for an
    // address is refused.
    CertificateCase{"SignedByTheTestCaForTheAddress", "127.0.0.1", kGood, true, ""},
#else
    CertificateCase{"SignedByTheTestCaForTheAddress", "127.0.0.1", kGood, true, "GET /echo/secure HTTP/1.1"},
    // Without a CA file Windows leaves the check to Schannel and the system
    // store, which wine 8's Schannel does not make (it takes any certificate).
    CertificateCase{"TestCaNotInTheSystemStore", "localhost", kGood, false, ""},
#endif
    CertificateCase{"IssuedForAnotherName", "localhost", kWrongName, true, ""},
    CertificateCase{"SignedByAnUnknownCa", "localhost", kUnknownCa, true, ""},
};

INSTANTIATE_TEST_SUITE_P(Certificates, CertificateTest, ::testing::ValuesIn(CertificateCases),
                         [](const ::testing::TestParamInfo<CertificateCase>& param) {
                             return std::string(param.param.name);
                         });

// A service a user adds may be reached over https from the first hop on,
// with the same checks.
TEST_F(WebFetchTlsTest, FirstHopOverHttpsOnlyToAVerifiedServer)
{
    const auto exchange = [](Listener listener) {
        http::ExchangeRequest request;
        request.method = "GET";
        request.secure = true;
        request.host = "localhost";
        request.port = server_->PortAt(listener);
        request.target = "/echo/first?a=1";
        request.settings = http::CurrentExchangeSettings();
        return http::Exchange(request);
    };
    const http::ExchangeReply good = exchange(kGood);
    ASSERT_EQ(good.end, http::ExchangeEnd::Completed);
    EXPECT_EQ(testing::ParseEcho(good.body).requestLine, "GET /echo/first?a=1 HTTP/1.1");
    EXPECT_EQ(good.finalUrl, "https://localhost:" + std::to_string(server_->PortAt(kGood)) + "/echo/first?a=1");

    EXPECT_EQ(exchange(kWrongName).end, http::ExchangeEnd::Failed);
    EXPECT_EQ(exchange(kUnknownCa).end, http::ExchangeEnd::Failed);
}

TEST_F(WebFetchTlsTest, SecureCookieGoesOnlyOverHttps)
{
    ASSERT_EQ(WebFetchText(Text(server_->UrlOnLocalhost("/cookie-secure"))), Text("ok"));

    const testing::EchoedRequest plain = testing::ParseEcho(WebFetch(Text(server_->UrlOnLocalhost("/echo"))).View());
    const testing::EchoedRequest secure =
        testing::ParseEcho(WebFetch(Text(ViaRedirect("localhost", kGood, "/echo/secure"))).View());

    EXPECT_NE(std::find(plain.headerLines.begin(), plain.headerLines.end(), "Cookie: p=1"), plain.headerLines.end());
    EXPECT_NE(std::find(secure.headerLines.begin(), secure.headerLines.end(), "Cookie: s=1; p=1"),
              secure.headerLines.end());
}

}  // namespace
}  // namespace tamlo
