#include "view/view_attr.h"

#include <cxxabi.h>

#include <cstdlib>

namespace parkour {

std::string ClassNameOf(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    // Screen classes are plain classes of a namespace; templates never name a screen.
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace parkour
