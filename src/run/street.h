#pragma once

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class AppContext;
class ModelMeshRenderer;
struct Model;
}  // namespace engine

namespace parkour {

/// On a road segment: the street beside its lanes, a row of buildings along each side and props
/// on the pavements, drawn from kits of models. The segment is dressed anew each time the run
/// moves it to the far end of the ring (and when a run puts it back in its slot), so the street
/// does not repeat itself and no two neighbouring buildings look alike, across segment joins
/// too. Every lot shares its kit's model with every other: dressing only points a lot at another.
///
/// The street draws from a generator of its own, never the game's: the road's random layouts
/// stay as they were.
class Street : public engine::Component {
public:
    /// Model path of the kerbs, pavements and lamps of one segment.
    std::string road;
    /// Model paths of the building kit and the pavement's props.
    std::vector<std::string> buildings;
    std::vector<std::string> props;
    /// Buildings along each side of a segment.
    int lots = 5;
    /// The segment's length along the road, world units.
    float length = 24.92f;
    /// Distance of the facades and of the props from the road's middle, world units.
    float frontage = 2.32f;
    float pavement = 1.9f;
    /// Where the props stand along the segment, world units from its middle; each spot on both
    /// sides.
    std::vector<float> propSpots{6.2f, -6.2f};

    /// One side's lots, nearest the camera (+x) first; -1 for a lot left empty (no kit).
    std::vector<int> Looks(int side) const;
    /// Re-dresses the segment now.
    void Dress();

    /// The street's own generator, shared by its segments: seeded from the game's seed (so a
    /// seeded run shows the same street every time), never drawing from the game's generator.
    struct Generator {
        explicit Generator(engine::AppContext& context);
        std::minstd_rand generator;
    };

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    struct Lot {
        std::shared_ptr<engine::ModelMeshRenderer> renderer;
        int look = -1;
        // Reach() of `reachOf`, the model the lot last showed when it was judged on its own (one
        // of the street's kit, which the street keeps alive).
        const engine::Model* reachOf = nullptr;
        float reach = 0;
    };
    static std::vector<std::shared_ptr<const engine::Model>> LoadKit(const std::vector<std::string>& paths);
    /// A look in [0, count) other than `avoid` and `avoidToo` (while there are others).
    static int Pick(std::minstd_rand& generator, int count, int avoid, int avoidToo = -1);
    /// The segment next to this one on the same parent: nearer the camera (+x) when `nearer`.
    const Street* Neighbour(bool nearer) const;
    /// Switches off the lots the main camera cannot see because they are behind it, and on
    /// again once they are not.
    void LeaveOutWhatIsBehind();
    /// How far a model's box reaches from the origin of the lot that shows it.
    static float Reach(const engine::Model& model);
    /// Keeps lotSpread_ up to date after the lots are placed.
    void MeasureLots();

    std::vector<std::shared_ptr<const engine::Model>> buildingModels_, propModels_;
    std::array<std::vector<Lot>, 2> buildingLots_;  // [0]: the left side (-z), [1]: the right
    std::vector<Lot> propLots_;
    Lot roadLot_;
    float lastX_ = 0;
    // The farthest lot origin from the segment's, in the segment's units, and the farthest any
    // kit model reaches from its lot's origin.
    float lotSpread_ = 0;
    float kitReach_ = 0;
};

}  // namespace parkour
