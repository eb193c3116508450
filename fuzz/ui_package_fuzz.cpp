// UI package files, added as the game adds them; then every component and item of an accepted
// package is built, which must neither throw nor fail a check.
#include "fuzz_context.h"
#include "ui/packages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto root = fuzzing::ScratchFolder() / "packages";
    fuzzing::WriteFile(root / "Fuzz" / "Package.json", data, size);
    engine::AppContext context(fuzzing::QuietConfig());
    context.GetEngine().GetResources().SetRoots({root});
    ui::UiPackages packages(context);
    const ui::Package* package = packages.AddPackage("Fuzz/Package");
    if (package == nullptr) return 0;
    for (const auto& [name, node] : package->components) packages.CreateObject(package->name, name);
    for (const auto& [id, item] : package->items) packages.CreateObjectFromUrl("ui://" + package->id + id);
    return 0;
}
