#pragma once

namespace http {
class HttpClient;
}

namespace driver {

class ScriptDriver;

/// While it lives, prints {"kind":"http","method":"GET"|"POST","url":...,"form":{...}} for every
/// request `client` sends (the form in field order; empty for a GET). Both must outlive it.
class HttpRequestLines {
public:
    HttpRequestLines(ScriptDriver& driver, http::HttpClient& client);
    ~HttpRequestLines();
    HttpRequestLines(const HttpRequestLines&) = delete;
    HttpRequestLines& operator=(const HttpRequestLines&) = delete;

private:
    http::HttpClient& client_;
    int observer_ = 0;
};

}  // namespace driver
