/*
 * Turns a segment's layout text into objects standing on the road and later hands them back to the
 * pools. CreateBarrier parses the text into a grid of codes and sends each code from 1 to 9 to its
 * Createob method, which settles on a pool key and goes through PlaceCell to Place. Place records
 * an object twice, by key in barrierPool for the return and by address in cells_ for CellOf, and
 * RemoveToPoll empties both. MostPlaced applies the same parsing and position rules without
 * placing anything, so its counts follow what CreateBarrier would do.
 */
#include "run/road.h"

#include <algorithm>
#include <charconv>

#include "data/json_config.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "data/game_data.h"
#include "run/game_mgr.h"
#include "run/map_room.h"
#include "run/pool_mgr.h"

namespace parkour {

namespace {

// The result is a view into `text`, so it lives no longer than the text does; a piece made of
// blanks alone comes back empty, which ForEachPiece then drops.
std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The whole cell has to be consumed: "12" and "+7" pass, while "3x", "++3" and a number too large
// for int fail. `value` may already have been written when the result is false, so callers must
// not use it then.
bool ParseCell(std::string_view cell, int& value) {
    if (!cell.empty() && cell.front() == '+') cell.remove_prefix(1);  // from_chars takes '-' only
    if (cell.empty() || cell.front() == '+') return false;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return error == std::errc() && end == cell.data() + cell.size();
}

// Calls `piece` for every non-empty piece of `text` between separators; stops when it returns false.
template <class F>
bool ForEachPiece(std::string_view text, char separator, F&& piece) {
    while (true) {
        const auto at = text.find(separator);
        // Without a further separator `at` is npos and substr takes all that is left, so the last
        // piece needs no separator after it.
        const std::string_view part = Trim(text.substr(0, at));
        if (!part.empty() && !piece(part)) return false;
        if (at == std::string_view::npos) return true;
        text.remove_prefix(at + 1);
    }
}

}  // namespace

bool Road::ParseMap(std::string_view text, Grid& grid, std::string& error) {
    // Work goes on in a copy, so a fault in a late row cannot leave the caller's grid with the
    // earlier rows written.
    Grid parsed = grid;
    int row = 0;
    const bool ok = ForEachPiece(text, ';', [&](std::string_view rowText) {
        // Checked on arrival of a non-empty row, so "1;2;3;" passes with its trailing separator
        // and a fourth row that has content is what fails.
        if (row >= ROWS) {
            error = "more than " + std::to_string(ROWS) + " rows";
            return false;
        }
        int column = 0;
        const bool rowOk = ForEachPiece(rowText, ',', [&](std::string_view cell) {
            if (column >= MAX) {
                error = "more than " + std::to_string(MAX) + " cells in row " + std::to_string(row);
                return false;
            }
            int value = 0;
            if (!ParseCell(cell, value)) {
                error = "cell \"" + engine::Quoted(cell) + "\" of row " + std::to_string(row) + " is not a decimal integer";
                return false;
            }
            // Columns count the non-empty cells: "1,,2" puts 2 in column 1, not column 2. A layout
            // that wants a gap has to write a 0.
            parsed[row][column++] = value;
            return true;
        });
        ++row;
        return rowOk;
    });
    if (ok) grid = parsed;
    return ok;
}

// Adds to whatever the segment already holds, so a recycled segment has to go through RemoveToPoll
// first. Parsing is finished before the first object is placed, which is what lets a faulty layout
// leave the segment empty.
void Road::CreateBarrier(std::span<const GameMapConfig> mapConfigs, bool isFirst) {
    Grid grid{};
    for (std::size_t k = 0; k < mapConfigs.size(); ++k) {
        if (k == 0 && isFirst) continue;
        // Layout 1 already starts at column 10, past the last column 9, so layouts after the first
        // are logged and passed over.
        const std::size_t offset = MAX * k;
        if (offset >= MAX) {
            GetEngine().GetLog().Error("Road CreateBarrier: only one layout fits a segment; layout " +
                                       std::to_string(mapConfigs[k].id) + " is left out");
            continue;
        }
        std::string error;
        if (!ParseMap(mapConfigs[k].map, grid, error)) {
            // A broken layout must not half-fill the segment or end the run: the segment stays empty.
            GetEngine().GetLog().Error("Road CreateBarrier: layout " + std::to_string(mapConfigs[k].id) +
                                       " cannot be parsed (" + error + "): \"" + engine::Quoted(mapConfigs[k].map) + "\"");
            return;
        }
    }

    using Create = void (Road::*)(int, int);
    // Indexed by code - 1, so the order of the entries is the meaning of the codes and must match
    // the type and code numbers used in CellPlacements and MostPlaced.
    static constexpr Create kCreate[] = {&Road::Createob1, &Road::Createob2, &Road::Createob3,
                                         &Road::Createob4, &Road::Createob5, &Road::Createob6,
                                         &Road::Createob7, &Road::Createob8, &Road::Createob9};
    // Rows first, then columns: each obstacle cell makes one random draw in PickObstacle, so
    // changing this order would give a different road from the same random state.
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < MAX; ++c) {
            const int code = grid[r][c];
            if (code >= 1 && code <= 9) (this->*kCreate[code - 1])(r, c);
        }
    }
}

void Road::RemoveToPoll() {
    auto& pools = PoolMgr::Ins();
    // The keys stay in the map and only their lists are drained, so the room reserved by KeepRoom
    // serves the next layout too.
    for (auto& [key, list] : barrierPool) {
        while (!list.empty()) {
            pools.RemoveToPool(std::move(list.back()), key);
            list.pop_back();
        }
    }
    // Cells are keyed by raw address. A pooled object can turn up on another segment, so a stale
    // entry here would make CellOf claim it.
    cells_.clear();
}

std::optional<std::array<int, 2>> Road::CellOf(const engine::SceneObject& go) const {
    const auto found = std::find_if(cells_.begin(), cells_.end(), [&go](const auto& cell) { return cell.first == &go; });
    if (found == cells_.end()) return std::nullopt;
    return found->second;
}

void Road::AddToPool(std::shared_ptr<engine::SceneObject> go, const std::string& name) {
    EntryOf(barrierPool, roomAhead_, name)->second.push_back(std::move(go));
}

void Road::KeepRoom(const std::string& key, std::size_t count) { RoomOf(barrierPool, roomAhead_, key).reserve(count); }

void Road::KeepRoom(std::size_t count) {
    // Also prepares the segment's child list, because Place parents each object to the segment.
    cells_.reserve(count);
    // Placed objects become children of the segment, beside what its template gave it.
    Object().ReserveChildren(Object().Children().size() + count);
}

void Road::Place(const std::string& key, glm::vec3 at, int row, int column) {
    auto go = PoolMgr::Ins().CreateBarrierFromPoll(key);
    // When the pools give nothing for the key, this one position stays empty and the rest of the
    // layout goes on.
    if (!go) return;
    go->SetParent(&Object());
    // Set after the parent, since the position is local to the segment; activation follows once
    // the object stands in its place.
    go->GetTransform().SetLocalPosition(at);
    go->SetActive(true);
    // An address that is already listed gets its cell overwritten, so CellOf finds one entry per
    // object and cannot return an older cell.
    const auto known = std::find_if(cells_.begin(), cells_.end(), [&go](const auto& cell) { return cell.first == go.get(); });
    if (known != cells_.end()) {
        known->second = {row, column};
    } else {
        cells_.push_back({go.get(), {row, column}});
    }
    // Comes last because it moves `go` away, and the lines above still need the pointer.
    AddToPool(std::move(go), key);
}

// The unset optional means "not filtered yet", while an empty list means "filtered, nothing
// found". An empty family is therefore logged once per segment and not for every cell. The
// returned pointer leads into the kept list and holds as long as that list is unchanged.
const GameObstacleConfig* Road::PickObstacle(std::optional<std::vector<GameObstacleConfig>>& family, int type) {
    if (!family) {
        family.emplace();
        if (const auto* table = JsonConfig::GameObstacleConfigs()) {
            for (const auto& row : *table) {
                if (row.type == type) family->push_back(row);
            }
        }
        if (family->empty()) {
            GetEngine().GetLog().Error("Road: the obstacle table has no row of type " + std::to_string(type) +
                                       "; its cells place nothing");
        }
    }
    if (family->empty()) return nullptr;
    auto gameMgr = GameData::Instance().GetGameMgr();
    // With a run in progress the draw comes from the run's own generator, so other users of the
    // engine's generator do not shift which obstacles appear.
    engine::Random& draws = gameMgr ? gameMgr->RunRandom() : GetEngine().GetRandom();
    return &(*family)[draws.Range(0, static_cast<int>(family->size()))];
}

namespace {
float Column(int y) { return 10.0f * static_cast<float>(y); }
}  // namespace

// The one source of positions for both PlaceCell and MostPlaced, so a change to the number of
// objects here reaches the reserved counts as well.
Road::Placements Road::CellPlacements(int code, int row, int column) {
    const float z = LaneZ(row);
    const float c = Column(column);
    switch (code) {
        case 1: return {{47.5f - c, 0, z}};
        case 2: {
            Placements arc{};
            // In column 0 the five coins run from x = 56 down to 42 in steps of 3.5, at heights 1,
            // 4, 5, 4 and 1.
            for (int i = 0; i < 5; ++i) {
                const float fi = static_cast<float>(i);
                arc.push_back({56.0f - c - 3.5f * fi, 4.0f * fi - fi * fi + 1.0f, z});
            }
            return arc;
        }
        case 3: return {{45.5f - c, 0, z}};
        case 4: return {{52.0f - c, 1, z}, {49.0f - c, 1, z}, {46.0f - c, 1, z}};
        case 5: return {{47.5f - c, 1, z}};
        case 6: return {{48.0f - c, 1, z}};
        case 7: return {{47.5f - c, 1, z}};
        case 8: return {{50.0f - c, 0, z}};
        case 9: return {{50.0f - c, 1, z}};
        default: return {};
    }
}

// Sums per key within one layout, then keeps the largest sum over all layouts, since a segment
// carries one layout at a time. Two coin lines and one arc make 3 + 3 + 5 = 11 coins; beside a
// layout with 6 the answer stays 11.
std::vector<std::pair<std::string, std::size_t>> Road::MostPlaced(std::span<const GameMapConfig> layouts,
                                                                  std::span<const GameObstacleConfig> obstacles) {
    std::vector<std::pair<std::string, std::size_t>> most;
    std::vector<std::pair<std::string, std::size_t>> placed;
    const auto add = [&placed](const std::string& key, std::size_t count) {
        auto at = std::find_if(placed.begin(), placed.end(), [&key](const auto& entry) { return entry.first == key; });
        if (at == placed.end()) at = placed.insert(placed.end(), {key, 0});
        at->second += count;
    };
    for (const auto& layout : layouts) {
        Grid grid{};
        std::string error;
        if (!ParseMap(layout.map, grid, error)) continue;
        placed.clear();
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < MAX; ++c) {
                const int code = grid[r][c];
                const std::size_t count = CellPlacements(code, r, c).size();
                switch (code) {
                    case 2:
                    case 4: add(COIN, count); break;
                    case 5: add(MAGNET, count); break;
                    case 6: add(INVINCIBLE, count); break;
                    case 7: add(SPRING, count); break;
                    case 9: add(ACCELERATE, count); break;
                    case 1:
                    case 3:
                    case 8:
                        // Any row of the family may be drawn for any such cell, so each distinct
                        // name is counted as if every cell had drawn it. This is an upper bound
                        // per name.
                        for (auto row = obstacles.begin(); row != obstacles.end(); ++row) {
                            // A name on several rows of the family is still one object a cell.
                            const auto same = [&](const GameObstacleConfig& other) {
                                return other.type == code && other.modle_name == row->modle_name;
                            };
                            // The search stops at `row` itself when no earlier row has the same
                            // type and name, so a repeated name is added at its first row only.
                            if (row->type == code && std::find_if(obstacles.begin(), row, same) == row) add(row->modle_name, count);
                        }
                        break;
                    default: break;
                }
            }
        }
        for (const auto& [key, count] : placed) {
            auto at = std::find_if(most.begin(), most.end(), [&key](const auto& entry) { return entry.first == key; });
            if (at == most.end()) {
                most.emplace_back(key, count);
            } else {
                at->second = std::max(at->second, count);
            }
        }
    }
    return most;
}

void Road::PlaceCell(const std::string& key, int code, int x, int y) {
    for (const auto& at : CellPlacements(code, x, y)) Place(key, at, x, y);
}

void Road::Createob1(int x, int y) {
    // One draw serves the whole cell; an empty family yields nullptr and the cell stays empty.
    if (const auto* row = PickObstacle(jumpConfigs, 1)) PlaceCell(row->modle_name, 1, x, y);
}

void Road::Createob2(int x, int y) { PlaceCell(COIN, 2, x, y); }

void Road::Createob3(int x, int y) {
    if (const auto* row = PickObstacle(carConfigs, 3)) PlaceCell(row->modle_name, 3, x, y);
}

void Road::Createob4(int x, int y) { PlaceCell(COIN, 4, x, y); }
void Road::Createob5(int x, int y) { PlaceCell(MAGNET, 5, x, y); }
void Road::Createob6(int x, int y) { PlaceCell(INVINCIBLE, 6, x, y); }
void Road::Createob7(int x, int y) { PlaceCell(SPRING, 7, x, y); }

void Road::Createob8(int x, int y) {
    if (const auto* row = PickObstacle(guaiConfigs, 8)) PlaceCell(row->modle_name, 8, x, y);
}

void Road::Createob9(int x, int y) { PlaceCell(ACCELERATE, 9, x, y); }

}  // namespace parkour
