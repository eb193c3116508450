/*
 * Registers a `render` dump key whose source is evaluated anew at each dump. Once a frame has been
 * drawn it copies the render report; otherwise it counts skinned meshes and particles in the
 * engine and sets the other fields to null. Both forms have the same keys in the same order.
 */
#include "driver/render_dump.h"

#include "driver/script_driver.h"
#include "engine/app_context.h"
#include "engine/particles.h"
#include "engine/render_report.h"

namespace driver {

void AddRenderDumpKey(ScriptDriver& driver, engine::AppContext& context) {
    driver.AddDumpKey("render", [&context]() -> nlohmann::ordered_json {
        const auto& report = context.Single<engine::RenderReport>();
        if (report.drawn) {
            return {{"drawCalls", report.drawCalls},         {"triangles", report.triangles},
                    {"skinnedMeshes", report.skinnedMeshes}, {"textures", report.textures},
                    {"shadowMapSize", report.shadowMapSize}, {"particles", report.particles}};
        }
        auto& engine = context.GetEngine();
        return {{"drawCalls", nullptr},
                {"triangles", nullptr},
                {"skinnedMeshes", engine::CountSkinnedMeshes(engine)},
                {"textures", nullptr},
                {"shadowMapSize", nullptr},
                {"particles", engine::CountLiveParticles(engine)}};
    });
}

}  // namespace driver
