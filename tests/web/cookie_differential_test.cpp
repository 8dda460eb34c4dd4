// The cookie store's reading of Set-Cookie lines against libcurl's own cookie
// engine, on generated lines. Both sides get the same reply from the stand-in
// server: the program through WebFetch (its split and its store), libcurl
// through a request of its own with its cookie engine on; then what each
// keeps is compared as cookie file lines. Where the two may differ on
// purpose, the difference is listed below with its reason, and a case that
// differs for any other reason fails.

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "stand_in_server.h"
#include "web/cookie_jar.h"
#include "web/http_settings.h"
#include "web/web_fetch.h"

namespace tamlo {
namespace {

constexpr int kCaseCount = 1500;
// A name under a site, an address, and a name under a public suffix of two
// labels (co.uk), where a Domain can name the suffix itself.
const std::vector<std::string> kHosts = {"home.example.org", "127.0.0.1", "shop.example.co.uk"};
// The public suffixes the generated Domain values name, as libcurl's list
// (libpsl) holds them.
const std::vector<std::string> kPublicSuffixes = {"co.uk", "uk", "org", "net"};

// The parts a generated line is made of; a difference below names the parts
// that cause it.
struct GeneratedLine {
    std::string host;
    std::string line;
    std::string spaced;                // the line with every blank's tab written as a space
    std::size_t afterFirstEquals = 0;  // where what follows the first "=" begins
    std::string lastDomain;            // the last Domain's value without one leading dot, lower-cased
    bool secure = false;               // a Secure attribute
    bool innerTab = false;             // a tab inside a value
    bool badMaxAge = false;            // a Max-Age that is no number
    bool farExpiry = false;            // an expiry beyond 400 days from now
    bool tabBeforeEquals = false;      // blanks holding a tab between a name and its "="
    bool foreignBeforeLastDomain = false;
    bool leadingEqualsName = false;  // nothing before the first "="
    bool valueHoldsEquals = false;   // an "=" inside the first pair's value
    bool loneDotDomain = false;      // a Domain of "." only
    bool emptyPath = false;          // a Path without value
    bool badExpires = false;         // an Expires that is no date
};

// A written line; no tab of these lies inside a value.
GeneratedLine Fixed(const std::string& host, const std::string& line, const std::string& lastDomain = "")
{
    GeneratedLine fixed;
    fixed.host = host;
    fixed.line = line;
    fixed.spaced = line;
    std::replace(fixed.spaced.begin(), fixed.spaced.end(), '\t', ' ');
    fixed.lastDomain = lastDomain;
    return fixed;
}

// The cases that made the store's reading change come first, then a Domain
// at each level above a host under a public suffix, then generated ones.
std::vector<GeneratedLine> FixedLines()
{
    const std::string host = "home.example.org";
    const std::string shop = "shop.example.co.uk";
    std::vector<GeneratedLine> lines = {
        Fixed(host, "foo=bar; domain=example.org; domain=home.example.org", "home.example.org"),
        Fixed(host, "foo=bar; domain=other.net; domain=example.org", "example.org"),
        Fixed(host, "foo=bar; domain=..home.example.org", ".home.example.org"),
        Fixed(host, "a=b; \tpath\t=\t/x\t"),
        Fixed(host, "\xe6\x98\xa5\xe8\x8a\x82\xe5\x9b\x9e=\xe5\xae\xb6\xe8\xb7\xaf"),
        Fixed(host, "\xe6\x98\xa5\xe8\x8a\x82\xe5\x9b\x9e=\xe5\xae\xb6; Path=/"),
        Fixed(host, "flag; path=/"),
        Fixed(shop, "a=b; Domain=example.co.uk", "example.co.uk"),
        Fixed(shop, "a=b; Domain=co.uk", "co.uk"),
        Fixed(shop, "a=b; Domain=uk", "uk"),
    };
    lines[1].foreignBeforeLastDomain = true;
    lines[3].tabBeforeEquals = true;
    return lines;
}

class LineGenerator {
public:
    explicit LineGenerator(unsigned seed) : random_(seed), fixed_(FixedLines()) {}

    GeneratedLine Next()
    {
        if (next_ < fixed_.size()) {
            return fixed_[next_++];
        }
        GeneratedLine out;
        out.host = Pick(kHosts);
        const std::string name = Pick<std::string>({"a", "SID", "x_y", "Lang", "\xe6\x98\xa5\xe8\x8a\x82\xe5\x9b\x9e",
                                                    "\xb0\xa1", "n\xe5\xae\xb6", "", "a b"});
        const std::string value = Pick<std::string>(
            {"", "1", "zh", "v w", "\"q\"", "\xe5\xae\xb6\xe8\xb7\xaf", "a=b", "x\ty", "\xb0\xa1\xb0\xa2", "%41"});
        out.innerTab = value.find('\t') != std::string::npos;
        out.leadingEqualsName = name.empty();
        PutBlank(out);
        Put(out, name);
        if (OneIn(12)) {
            PutBlank(out);  // no "=" at all
        } else {
            PutBlankBeforeEquals(out);
            Put(out, "=");
            out.valueHoldsEquals = value.find('=') != std::string::npos;
            out.afterFirstEquals = out.line.size();
            PutBlank(out);
            Put(out, value);
            PutBlank(out);
        }
        const int attributes = Between(0, 4);
        bool earlierForeign = false;
        for (int i = 0; i < attributes; ++i) {
            Put(out, Pick<std::string>({";", "; ", " ;", " ; ", ";\t"}), true);
            AddAttribute(out, earlierForeign);
        }
        return out;
    }

private:
    // The Domain values a line may carry: about the host's own site, and
    // under the public suffix for the host beneath one.
    std::string PickDomain(const std::string& host)
    {
        if (host.ends_with(".co.uk")) {
            return Pick<std::string>({"co.uk", ".co.uk", "CO.UK", "uk", ".uk", "example.co.uk", ".example.co.uk",
                                      "shop.example.co.uk", "other.co.uk", "", "."});
        }
        return Pick<std::string>({"example.org", ".example.org", "..home.example.org", "home.example.org",
                                  "HOME.Example.ORG", "other.net", "org", "", ".", "ample.org", "sub.home.example.org",
                                  "127.0.0.1", "0.0.1"});
    }

    void AddAttribute(GeneratedLine& out, bool& earlierForeign)
    {
        const int kind = Between(0, 7) % 7;  // Domain twice as often: its rules are the richest
        std::string attribute;
        std::string argument;
        switch (kind) {
        case 0: {
            attribute = "Domain";
            argument = PickDomain(out.host);
            out.foreignBeforeLastDomain = earlierForeign;
            out.loneDotDomain = out.loneDotDomain || argument == ".";
            earlierForeign = earlierForeign || !out.host.ends_with(LowerDomain(argument));
            if (!argument.empty()) {
                out.lastDomain = LowerDomain(argument);
            }
            break;
        }
        case 1:
            attribute = "Path";
            argument = Pick<std::string>({"/", "/x", "/x/", "/x/y", "rel", "", "\"/q\""});
            break;
        case 2:
            attribute = "Max-Age";
            argument = Pick<std::string>({"0", "-5", "60", "3600", "abc", "100000000"});
            out.badMaxAge = out.badMaxAge || argument == "abc";
            out.farExpiry = out.farExpiry || argument == "100000000";
            break;
        case 3:
            attribute = "Expires";
            argument = Pick<std::string>({"Thu, 01 Jan 1998 00:00:00 GMT", "Fri, 01 Jan 2100 00:00:00 GMT", "never"});
            out.farExpiry = out.farExpiry || argument.find("2100") != std::string::npos;
            out.badExpires = out.badExpires || argument == "never";
            break;
        case 4:
            attribute = "Secure";
            out.secure = true;
            break;
        case 5:
            attribute = Pick<std::string>({"HttpOnly", "SameSite"});
            argument = attribute == "SameSite" ? "Lax" : "";
            break;
        default:
            attribute = "Comment";
            argument = "x";
            break;
        }
        PutBlank(out);
        Put(out, Cased(attribute));
        out.emptyPath = out.emptyPath || (kind == 1 && argument.empty());
        if (!argument.empty() || OneIn(2)) {
            PutBlankBeforeEquals(out);
            Put(out, "=");
            PutBlank(out);
            Put(out, argument);
        }
        PutBlank(out);
    }

    static std::string LowerDomain(std::string_view domain)
    {
        std::string lower(domain.starts_with('.') ? domain.substr(1) : domain);
        for (char& c : lower) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
        return lower;
    }

    // Appends to the line and to its spaced twin, where a blank's tab is a space.
    static void Put(GeneratedLine& out, std::string_view text, bool blank = false)
    {
        out.line += text;
        for (const char c : text) {
            out.spaced += blank && c == '\t' ? ' ' : c;
        }
    }

    void PutBlank(GeneratedLine& out) { Put(out, Blank(), true); }

    void PutBlankBeforeEquals(GeneratedLine& out)
    {
        const std::string blank = Blank();
        out.tabBeforeEquals = out.tabBeforeEquals || blank.find('\t') != std::string::npos;
        Put(out, blank, true);
    }

    std::string Blank() { return OneIn(3) ? Pick<std::string>({" ", "  ", "\t", " \t "}) : ""; }

    std::string Cased(std::string word)
    {
        const int how = Between(0, 2);
        for (char& c : word) {
            if (how == 1 && c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c + ('a' - 'A'));
            } else if (how == 2 && c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - ('a' - 'A'));
            }
        }
        return word;
    }

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool OneIn(int n) { return Between(1, n) == 1; }
    template <typename T>
    T Pick(const std::vector<T>& choices)
    {
        return choices[static_cast<std::size_t>(Between(0, static_cast<int>(choices.size()) - 1))];
    }

    std::mt19937 random_;
    std::vector<GeneratedLine> fixed_;
    std::size_t next_ = 0;
};

struct Kept {
    std::vector<std::string> fields;  // the seven fields of a cookie file line
};

std::vector<std::string> Fields(std::string line)
{
    if (line.starts_with("#HttpOnly_")) {
        line.erase(0, 10);
    }
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (int i = 0; i < 6; ++i) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string::npos) {
            return {};
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

std::string Hex(std::string_view bytes)
{
    std::string hex;
    for (const char c : bytes) {
        std::array<char, 3> digits{};
        std::snprintf(digits.data(), digits.size(), "%02x", static_cast<unsigned char>(c));
        hex += digits.data();
    }
    return hex;
}

std::string UrlFor(const std::string& host, const std::string& line, int port)
{
    return "http://" + host + ":" + std::to_string(port) + "/set-cookie?" + Hex(line);
}

// Every named host reaches the stand-in.
std::vector<std::string> ConnectTo(int port)
{
    std::vector<std::string> routes;
    routes.reserve(kHosts.size());
    for (const std::string& host : kHosts) {
        routes.push_back(host + ":" + std::to_string(port) + ":127.0.0.1:" + std::to_string(port));
    }
    return routes;
}

// What the program keeps after the reply: its store's lines.
std::vector<std::string> ProgramKeeps(const std::string& url)
{
    http::ClearStoredCookies();
    static_cast<void>(WebFetch(Text(url)));
    std::vector<std::string> lines;
    for (const http::Cookie& cookie : http::StoredCookies()) {
        lines.push_back(cookie.CookieFileLine());
    }
    return lines;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::size_t Discard(char*, std::size_t size, std::size_t count, void*) { return size * count; }

// libcurl's list shows what it was told, not quite what it goes by: an
// expired cookie stays listed until its next request, the domain keeps the
// server's case, and a path that is no absolute path is listed as given
// while the default path ("/" here) is the one matched. Read as it goes by.
std::optional<std::string> AsKept(const std::string& listed)
{
    std::vector<std::string> fields = Fields(listed);
    if (fields.size() != 7) {
        return listed;
    }
    const long long expires = std::stoll(fields[4]);
    if (expires != 0 && expires <= static_cast<long long>(std::time(nullptr))) {
        return std::nullopt;
    }
    for (char& c : fields[0]) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    if (!fields[2].starts_with('/')) {
        fields[2] = "/";
    }
    std::string line = fields[0];
    for (std::size_t i = 1; i < fields.size(); ++i) {
        line += '\t' + fields[i];
    }
    return line;
}

// What libcurl's cookie engine keeps after the same reply; nullopt when the
// request itself failed.
std::optional<std::vector<std::string>> LibcurlKeeps(const std::string& url, int port)
{
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<curl_slist, ListDeleter> connect;
    for (const std::string& route : ConnectTo(port)) {
        curl_slist* const longer = curl_slist_append(connect.get(), route.c_str());
        if (longer == nullptr) {
            return std::nullopt;
        }
        static_cast<void>(connect.release());
        connect.reset(longer);
    }
    if (!easy || !connect || curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str()) != CURLE_OK ||
        curl_easy_setopt(easy.get(), CURLOPT_COOKIEFILE, "") != CURLE_OK ||
        curl_easy_setopt(easy.get(), CURLOPT_CONNECT_TO, connect.get()) != CURLE_OK ||
        curl_easy_setopt(easy.get(), CURLOPT_PROXY, "") != CURLE_OK ||
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &Discard) != CURLE_OK ||
        curl_easy_perform(easy.get()) != CURLE_OK) {
        return std::nullopt;
    }
    curl_slist* list = nullptr;
    if (curl_easy_getinfo(easy.get(), CURLINFO_COOKIELIST, &list) != CURLE_OK) {
        return std::nullopt;
    }
    const std::unique_ptr<curl_slist, ListDeleter> owned(list);
    std::vector<std::string> lines;
    for (const curl_slist* item = list; item != nullptr; item = item->next) {
        if (std::optional<std::string> line = AsKept(item->data)) {
            lines.push_back(std::move(*line));
        }
    }
    return lines;
}

// Same cookie: every field alike, expiry within a few seconds (each side
// reads the clock on its own).
bool SameKept(const std::vector<std::string>& ours, const std::vector<std::string>& theirs)
{
    if (ours.size() != theirs.size()) {
        return false;
    }
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const std::vector<std::string> a = Fields(ours[i]);
        const std::vector<std::string> b = Fields(theirs[i]);
        if (a.size() != 7 || b.size() != 7) {
            return false;
        }
        for (std::size_t field = 0; field < 7; ++field) {
            if (field == 4 ? std::llabs(std::stoll(a[4]) - std::stoll(b[4])) > 5 : a[field] != b[field]) {
                return false;
            }
        }
    }
    return true;
}

// The differences that are meant, each with its reason. A difference either
// names the generated parts that cause it and the outcome it gives, or, where
// the store reads a line as libcurl reads another line, gives that line: the
// store's outcome must then be libcurl's for it (or differ from it only for
// another listed reason).
using Outcome = std::vector<std::string>;
struct DeliberateDifference {
    const char* what;
    const char* why;
    std::function<bool(const GeneratedLine&, const Outcome& ours, const Outcome& libcurls)> applies;
    std::function<std::optional<std::string>(const GeneratedLine&)> readAs;
};

bool KeptOnlyByUs(const Outcome& ours, const Outcome& libcurls) { return ours.size() == 1 && libcurls.empty(); }

bool IsPublicSuffix(const std::string& domain)
{
    return std::find(kPublicSuffixes.begin(), kPublicSuffixes.end(), domain) != kPublicSuffixes.end();
}

const std::vector<DeliberateDifference>& DeliberateDifferences()
{
    static const std::vector<DeliberateDifference> list = {
        {"nothing before the first \"=\", no \"=\" in the value",
         "libcurl skips the empty pair and keeps the next pair, an attribute, as the cookie; RFC 6265 5.2 ignores the "
         "line, and so does the store",
         [](const GeneratedLine& g, const Outcome& ours, const Outcome&) {
             return g.leadingEqualsName && !g.valueHoldsEquals && ours.empty();
         },
         nullptr},
        {"nothing before the first \"=\", an \"=\" in the value",
         "libcurl skips the empty pair and keeps the next pair, an attribute, as the cookie; the exchange hands such "
         "a line over without a name, and the store reads a nameless cookie's data as a whole cookie line (so that "
         "a name whose double-byte search swallowed the \"=\" comes back as it was set): as libcurl reads what "
         "follows the first \"=\"",
         nullptr,
         [](const GeneratedLine& g) -> std::optional<std::string> {
             if (!g.leadingEqualsName || !g.valueHoldsEquals) {
                 return std::nullopt;
             }
             return g.spaced.substr(g.afterFirstEquals);
         }},
        {"a tab between a name and its \"=\"",
         "libcurl ends a name at a tab and then finds no \"=\" (refusing the cookie, or dropping the attribute); "
         "RFC 6265 5.2 trims the blanks (space and tab) around names and values, and so does the store: as libcurl "
         "reads the line with those tabs written as spaces",
         nullptr,
         [](const GeneratedLine& g) -> std::optional<std::string> {
             return g.tabBeforeEquals && !g.leadingEqualsName ? std::optional(g.spaced) : std::nullopt;
         }},
        {"Secure cookie set over plain http",
         "libcurl refuses it from a plain-http origin; the program's services speak plain http, and the store keeps "
         "the cookie, which then goes only over https (after a redirect)",
         [](const GeneratedLine& g, const Outcome& ours, const Outcome& libcurls) {
             return g.secure && KeptOnlyByUs(ours, libcurls) && Fields(ours.front())[3] == "TRUE";
         },
         nullptr},
        {"Domain of a lone \".\"",
         "libcurl refuses the cookie; RFC 6265 5.2.3 removes the dot, and an empty Domain counts for none: the "
         "cookie stays with its host (5.3 step 6), or takes a later Domain, as in the store",
         [](const GeneratedLine& g, const Outcome& ours, const Outcome& libcurls) {
             if (!g.loneDotDomain || !KeptOnlyByUs(ours, libcurls)) {
                 return false;
             }
             const std::vector<std::string> kept = Fields(ours.front());
             // An address is a Domain only of itself, and covers nothing below it.
             const bool hostOnly = g.lastDomain.empty() || g.host == "127.0.0.1";
             return hostOnly ? kept[1] == "FALSE" : kept[1] == "TRUE" && kept[0] == "." + g.lastDomain;
         },
         nullptr},
        {"Max-Age that is no number",
         "libcurl reads it as already expired; RFC 6265 5.2.2 ignores the attribute, and so does the store",
         [](const GeneratedLine& g, const Outcome& ours, const Outcome& libcurls) {
             return g.badMaxAge && KeptOnlyByUs(ours, libcurls);
         },
         nullptr},
        {"expiry beyond 400 days",
         "libcurl cuts every expiry to 400 days from now; the store keeps the date the server gave",
         [](const GeneratedLine& g, const Outcome& ours, const Outcome& libcurls) {
             return g.farExpiry && ours.size() == 1 && libcurls.size() == 1;
         },
         nullptr},
        {"Path without value",
         "libcurl ignores it, keeping an earlier Path; RFC 6265 5.2.4 reads it as the default path (\"/\" here), "
         "and the last Path counts, as in the store",
         [](const GeneratedLine& g, const Outcome& ours, const Outcome& libcurls) {
             return g.emptyPath && ours.size() == 1 && libcurls.size() == 1 && Fields(ours.front())[2] == "/";
         },
         nullptr},
        {"Expires that is no date",
         "libcurl makes the cookie last until the process ends, over an earlier date; RFC 6265 5.2.1 ignores an "
         "Expires it cannot read, as the store does",
         [](const GeneratedLine& g, const Outcome&, const Outcome& libcurls) {
             return g.badExpires && libcurls.size() == 1 && Fields(libcurls.front())[4] == "0";
         },
         nullptr},
        {"a Domain naming another site before the last Domain",
         "libcurl refuses the cookie at the first foreign Domain; RFC 6265 5.3 step 4 judges only the last one",
         [](const GeneratedLine& g, const Outcome& ours, const Outcome& libcurls) {
             return g.foreignBeforeLastDomain && KeptOnlyByUs(ours, libcurls);
         },
         nullptr},
        {"a Domain naming a public suffix of two labels",
         "libcurl refuses it by the public suffix list (libpsl); the store holds no such list and refuses only a "
         "Domain without an inner dot (\"uk\", \"org\"), so it keeps a cookie for all of \"co.uk\"",
         [](const GeneratedLine& g, const Outcome& ours, const Outcome& libcurls) {
             return IsPublicSuffix(g.lastDomain) && g.lastDomain.find('.') != std::string::npos &&
                    KeptOnlyByUs(ours, libcurls) && Fields(ours.front())[0] == "." + g.lastDomain &&
                    Fields(ours.front())[1] == "TRUE";
         },
         nullptr},
    };
    return list;
}

// Why the store's outcome differs from libcurl's, as "what" (or "what, then
// what" where a line read as another differs from libcurl's reading of that
// one for a further reason); nullopt for no listed reason.
std::optional<std::string> Explain(const GeneratedLine& g, const Outcome& ours, const Outcome& libcurls, int port)
{
    const auto& differences = DeliberateDifferences();
    const auto explainOutcome = [&](const Outcome& theirs) -> const DeliberateDifference* {
        for (const DeliberateDifference& d : differences) {
            if (d.applies && d.applies(g, ours, theirs)) {
                return &d;
            }
        }
        return nullptr;
    };
    for (const DeliberateDifference& d : differences) {
        const std::optional<std::string> other = d.readAs ? d.readAs(g) : std::nullopt;
        if (other) {
            const std::optional<Outcome> again = LibcurlKeeps(UrlFor(g.host, *other, port), port);
            if (!again) {
                return std::nullopt;
            }
            if (SameKept(ours, *again)) {
                return d.what;
            }
            const DeliberateDifference* further = explainOutcome(*again);
            return further == nullptr ? std::nullopt
                                      : std::optional<std::string>(std::string(d.what) + ", then " + further->what);
        }
    }
    const DeliberateDifference* found = explainOutcome(libcurls);
    return found == nullptr ? std::nullopt : std::optional<std::string>(found->what);
}

TEST(CookieDifferentialTest, StoreReadsSetCookieLinesAsLibcurlDoesExceptWhereListed)
{
#ifndef _WIN32
    // Without its public suffix list libcurl would take "co.uk" as any domain,
    // as the store does, and that difference could not show. (The Windows
    // build's own libcurl is built without one: there the two agree on it.)
    ASSERT_NE(curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_PSL, 0)
        << "this libcurl was built without libpsl: its public-suffix refusals cannot be compared";
#endif
    testing::StandInServer server;
    ASSERT_TRUE(server.IsRunning()) << "the stand-in server did not start";
    ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
    http::ExchangeSettings settings = http::CurrentExchangeSettings();
    settings.connectTo = ConnectTo(server.Port());
    http::SetExchangeSettings(settings);

    LineGenerator generator(20261216);
    std::map<std::string, int> explained;
    int agreed = 0;
    int unexplained = 0;
    int keptByBoth = 0;
    for (int i = 0; i < kCaseCount; ++i) {
        const GeneratedLine generated = generator.Next();
        const std::string url = UrlFor(generated.host, generated.line, server.Port());
        const std::vector<std::string> ours = ProgramKeeps(url);
        const std::optional<std::vector<std::string>> theirs = LibcurlKeeps(url, server.Port());
        ASSERT_TRUE(theirs) << "libcurl's request failed for " << url;
        if (SameKept(ours, *theirs)) {
            ++agreed;
            keptByBoth += ours.empty() ? 0 : 1;
            continue;
        }
        const std::optional<std::string> reason = Explain(generated, ours, *theirs, server.Port());
        if (!reason) {
            ++unexplained;
        }
        EXPECT_TRUE(reason || unexplained > 20) << "host " << generated.host << ", line [" << generated.line
                                                << "]\n  program: " << (ours.empty() ? "(nothing)" : ours.front())
                                                << "\n  libcurl: " << (theirs->empty() ? "(nothing)" : theirs->front());
        if (reason) {
            ++explained[*reason];
        }
    }
    http::ResetExchangeSettings();
    http::ClearStoredCookies();

    std::string summary = std::to_string(kCaseCount) + " lines: " + std::to_string(agreed) + " alike (" +
                          std::to_string(keptByBoth) + " kept by both)";
    for (const auto& [what, count] : explained) {
        summary += "; " + std::to_string(count) + " " + what;
    }
    std::printf("%s\n", summary.c_str());
    EXPECT_EQ(unexplained, 0) << "lines that differ for no listed reason";
    // The generator must reach both outcomes often, or the comparison proves little.
    EXPECT_GT(keptByBoth, kCaseCount / 5) << summary;
    EXPECT_GT(agreed - keptByBoth, kCaseCount / 10) << summary;
}

}  // namespace
}  // namespace tamlo
