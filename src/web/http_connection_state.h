#pragma once

// What a connection hands to the requests opened on it (client layer only).

#include <string>

#include "web/curl_handles.h"
#include "web/http_client.h"

namespace tamlo::http {

struct Connection::State {
    Session::Settings settings;
    // "http://host" or "http://host:port", built part by part by CURLU.
    std::string origin;
    // The connection opened by Connect; the first request on it takes it over.
    OwnedSocket socket;
};

// Sets the options that every transfer of a session shares; false on failure.
bool SetSessionOptions(CURL* easy, const Session::Settings& settings);

}  // namespace tamlo::http
