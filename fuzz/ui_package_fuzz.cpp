// UI package files.
#include <nlohmann/json.hpp>

#include "fuzz_context.h"
#include "ui/packages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    std::string error;
    ui::UiPackages::Parse(json, "Fuzz/Package", error);
    return 0;
}
