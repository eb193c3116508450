/*
 * Checks that each request is printed as one JSON line at the moment it is sent, without running a
 * frame.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "driver/http_commands.h"
#include "driver/script_driver.h"
#include "engine_fixture.h"
#include "http/http_client.h"

namespace {

using testing_support::EngineTest;

class HttpLinesTest : public EngineTest {};

TEST_F(HttpLinesTest, EverySentRequestIsPrintedWithItsFormInOrder) {
    std::ostringstream out;
    driver::ScriptDriver driver(engine(), out);
    auto& client = context().Single<http::HttpClient>();
    // Port 9 (discard) on loopback: what matters is the line printed as the request goes out.
    {
        // Prints only while it lives, so the request made after this block leaves no line.
        driver::HttpRequestLines lines(driver, client);
        auto get = client.Get("http://127.0.0.1:9/items");
        // "z" stands before "a" to show that fields keep their given order and are not sorted.
        auto post = client.Post("http://127.0.0.1:9/submit", {{"z", "1"}, {"a", "x y"}});
        // Refused before it is sent, so it prints nothing.
        auto refused = client.Get("ftp://127.0.0.1/x");
    }
    auto afterwards = client.Get("http://127.0.0.1:9/late");

    EXPECT_EQ(out.str(),
              R"({"kind":"http","method":"GET","url":"http://127.0.0.1:9/items","form":{}})"
              "\n"
              R"({"kind":"http","method":"POST","url":"http://127.0.0.1:9/submit","form":{"z":"1","a":"x y"}})"
              "\n");
}

}  // namespace
