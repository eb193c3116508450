#include "hostlink/host.h"

#include "hostlink/host_link.h"
#include "hostlink/simulated_host.h"

namespace hostlink {

void RecordingHost::Call(const HostCall& call) {
    // Stored first, so an observer that reads Calls() already finds this call.
    calls_.push_back(call);
    if (observer_) observer_(call);
}

SimulatedHost::SimulatedHost(HostLink& link, Observer observer) : link_(link), observer_(std::move(observer)) {}

void SimulatedHost::AnswerWith(const std::string& hostMethod, std::vector<Answer> answers) {
    answers_[hostMethod] = std::move(answers);
}

void SimulatedHost::Call(const HostCall& call) {
    if (observer_) observer_(call);
    auto found = answers_.find(call.method);
    if (found == answers_.end()) return;
    for (const auto& answer : found->second) link_.PostToReceiver(answer.method, answer.message);
}

}  // namespace hostlink
