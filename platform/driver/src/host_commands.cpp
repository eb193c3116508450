#include "driver/host_commands.h"

#include "driver/script_driver.h"
#include "engine/app_context.h"
#include "engine/system_services.h"
#include "hostlink/host_link.h"
#include "hostlink/simulated_host.h"

namespace driver {

namespace {

class PrintingSystem final : public engine::SystemBackend {
public:
    explicit PrintingSystem(ScriptDriver& driver) : driver_(driver) {}

    void OpenUrl(const std::string& url) override { driver_.Emit({{"kind", "open-url"}, {"url", url}}); }
    void Quit() override {
        driver_.Emit({{"kind", "quit"}});
        driver_.RequestExit(0);
    }

private:
    ScriptDriver& driver_;
};

}  // namespace

HostCommands::HostCommands(ScriptDriver& driver, engine::AppContext& context, hostlink::HostMode mode)
    : context_(context) {
    auto& link = context.Single<hostlink::HostLink>();
    auto print = [&driver](const hostlink::HostCall& call) {
        driver.Emit({{"kind", "host"}, {"method", call.method}, {"args", call.args}});
    };
    if (mode == hostlink::HostMode::Simulated) {
        host_ = std::make_shared<hostlink::SimulatedHost>(link, print);
    } else {
        host_ = std::make_shared<hostlink::RecordingHost>(print);
    }
    link.SetHost(host_);

    auto backend = std::make_unique<PrintingSystem>(driver);
    // Taken before the move, since the destructor later needs this pointer to tell whether the
    // services still hold this backend.
    backend_ = backend.get();
    context.Single<engine::SystemServices>().SetBackend(std::move(backend));

    driver.AddCommand("host", [&link](const CommandLine& c) {
        const std::string& method = c.Arg(0, "METHOD");
        // The spacing inside the message survives, and `host METHOD` alone posts an empty string.
        link.PostToReceiver(method, c.RestAfter(1));
    });
}

HostCommands::~HostCommands() {
    auto& link = context_.Single<hostlink::HostLink>();
    if (link.GetHost() == host_.get()) link.SetHost(nullptr);
    auto& services = context_.Single<engine::SystemServices>();
    if (&services.Backend() == backend_) services.SetBackend(nullptr);
}

}  // namespace driver
