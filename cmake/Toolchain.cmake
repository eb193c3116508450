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

# Applies the project's warning set to one target.
function(parkour_target_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(PARKOUR_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# The JSON library is the heaviest header of the project: every target precompiles it once.
function(parkour_precompile target)
    target_precompile_headers(${target} PRIVATE
        <nlohmann/json.hpp> <glm/glm.hpp> <glm/gtc/quaternion.hpp>
        <string> <vector> <memory> <functional> <unordered_map> <optional>)
endfunction()
