// Linked only into the test build of the program (tamlo_shorturl_under_test):
// before main runs, TAMLO_TEST_CONNECT_TO ("HOST:PORT:ADDRESS:PORT" entries
// separated by commas) sends host names to a local stand-in, as the in-process
// tests do through the exchange's settings. The shipped program has no such
// hook: it is the same main and libraries without this file.
#include <cstdlib>
#include <sstream>
#include <string>

#include "web/http_settings.h"

namespace {

const bool connectToApplied = [] {
    const char* entries = std::getenv("TAMLO_TEST_CONNECT_TO");
    if (entries == nullptr) {
        return false;
    }
    tamlo::http::ExchangeSettings settings = tamlo::http::CurrentExchangeSettings();
    std::istringstream list(entries);
    for (std::string entry; std::getline(list, entry, ',');) {
        settings.connectTo.push_back(entry);
    }
    tamlo::http::SetExchangeSettings(settings);
    return true;
}();

}  // namespace
