/*
 * Turns a Replay into checked JSON text and back, and hashes the content tables that shape a run.
 * Writing builds the fields in Body and stores a hash of their dump beside them. Reading checks
 * that hash first, then FromBody rebuilds the fields and throws on a value it cannot accept, which
 * ReadReplay turns into a line of text. Simulation version and content tables are compared last,
 * on the rebuilt Replay.
 */
#include "run/replay.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "data/game_configs.h"
#include "data/load_json_file.h"

namespace parkour {

namespace {

using nlohmann::json;

std::string Fnv1a64(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // Taken as unsigned, so that a byte above 127 is not sign-extended into the upper bits of the
    // hash.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char hex[17];
    // Padded to 16 digits, which with the terminator fill the 17 characters; a hash with leading
    // zeros keeps its length.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

json ResultJson(const RunResult& result) {
    return {{"distance", result.distance}, {"coins", result.coins}, {"revivals", result.revivals},
            {"ticks", result.ticks}};
}

// Centimetres: whole numbers keep the file short and read back as written.
int Centimetres(float metres) { return static_cast<int>(std::lround(metres * 100)); }

// Field names and the order inside each array must match what FromBody reads: a track point is
// distance, z, y in both. A point at 12.344 m is written as 1234 and comes back as 12.34.
json Body(const Replay& replay) {
    json inputs = json::array();
    for (const auto& input : replay.inputs) inputs.push_back(InputJson(input));
    json track = json::array();
    for (const auto& at : replay.track) track.push_back({Centimetres(at.dis), Centimetres(at.z), Centimetres(at.y)});
    json options{{"speed", replay.speed}, {"clockFactor", replay.clockFactor}};
    if (replay.startClock) options["startClock"] = *replay.startClock;
    json body{{"simulationVersion", replay.simulationVersion},
              {"contentHash", replay.contentHash},
              {"seed", replay.seed},
              {"date", replay.date},
              {"tickSeconds", replay.tickSeconds},
              {"options", std::move(options)},
              {"inputs", std::move(inputs)},
              {"result", ResultJson(replay.result)},
              {"track", std::move(track)}};
    // Role 0 means not recorded, so the whole entry is left out; FromBody then keeps the defaults,
    // and refuses a role of 0 that is written out.
    if (replay.role > 0) body["runner"] = {{"role", replay.role}, {"skin", replay.skin}};
    return body;
}

// Zero is excluded and 1 is full speed, so 0.5 passes while 0 and 1.2 do not.
bool ClockInRange(double factor) { return factor > 0 && factor <= 1; }

Replay FromBody(const json& body) {
    Replay replay;
    replay.simulationVersion = body.at("simulationVersion").get<int>();
    replay.contentHash = body.at("contentHash").get<std::string>();
    replay.seed = body.at("seed").get<std::uint64_t>();
    replay.date = body.at("date").get<int>();
    replay.tickSeconds = body.at("tickSeconds").get<double>();
    const auto& options = body.at("options");
    replay.speed = options.at("speed").get<float>();
    replay.clockFactor = options.value("clockFactor", 1.0);
    if (!ClockInRange(replay.clockFactor)) throw std::invalid_argument("a clock factor out of range");
    // A file of an earlier game kept only the slowest factor: it is known for runs at full speed.
    if (options.contains("startClock")) {
        replay.startClock = options.at("startClock").get<float>();
        if (!ClockInRange(*replay.startClock)) throw std::invalid_argument("a clock factor out of range");
    } else if (replay.clockFactor != 1.0) {
        // Clears the default of 1, which would otherwise pass for a known start. With a slowest
        // factor of 1 the run never slowed, so the default holds.
        replay.startClock.reset();
    }
    int lastTick = 0;
    for (const auto& entry : body.at("inputs")) {
        const auto name = entry.at(1).get<std::string>();
        const auto input = RunInputFromName(name);
        const int tick = entry.at(0).get<int>();
        if (!input) throw std::invalid_argument("an unknown input \"" + name + "\"");
        // Equal ticks are allowed, as several inputs can fall in one tick: 5, 5, 9 passes and 5, 4
        // throws. Since lastTick starts at 0, a negative first tick is refused too.
        if (tick < lastTick) throw std::invalid_argument("inputs out of tick order");
        lastTick = tick;
        TimedInput timed{tick, *input};
        if (*input == RunInput::Clock) {
            // Only a Clock input carries a third element; at() throws when it is missing.
            timed.clock = entry.at(2).get<float>();
            if (!ClockInRange(timed.clock)) throw std::invalid_argument("a clock factor out of range");
        } else if (entry.size() != 2) {
            throw std::invalid_argument("an input \"" + name + "\" with a value");
        }
        replay.inputs.push_back(timed);
    }
    if (body.contains("runner")) {
        const auto& runner = body.at("runner");
        replay.role = runner.at("role").get<int>();
        replay.skin = runner.at("skin").get<int>();
        if (replay.role <= 0 || replay.skin < 0) throw std::invalid_argument("a runner out of range");
    }
    if (body.contains("track")) {
        for (const auto& at : body.at("track")) {
            replay.track.push_back({at.at(0).get<int>() / 100.0f, at.at(1).get<int>() / 100.0f, at.at(2).get<int>() / 100.0f});
        }
    }
    const auto& result = body.at("result");
    replay.result = {result.at("distance").get<int>(), result.at("coins").get<int>(),
                     result.at("revivals").get<int>(), result.at("ticks").get<int>()};
    if (!(replay.tickSeconds > 0 && replay.tickSeconds <= 1)) throw std::invalid_argument("a tick length out of range");
    // The last input may fall on the final tick but not after it: with a last input at 300, a
    // result of 300 ticks passes and 299 does not.
    if (replay.result.ticks < lastTick || replay.result.ticks < 0) throw std::invalid_argument("inputs after its end");
    return replay;
}

}  // namespace

json InputJson(const TimedInput& input) {
    json entry{input.tick, RunInputName(input.input)};
    if (input.input == RunInput::Clock) entry.push_back(input.clock);
    return entry;
}

std::string ReplayToText(const Replay& replay) {
    const json body = Body(replay);
    // The check covers the dump of the body alone. The json type sorts object keys, so the same
    // fields give the same text whatever order they were added in.
    return json{{"replay", body}, {"check", Fnv1a64(body.dump())}}.dump() + "\n";
}

std::variant<Replay, std::string> ReadReplay(std::string_view text, std::string_view contentHash) {
    const json file = json::parse(text, nullptr, false);
    // Parsing is told not to throw, so bad text arrives as a discarded value. The tests run in
    // this order because the lookup of "check" needs an object that contains it.
    if (file.is_discarded() || !file.is_object() || !file.contains("replay") || !file.contains("check") ||
        !file["check"].is_string()) {
        return std::string("the replay is damaged: it is not a whole replay file");
    }
    const json& body = file["replay"];
    // The parsed body is dumped again rather than hashed as it stood in the file, so differences
    // in spacing or key order do not matter, but a changed value does.
    if (Fnv1a64(body.dump()) != file["check"].get<std::string>()) {
        return std::string("the replay is damaged: its check does not match its contents");
    }
    // A missing field or a wrong type throws from the JSON library, a bad range from FromBody;
    // both end in the catch below as a damaged replay.
    try {
        Replay replay = FromBody(body);
        if (replay.simulationVersion != kSimulationVersion) {
            return "the replay was made by simulation version " + std::to_string(replay.simulationVersion) +
                   "; this game plays version " + std::to_string(kSimulationVersion);
        }
        if (!contentHash.empty() && replay.contentHash != contentHash) {
            return std::string("the replay was made with other content tables than this game's");
        }
        return replay;
    } catch (const std::exception& e) {
        return std::string("the replay is damaged: ") + e.what();
    }
}

std::string ContentTablesHash() {
    std::string all;
    for (const char* table : {GameMapConfig::TYPE_NAME, GameObstacleConfig::TYPE_NAME, GameActorConfig::TYPE_NAME}) {
        const auto rows = detail::LoadTableArray(std::string(ResourceUtil::JSON_PATH) + table);
        // The name and line end keep the tables apart in the hashed text, and a table that cannot
        // be loaded counts as "none", so losing one changes the hash.
        all += table;
        all += '=';
        all += rows ? rows->dump() : "none";
        all += '\n';
    }
    return Fnv1a64(all);
}

std::string ResultLine(const RunResult& result) {
    // An ordered_json keeps the keys as listed here; the plain json type would sort them and put
    // "coins" first.
    nlohmann::ordered_json line{{"kind", "replay"},
                                {"distance", result.distance},
                                {"coins", result.coins},
                                {"revivals", result.revivals},
                                {"ticks", result.ticks}};
    return line.dump();
}

}  // namespace parkour
