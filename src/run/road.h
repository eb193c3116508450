#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "data/game_configs.h"
#include "engine/component.h"

namespace engine {
class SceneObject;
}

namespace parkour {

/// One road segment of the run's ring. Turns a layout (the map-string format) into the
/// obstacles, coins and power-ups standing on the segment, all children of it, and gives them
/// back to the pools when the segment is recycled.
///
/// Map-string format: rows separated by ";", cells by ","; empty rows and cells are dropped, so a
/// trailing ";" changes nothing. At most 3 rows (lanes, z = 2.5 r - 2.5) of at most MAX cells
/// (columns, column 0 reached first); missing ones are 0. Cells are decimal integers; 1 to 9
/// place objects, anything else nothing.
class Road : public engine::Component {
public:
    static constexpr int MAX = 10;
    static constexpr int ROWS = 3;
    using Grid = std::array<std::array<int, MAX>, ROWS>;

    /// The objects placed on this segment, by the pool key they go back under. A key's list stays
    /// when it becomes empty.
    std::unordered_map<std::string, std::vector<std::shared_ptr<engine::SceneObject>>> barrierPool;
    /// The obstacle rows of type 1, 3 and 8, filtered on first need and kept.
    std::optional<std::vector<GameObstacleConfig>> jumpConfigs;
    std::optional<std::vector<GameObstacleConfig>> carConfigs;
    std::optional<std::vector<GameObstacleConfig>> guaiConfigs;

    /// Parses the layouts (layout k at column offset 10 k; with `isFirst` layout 0 is skipped) and
    /// places their objects. A layout that cannot be parsed is logged with its row id and text and
    /// places nothing at all.
    void CreateBarrier(std::span<const GameMapConfig> mapConfigs, bool isFirst);
    /// Gives every placed object back to the pools; the lists are emptied.
    void RemoveToPoll();
    void AddToPool(std::shared_ptr<engine::SceneObject> go, const std::string& name);
    /// Keeps room for `count` placed objects of `key`, or
    /// for `count` placed objects in all, so that placing them grows no list.
    void KeepRoom(const std::string& key, std::size_t count);
    void KeepRoom(std::size_t count);
    /// The layout cell (row, column) a placed object stands for; nothing for an object this
    /// segment did not place, or one given back since.
    std::optional<std::array<int, 2>> CellOf(const engine::SceneObject& go) const;

    // One cell code each, at row x (lane) and column y.
    void Createob1(int x, int y);  ///< a jump barrier of the obstacle table
    void Createob2(int x, int y);  ///< an arc of five coins
    void Createob3(int x, int y);  ///< a car of the obstacle table
    void Createob4(int x, int y);  ///< a line of three coins
    void Createob5(int x, int y);  ///< a magnet
    void Createob6(int x, int y);  ///< an invincibility pick-up
    void Createob7(int x, int y);  ///< a spring
    void Createob8(int x, int y);  ///< a monster of the obstacle table
    void Createob9(int x, int y);  ///< an acceleration pick-up

    /// Parses one map string into `grid` (cells it does not set are left alone). False, with
    /// `error` set, for more than 3 rows, more than MAX cells in a row or a cell that is not a
    /// decimal integer; `grid` is then unchanged.
    static bool ParseMap(std::string_view text, Grid& grid, std::string& error);

    /// The positions of one cell's objects: at most five, kept in place (no allocation).
    class Placements {
    public:
        static constexpr std::size_t kMost = 5;
        Placements(std::initializer_list<glm::vec3> at) {
            for (const glm::vec3& p : at) push_back(p);
        }
        void push_back(glm::vec3 p) {
            if (count_ < kMost) at_[count_++] = p;
        }
        const glm::vec3* begin() const { return at_.data(); }
        const glm::vec3* end() const { return at_.data() + count_; }
        const glm::vec3& front() const { return at_[0]; }
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }

    private:
        std::array<glm::vec3, kMost> at_{};
        std::size_t count_ = 0;
    };

    /// Where the objects of one cell code stand, local to the segment: one position per object
    /// (five for the coin arc, three for the coin line), none for codes that place nothing.
    static Placements CellPlacements(int code, int row, int column);

    /// The most objects of each pool key that one of `layouts` places on a segment: coins and
    /// pick-ups by cell, and for an obstacle cell each row of `obstacles` of its family (any of
    /// them may be drawn for every such cell). Layouts that cannot be parsed place nothing.
    static std::vector<std::pair<std::string, std::size_t>> MostPlaced(std::span<const GameMapConfig> layouts,
                                                                       std::span<const GameObstacleConfig> obstacles);

    /// Local z of a row (lane).
    static float LaneZ(int row) { return 2.5f * static_cast<float>(row) - 2.5f; }

    static constexpr const char* COIN = "ob4";
    static constexpr const char* MAGNET = "Dj_citie";
    static constexpr const char* INVINCIBLE = "Dj_wudi";
    static constexpr const char* SPRING = "Dj_tanhuang";
    static constexpr const char* ACCELERATE = "Dj_jiasu";

private:
    /// Takes an object for `key` from the pools, places it here at `at` and records it with the
    /// cell it stands for.
    void Place(const std::string& key, glm::vec3 at, int row, int column);
    /// Places one object of `key` at each of the cell's positions.
    void PlaceCell(const std::string& key, int code, int x, int y);
    /// A random row of the family (filtered on first need); nullptr for an empty family (logged).
    const GameObstacleConfig* PickObstacle(std::optional<std::vector<GameObstacleConfig>>& family, int type);

    // Lists of barrierPool made ahead with room kept (KeepRoom), moved in when their key is first
    // placed: a key the segment has never placed is not listed before then.
    std::unordered_map<std::string, std::vector<std::shared_ptr<engine::SceneObject>>> roomAhead_;
    // Each placed object with its cell; a list, whose room is kept from segment to segment.
    std::vector<std::pair<const engine::SceneObject*, std::array<int, 2>>> cells_;
};

}  // namespace parkour
