#pragma once

#include <map>
#include <string>
#include <vector>

#include "hostlink/host.h"

namespace hostlink {

class HostLink;

/// A stand-in for the host application on the desktop. It reports every call like a
/// RecordingHost and answers the calls it was told to answer by posting a message to the
/// link's receiver object; the answer arrives at the start of the next frame, as a real host's
/// would, never inside the call.
class SimulatedHost final : public Host {
public:
    using Observer = RecordingHost::Observer;
    struct Answer {
        std::string method;   // of the receiver object
        std::string message;  // its one string
    };

    /// `link` outlives this host (the link owns it once set).
    explicit SimulatedHost(HostLink& link, Observer observer = {});

    /// Every later call of `hostMethod` is answered with these messages, in order; replaces
    /// earlier answers for it. No answers: the call is only reported.
    void AnswerWith(const std::string& hostMethod, std::vector<Answer> answers);

    void Call(const HostCall& call) override;

private:
    HostLink& link_;
    Observer observer_;
    std::map<std::string, std::vector<Answer>, std::less<>> answers_;
};

}  // namespace hostlink
