# Compiler cache, warnings, sanitizers and precompiled headers shared by every target.

find_program(PARKOUR_CCACHE ccache)
if(PARKOUR_CCACHE)
    # Precompiled headers need the sloppiness below to hit the cache; ./dev exports it too.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        ${PARKOUR_CCACHE})
endif()

if(PARKOUR_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Position-independent code in every target, executables too: the game's libraries are shared, and
# the one precompiled header below is valid only where it is used with the flags it was built with.
add_compile_options(-fPIC)

# Applies the project's warning set to one target. A precompiled header that cannot be used is a
# warning, and so an error, rather than a silent full parse of the headers.
function(parkour_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Winvalid-pch)
    if(PARKOUR_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# The JSON library is the heaviest header of the project: one target of each build precompiles it
# with the other common headers (parkour_precompiled_headers, called once), and every other target
# reuses that one precompiled header instead of building a copy of its own.
function(parkour_precompiled_headers)
    add_library(pk_precompiled OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
    target_link_libraries(pk_precompiled PRIVATE nlohmann_json::nlohmann_json glm::glm)
    target_precompile_headers(pk_precompiled PRIVATE
        <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
        <string> <vector> <memory> <functional> <unordered_map> <optional>)
    parkour_target_defaults(pk_precompiled)
endfunction()

function(parkour_precompile target)
    target_precompile_headers(${target} REUSE_FROM pk_precompiled)
endfunction()
