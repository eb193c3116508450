#include "game_server.h"

#include <httplib.h>

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace parkour_server {

namespace {

constexpr std::size_t kMaxRequestBytes = 8 * 1024;

nlohmann::json Envelope(bool success, int code, const std::string& msg, nlohmann::json enity = nullptr) {
    return {{"status", {{"code", code}, {"msg", msg}, {"success", success}}}, {"enity", std::move(enity)}};
}

void Answer(httplib::Response& res, const nlohmann::json& body) {
    res.set_content(body.dump(), "application/json; charset=utf-8");
}

// The configuration list: an array of {id, config_name, config_status}, in file order.
bool ReadConfig(const std::filesystem::path& file, nlohmann::json& list, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    list = nlohmann::json::parse(text.str(), nullptr, false);
    if (list.is_discarded() || !list.is_array()) {
        error = file.string() + " is not a JSON array";
        return false;
    }
    for (const auto& entry : list) {
        if (!entry.is_object() || !entry.value("id", nlohmann::json()).is_number_integer() ||
            !entry.value("config_name", nlohmann::json()).is_string() ||
            !entry.value("config_status", nlohmann::json()).is_number_integer()) {
            error = file.string() + ": every entry needs an integer id, a string config_name, an integer config_status";
            return false;
        }
    }
    return true;
}

bool IsAscii(const std::string& text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

GameServer::GameServer(ServerOptions options, LogLine log)
    : options_(std::move(options)), log_(std::move(log)), server_(std::make_unique<httplib::Server>()) {}

GameServer::~GameServer() = default;

std::string GameServer::Scramble(const std::string& code, const std::string& key) {
    std::string out = code;
    if (key.empty()) return out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ key[i % key.size()]);
    return out;
}

bool GameServer::Start(std::string& error) {
    if (options_.key.empty() || !IsAscii(options_.key)) {
        error = "the key must be a non-empty ASCII text";
        return false;
    }
    if (!store_.Load(options_.codes, error)) return false;
    nlohmann::json list;
    if (!ReadConfig(options_.config, list, error)) return false;
    Routes();
    server_->set_payload_max_length(kMaxRequestBytes);
    server_->set_read_timeout(5, 0);
    server_->set_write_timeout(5, 0);
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
    } else if (server_->bind_to_port("127.0.0.1", options_.port)) {
        port_ = options_.port;
    }
    if (port_ <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(options_.port);
        return false;
    }
    return true;
}

void GameServer::Run() { server_->listen_after_bind(); }

void GameServer::Stop() { server_->stop(); }

void GameServer::Routes() {
    server_->Get("/config/list", [this](const httplib::Request&, httplib::Response& res) {
        nlohmann::json list;
        std::string error;
        if (!ReadConfig(options_.config, list, error)) {
            log_("config/list: " + error);
            Answer(res, Envelope(false, kNoConfig, "the configuration list is unavailable"));
            return;
        }
        Answer(res, Envelope(true, 0, "ok", std::move(list)));
    });

    server_->Post("/code/draw", [this](const httplib::Request& req, httplib::Response& res) {
        std::int32_t type = 0;
        const std::string text = req.has_param("type") ? req.get_param_value("type") : std::string();
        const auto* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, type);
        if (text.empty() || ec != std::errc() || ptr != end || req.get_param_value_count("type") != 1) {
            Answer(res, Envelope(false, kBadForm, "the form needs one decimal \"type\""));
            return;
        }
        const auto draw = store_.DrawCode(type);
        switch (draw.outcome) {
            case CodeStore::Outcome::Drawn:
                Answer(res, Envelope(true, 0, "ok", {{"type", type}, {"code", Scramble(draw.code, options_.key)}}));
                return;
            case CodeStore::Outcome::UnknownType:
                Answer(res, Envelope(false, kUnknownType, "unknown code type " + std::to_string(type)));
                return;
            case CodeStore::Outcome::NoneLeft:
                Answer(res, Envelope(false, kNoneLeft, "no code left of type " + std::to_string(type)));
                return;
            case CodeStore::Outcome::NotRecorded:
                log_("code/draw: " + draw.code);  // the error text, not a code
                Answer(res, Envelope(false, kNotRecorded, "no code can be handed out now"));
                return;
        }
    });

    // One line per request; the scrambled code in a reply is left out.
    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        std::string line = req.method + " " + req.path + " " + std::to_string(res.status);
        const auto body = nlohmann::json::parse(res.body, nullptr, false);
        if (!body.is_discarded() && body.is_object() && body.contains("status")) {
            const auto& status = body["status"];
            line += status.value("success", false) ? " success" : " refused code " + std::to_string(status.value("code", 0)) +
                                                                      ": " + status.value("msg", std::string());
        }
        if (req.has_param("type")) {
            std::string type = req.get_param_value("type").substr(0, 16);
            for (char& c : type) {
                if (c < ' ' || c > '~') c = '?';  // a log line stays one line
            }
            line += " type=" + type;
        }
        log_(line);
    });
}

}  // namespace parkour_server
